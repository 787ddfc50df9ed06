// The pictures of the atlas: the national screen as the map program loads it (header, button
// bar, frame, status band, the map in the national extent, the abbreviation cells), the label
// glyphs as the launcher reads them and the labels put them, the renders, and the faults.
#include "tools/atlas/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "map/layers.h"
#include "map/mapfiles.h"
#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/vga/vga.h"
#include "shared/handover.h"
#include "shared/launcher.h"
#include "support/pcxload.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "tools/atlas/geo.h"
#include "tools/atlas/glyphs.h"
#include "tools/atlas/layers.h"
#include "tools/atlas/network.h"
#include "tools/atlas/render.h"
#include "tools/atlas/sources.h"

namespace zrv::atlas {
namespace {

namespace fs = std::filesystem;
using records::MapPointRecord;

// The shipped sources: data/src of the source tree (named by the build, or found from this file).
std::string SourceDir() {
#ifdef ZRV_SOURCE_DIR
  return std::string(ZRV_SOURCE_DIR) + "/data/src";
#endif
  return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "src").string();
}

std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  const std::string& path() const { return path_; }

 private:
  zrv::test::TempDir dir_{"picture"};
  std::string path_ = dir_.path().string();
};

// A machine whose drive is `dir`, for reading the written files back as the programs do.
machine::Config DriveOn(const std::string& dir) {
  machine::Config config = machine::DefaultConfig();
  std::strncpy(config.user_dir, dir.c_str(), sizeof config.user_dir - 1);
  std::strncpy(config.data_dir, dir.c_str(), sizeof config.data_dir - 1);
  return config;
}

// The screen after the map's set-up loads ZRV3U.PCX from `dir` (mode 12h, PcxOpen, decode into
// page 0), as 640 x 480 colour numbers.
std::vector<uint8_t> LoadedScreen(const std::string& dir, std::string& header) {
  test::TestMachine tm(DriveOn(dir));
  rt::Screen(12);
  header.assign(kPcxHeaderBufferChars, ' ');
  const int16_t opened = PcxOpen("ZRV3U.PCX", header);
  PcxDecodeToPlanes(0);
  pcxload_internal::ForgetState();
  std::vector<uint8_t> pixels;
  if (opened != -1) return pixels;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) pixels.push_back(vga::PixelColour(x, y));
  return pixels;
}

uint8_t At(const std::vector<uint8_t>& pixels, int x, int y) {
  return pixels[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
}

// The viewport pixel of a world point in the national extent, as the map's window maps it.
int PixelX(double wx) {
  return kViewLeft +
         static_cast<int>(std::nearbyint((wx - kNationalExtent.x1) * (kViewRight - kViewLeft) /
                                         (kNationalExtent.x2 - kNationalExtent.x1)));
}
int PixelY(double wy) {
  return kViewTop +
         static_cast<int>(std::nearbyint((wy - kNationalExtent.y1) * (kViewBottom - kViewTop) /
                                         (kNationalExtent.y2 - kNationalExtent.y1)));
}

// ---- The real map -------------------------------------------------------------------------------

// The atlas built from the shipped sources, once for the whole test program.
class RealMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sources_ = new Sources;
    atlas_ = new Atlas;
    error_ = LoadSources(SourceDir(), *sources_);
    NetworkReport network;
    if (error_.empty()) error_ = BuildNetwork(*sources_, *atlas_, network);
    GroundMap ground;
    LayerReport layers;
    if (error_.empty()) error_ = BuildLayers(*sources_, *atlas_, ground, layers);
  }
  static void TearDownTestSuite() {
    delete sources_;
    delete atlas_;
  }
  void SetUp() override { ASSERT_EQ(error_, "") << "the atlas does not build"; }

  static Sources* sources_;
  static Atlas* atlas_;
  static std::string error_;
};
Sources* RealMap::sources_ = nullptr;
Atlas* RealMap::atlas_ = nullptr;
std::string RealMap::error_;

