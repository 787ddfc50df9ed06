#include "platform/png/png_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zrv::png {
namespace {

namespace fs = std::filesystem;

class PngWriter : public ::testing::Test {
 protected:
  zrv::test::TempDir temp_{"png"};
  fs::path dir_ = temp_.path();
};

std::array<Rgb8, 16> Palette() {
  std::array<Rgb8, 16> p;
  for (size_t i = 0; i < p.size(); ++i) {
    p[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)};
  }
  return p;
}

// Read back by libpng's own reader: the indices and the palette as written, every index kept
// (not reduced to fewer bits or to the colours used).
TEST_F(PngWriter, IndicesAndPaletteReadBackExactly) {
  const int width = 5, height = 3;
  std::vector<uint8_t> pixels(width * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 16);
  const std::string path = (dir_ / "p.png").string();
  ASSERT_EQ(WriteIndexedPng(path, width, height, pixels, Palette()), "");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_EQ(image.colormap_entries, 16u);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> indices(PNG_IMAGE_SIZE(image));
  std::vector<uint8_t> colours(PNG_IMAGE_COLORMAP_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, indices.data(), 0, colours.data()), 0)
      << image.message;
  EXPECT_EQ(indices, pixels);
  const auto palette = Palette();
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(colours[3 * i], palette[i].r) << i;
    EXPECT_EQ(colours[3 * i + 1], palette[i].g) << i;
    EXPECT_EQ(colours[3 * i + 2], palette[i].b) << i;
  }
}

TEST_F(PngWriter, RefusalsLeaveNoFileBehind) {
  struct Case {
    const char* what;
    int width, height;
    size_t pixels;
    fs::path path;
  };
  const Case cases[] = {
      {"too few pixels", 4, 4, 15, dir_ / "a.png"},
      {"no width", 0, 4, 0, dir_ / "b.png"},
      {"folder missing", 2, 2, 4, dir_ / "missing" / "c.png"},
  };
  for (const Case& c : cases) {
    const std::string why =
        WriteIndexedPng(c.path.string(), c.width, c.height, std::vector<uint8_t>(c.pixels), {});
    EXPECT_NE(why.find(c.path.string()), std::string::npos) << c.what << ": " << why;
    EXPECT_FALSE(fs::exists(c.path)) << c.what;
  }
}

}  // namespace
}  // namespace zrv::png