TEST_F(RealMap, PictureFileHasTheHeaderTheLoaderNeedsAndTheMapColours) {
  TempDir dir;
  ASSERT_EQ(WriteNationalPicture(*atlas_, dir.path()), "");
  const std::string file = ReadHost(fs::path(dir.path()) / "ZRV3U.PCX");
  ASSERT_GT(file.size(), 128u);
  auto byte = [&](size_t at) { return static_cast<uint8_t>(file[at]); };
  auto word = [&](size_t at) { return byte(at) | byte(at + 1) << 8; };
  struct Field {
    const char* name;
    size_t offset;
    int value;
    bool is_word;
  };
  const Field fields[] = {
      {"manufacturer", 0, 0x0A, false}, {"version", 1, 5, false}, {"encoding", 2, 1, false},
      {"bits per pixel", 3, 1, false},  {"Xmin", 4, 0, true},     {"Ymin", 6, 0, true},
      {"Xmax", 8, 639, true},           {"Ymax", 10, 479, true},  {"planes", 65, 4, false},
      {"bytes per line", 66, 80, true},
  };
  for (const Field& f : fields)
    EXPECT_EQ(f.is_word ? word(f.offset) : byte(f.offset), f.value) << f.name;
  // The header's colour map holds what the map palette shows, 6-bit values times 4.
  struct Colour {
    int attribute, r, g, b;
  };
  const Colour colours[] = {{0, 0, 0, 0},      {2, 0, 168, 0},     {5, 248, 208, 0},
                            {6, 0, 0, 168},    {7, 168, 168, 168}, {10, 84, 252, 84},
                            {14, 248, 232, 0}, {15, 252, 252, 252}};
  for (const Colour& c : colours) {
    const size_t at = 16 + 3 * static_cast<size_t>(c.attribute);
    EXPECT_EQ(byte(at), c.r) << "attribute " << c.attribute;
    EXPECT_EQ(byte(at + 1), c.g) << "attribute " << c.attribute;
    EXPECT_EQ(byte(at + 2), c.b) << "attribute " << c.attribute;
  }
}

TEST_F(RealMap, LoadedPictureShowsTheButtonBarFrameStatusBandAndMap) {
  TempDir dir;
  ASSERT_EQ(WriteNationalPicture(*atlas_, dir.path()), "");
  std::string header;
  const std::vector<uint8_t> screen = LoadedScreen(dir.path(), header);
  ASSERT_EQ(screen.size(), static_cast<size_t>(kScreenWidth) * kScreenHeight);

  // The file brings back exactly the screen that was drawn.
  std::vector<uint8_t> drawn;
  ASSERT_EQ(DrawNationalScreen(*atlas_, drawn), "");
  EXPECT_TRUE(drawn == screen) << "the loaded picture differs from the drawn screen";

  // Each button as DrawPushButton state 0 leaves it: face 7 in its corners, light bevel above
  // and left, dark below and right, the colour-8 outline 3 pixels out. Every face but 12's
  // carries an icon, and no two icons are the same.
  std::set<std::string> icons;  // each face's colour numbers, one character a pixel
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE("button " + std::to_string(n));
    const int x = 14 + 48 * (n - 1), y = 38;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(At(screen, x + 16, y - i), 15);
      EXPECT_EQ(At(screen, x - i, y + 15), 15);
      EXPECT_EQ(At(screen, x + 16, y + 30 + i), 8);
      EXPECT_EQ(At(screen, x + 33 + i, y + 15), 8);
    }
    EXPECT_EQ(At(screen, x - 3, y - 3), 8);
    EXPECT_EQ(At(screen, x + 36, y + 33), 8);
    EXPECT_EQ(At(screen, x + 16, y - 3), 8);
    for (int corner = 0; corner < 4; ++corner)
      EXPECT_EQ(At(screen, x + (corner % 2) * 33, y + (corner / 2) * 30), 7);
    std::string face;
    int not_face = 0;
    for (int py = y; py <= y + 30; ++py)
      for (int px = x; px <= x + 33; ++px) {
        const auto colour = At(screen, px, py);
        face.push_back(static_cast<char>(colour));
        if (colour != 7) ++not_face;
      }
    if (n == 12) {
      EXPECT_EQ(not_face, 0) << "the button without a command has a blank face";
    } else {
      EXPECT_GT(not_face, 40) << "no icon";
      EXPECT_TRUE(icons.insert(face).second) << "the same icon as another button";
    }
  }

  // The status line band is colour 7 wherever the status texts go.
  int status_wrong = 0;
  for (int py = 455; py <= 470; ++py)
    for (int px = 16; px <= 623; ++px) status_wrong += At(screen, px, py) != 7;
  EXPECT_EQ(status_wrong, 0);

  // A frame of colour 0 just outside the viewport; the map fills the viewport itself.
  struct Probe {
    const char* what;
    int x, y;
    bool in_frame;
  };
  const Probe probes[] = {
      {"frame top left", 10, 75, true},     {"frame bottom right", 630, 442, true},
      {"frame top", 320, 75, true},         {"frame left", 10, 250, true},
      {"viewport top left", 11, 76, false}, {"viewport bottom right", 629, 441, false}};
  for (const Probe& p : probes) {
    if (p.in_frame)
      EXPECT_EQ(At(screen, p.x, p.y), 0) << p.what;
    else
      EXPECT_NE(At(screen, p.x, p.y), 0) << p.what;
  }

  // Places where state borders meet land on border lines where the projection puts them.
  struct Corner {
    const char* name;
    LonLat at;
  };
  const Corner corners[] = {{"Four Corners", {-109.045, 36.999}},
                            {"Colorado, Utah and Wyoming", {-109.050, 41.000}},
                            {"the corner of Wyoming in Utah", {-111.046, 41.000}}};
  for (const Corner& c : corners) {
    const Point w = Project(c.at);
    const int px = PixelX(w.x), py = PixelY(w.y);
    int lines = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) lines += At(screen, px + dx, py + dy) == 10;
    EXPECT_GT(lines, 0) << c.name << " at pixel " << px << "," << py;
  }
}

// The map in the shipped picture is what the map program draws for the national window from the
// shipped files, pixel for pixel, so the two cannot drift apart.
TEST_F(RealMap, TheMapInThePictureIsWhatTheMapProgramDrawsFromTheFiles) {
  TempDir dir;
  ASSERT_EQ(WriteNationalPicture(*atlas_, dir.path()), "");
  ASSERT_EQ(WriteAtlasFiles(*atlas_, dir.path()), "");
  std::string header;
  const std::vector<uint8_t> picture = LoadedScreen(dir.path(), header);
  ASSERT_FALSE(picture.empty());
  std::vector<uint8_t> drawn;
  {
    test::TestMachine tm(DriveOn(dir.path()));
    SetFileNames();
    rt::Screen(12);
    map::SetMapPalette();
    const map::WorldRect& e = map::kNationalExtent;
    rt::View(kMapViewX1, kMapViewY1, kMapViewX2, kMapViewY2);
    rt::WindowScreen(e.x1, e.y1, e.x2, e.y2);
    map::DrawMapWindow(e.x1, e.y1, e.x2, e.y2, 1);
    EXPECT_EQ(map::TakeFileFault(), "");
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) drawn.push_back(vga::PixelColour(x, y));
  }
  int differ = 0;
  for (int y = kMapViewY1; y <= kMapViewY2; ++y)
    for (int x = kMapViewX1; x <= kMapViewX2; ++x) differ += At(picture, x, y) != At(drawn, x, y);
  EXPECT_EQ(differ, 0) << "viewport pixels that differ";
}

TEST_F(RealMap, AbbreviationCellsLieOnTheirStatesOrOnWaterAndTheCheckNamesABadCell) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(DrawNationalScreen(*atlas_, screen), "");
  EXPECT_EQ(CheckAbbreviationCells(screen, sources_->states), "");
  ASSERT_EQ(AbbreviationCells().size(), 48u);

  // Each fault is found and named: a wrong colour in a cell, or a cell over another state.
  auto cell = [](const char* text) {
    for (const AbbreviationCell& c : AbbreviationCells())
      if (std::string(c.text) == text) return c;
    return AbbreviationCell{};
  };
  struct Fault {
    const char* cell;
    uint8_t colour;         // painted over 2 x 2 pixels in the middle of the cell
    const char* swap_with;  // or: the cell's state outline given to this state instead
  };
  const Fault faults[] = {
      {"AZ", 6, nullptr},  {"TX", 7, nullptr}, {"WA", 1, nullptr}, {"NJ", 2, nullptr},
      {"RI", 10, nullptr}, {"KS", 0, "NE"},    {"CA", 0, "NV"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.cell);
    const AbbreviationCell c = cell(f.cell);
    std::vector<uint8_t> bad = screen;
    std::vector<LineRecord> states = sources_->states;
    if (f.swap_with == nullptr) {
      for (int dy = 7; dy <= 8; ++dy)
        for (int dx = 7; dx <= 8; ++dx)
          bad[static_cast<size_t>(c.row + dy) * kScreenWidth +
              static_cast<size_t>(8 * (c.column - 1) + dx)] = f.colour;
    } else {
      for (LineRecord& s : states) {
        const std::string st = s.Attr("state");
        if (st == f.cell) s.attrs["state"] = f.swap_with;
        if (st == f.swap_with) s.attrs["state"] = f.cell;
      }
    }
    const std::string why = CheckAbbreviationCells(bad, states);
    EXPECT_NE(why.find(std::string(f.cell) + " (row"), std::string::npos) << why;
  }
  EXPECT_NE(CheckAbbreviationCells(std::vector<uint8_t>(100, 2), {}), "");
}

TEST_F(RealMap, RendersAreIndexedPicturesOfTheWholeScreen) {
  TempDir dir;
  const std::string preview = dir.path() + "/preview";
  ASSERT_EQ(WriteRenders(*atlas_, preview), "");
  for (const char* name : {"national.png", "midwest-level2.png", "midwest-level3.png",
                           "new-england-level2.png", "new-england-level3.png"}) {
    SCOPED_TRACE(name);
    const std::string png = ReadHost(fs::path(preview) / name);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    auto be32 = [&](size_t at) {
      return static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
             static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 640);
    EXPECT_EQ(be32(20), 480);
    EXPECT_EQ(png[24], 8);  // bits per index
    EXPECT_EQ(png[25], 3);  // indexed colour
  }
}

// ---- A map made by hand
// ---------------------------------------------------------------------------

MapPointRecord P(int x, int y) {
  return {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

TEST(HandMadeMap, TheViewportShowsExactlyTheNationalExtent) {
  // One outline along the edge of the extent, water painted inside it, a lake polygon.
  Atlas atlas;
  atlas.outlines = {P(-4990, -2175), P(4690, -2175), P(4690, 3475), P(-4990, 3475),
                    P(-4990, -2175), P(7777, 0),     P(9999, 0)};
  atlas.seeds = {{0, 0, 0, 6}, {0, 100, 100, 6}};
  atlas.areas = {P(-2000, -1000), P(-1000, -1000), P(-1000, 0), P(-2000, 0), P(-2000, -1000),
                 P(7777, 1),      P(-1500, -500),  P(5, 0),     P(0, 0),     P(9999, 0)};
  TempDir dir;
  ASSERT_EQ(WriteNationalPicture(atlas, dir.path()), "");
  std::string header;
  const std::vector<uint8_t> screen = LoadedScreen(dir.path(), header);
  ASSERT_FALSE(screen.empty());
  struct Probe {
    const char* what;
    int x, y;
    int colour;
  };
  const Probe probes[] = {
      {"top-left corner of the extent", 11, 76, 10},
      {"top-right corner", 629, 76, 10},
      {"bottom-left corner", 11, 441, 10},
      {"bottom-right corner", 629, 441, 10},
      {"just inside the corner", 12, 77, 6},
      {"frame outside the corner", 10, 75, 0},
      {"lake corner (-2000,-1000)", PixelX(-2000), PixelY(-1000), 10},
      {"lake corner (-1000,0)", PixelX(-1000), PixelY(0), 10},
      {"inside the lake", PixelX(-1500), PixelY(-500), 5},
      {"beside the lake", PixelX(-2100), PixelY(-500), 6},
  };
  for (const Probe& p : probes) EXPECT_EQ(At(screen, p.x, p.y), p.colour) << p.what;
}

// ---- Label glyphs
// ---------------------------------------------------------------------------------

TEST(GlyphFile, TwelveHundredFortyIntegersInGetPutLayoutInCharacterOrder) {
  TempDir dir;
  ASSERT_EQ(WriteGlyphFile(dir.path()), "");
  const std::string text = ReadHost(fs::path(dir.path()) / "ZRV31.DTA");
  std::vector<std::array<int16_t, kGlyphInts>> glyphs;
  ASSERT_EQ(ParseGlyphFile(text, glyphs), "");
  ASSERT_EQ(glyphs.size(), 62u);
  ASSERT_EQ(GlyphCharacters(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz");
  for (size_t g = 0; g < glyphs.size(); ++g) {
    const char c = GlyphCharacters()[g];
    SCOPED_TRACE(std::string(1, c));
    const auto& image = glyphs[g];
    EXPECT_EQ(image[0], 8);  // width
    EXPECT_EQ(image[1], 7);  // height
    // Bytes from offset 4: each row's plane 0, 1, 2, 3 bytes. Colour 3 sets planes 0 and 1.
    std::array<uint8_t, 40> bytes{};
    std::memcpy(bytes.data(), image.data(), bytes.size());
    const auto rows = GlyphRows(c);
    int pixels = 0;
    for (int r = 0; r < 7; ++r) {
      const size_t at = 4 + 4 * static_cast<size_t>(r);
      EXPECT_EQ(bytes[at], rows[static_cast<size_t>(r)]) << "row " << r;
      EXPECT_EQ(bytes[at + 1], rows[static_cast<size_t>(r)]) << "row " << r;
      EXPECT_EQ(bytes[at + 2], 0) << "row " << r;
      EXPECT_EQ(bytes[at + 3], 0) << "row " << r;
      pixels += __builtin_popcount(rows[static_cast<size_t>(r)]);
    }
    EXPECT_GT(pixels, 5);
    for (size_t k = 32; k < 40; ++k) EXPECT_EQ(bytes[k], 0) << "padding byte " << k;
  }
  // No two characters look the same.
  std::set<std::array<int16_t, kGlyphInts>> distinct(glyphs.begin(), glyphs.end());
  EXPECT_EQ(distinct.size(), glyphs.size());
}

TEST(GlyphFile, ReadAsTheLauncherReadsItAndPutOnAGreenBoxShowsEachCharacterInBlue) {
  TempDir dir;
  ASSERT_EQ(WriteGlyphFile(dir.path()), "");
  test::TestMachine tm(DriveOn(dir.path()));
  // The launcher's reading: sequential input, 20 integers per glyph in file order.
  std::vector<std::array<int16_t, kGlyphInts>> glyphs(62);
  rt::Open("ZRV31.DTA", rt::FileMode::kInput, 1);
  for (auto& g : glyphs)
    for (int16_t& v : g) v = rt::InputInteger(1);
  EXPECT_TRUE(rt::Eof(1));
  rt::Close(1);

  rt::Screen(12);
  for (size_t g = 0; g < glyphs.size(); ++g) {
    const char c = GlyphCharacters()[g];
    SCOPED_TRACE(std::string(1, c));
    const float x = static_cast<float>(8 + 16 * (g % 32)),
                y = static_cast<float>(100 + 20 * (g / 32));
    rt::Line(x, y, x + 7, y + 6, 2, rt::BoxKind::kFilled);
    ASSERT_TRUE(rt::Put(x, y, glyphs[g], rt::PutAction::kXor));
    const auto rows = GlyphRows(c);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 8; ++col) {
        const bool on = (rows[static_cast<size_t>(r)] & (0x80 >> col)) != 0;
        EXPECT_EQ(rt::Point(x + static_cast<float>(col), y + static_cast<float>(r)), on ? 1 : 2)
            << "row " << r << " column " << col;
      }
  }
}

// ---- Faults
// -----------------------------------------------------------------------------------------

TEST(PictureFaults, MissingFolderOrABusyMachineIsReportedAndNothingIsWritten) {
  TempDir dir;
  const std::string missing = dir.path() + "/no-such-folder";
  const Atlas atlas;
  EXPECT_NE(WriteNationalPicture(atlas, missing), "");
  EXPECT_NE(WriteGlyphFile(missing), "");
  EXPECT_FALSE(fs::exists(missing));
  {
    test::TestMachine tm;
    EXPECT_NE(WriteNationalPicture(atlas, dir.path()).find("already attached"), std::string::npos);
    EXPECT_NE(WriteGlyphFile(dir.path()), "");
    std::vector<uint8_t> pixels;
    EXPECT_NE(DrawNationalScreen(atlas, pixels), "");
    EXPECT_TRUE(machine::Attached()) << "the test's own machine stays attached";
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PictureFaults, AnEmptyOrBrokenLayerDrawsNoMoreThanItCan) {
  // Layers that stop without their end markers, a polygon header beyond the end, a seed count
  // out of range: the screen is drawn all the same and nothing reads past the records.
  struct Case {
    const char* what;
    Atlas atlas;
  };
  std::vector<Case> cases(4);
  cases[0].what = "empty layers";
  cases[1].what = "no end markers";
  cases[1].atlas.outlines = {P(-100, -100), P(100, -100), P(100, 100)};
  cases[1].atlas.lines = {P(-200, 0), P(200, 0)};
  cases[1].atlas.areas = {P(-300, -300), P(-250, -300)};
  cases[2].what = "seed count past the end";
  cases[2].atlas.areas = {P(-300, -300), P(-250, -300), P(-250, -250), P(7777, 5), P(1, 1)};
  cases[3].what = "seed count out of range";
  cases[3].atlas.areas = {P(-300, -300), P(-250, -300), P(7777, -3), P(1, 1),
                          P(5, 0),       P(0, 0),       P(9999, 0)};
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DrawNationalScreen(c.atlas, pixels), "") << c.what;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth) * kScreenHeight) << c.what;
    EXPECT_EQ(At(pixels, 320, 260), 2) << c.what << ": the land colour fills the view";
  }
}

}  // namespace
}  // namespace zrv::atlas
