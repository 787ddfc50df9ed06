// Helpers of the host tests: reading PNG and PPM files back independently of the writer, the
// picture the stand-in program draws, and running commands with their output captured.
#pragma once

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/vga/vga.h"

namespace zrv::test {

namespace fs = std::filesystem;

inline std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An indexed PNG as libpng reads it: palette entries and one index per pixel.
struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<vga::Rgb> palette;
  std::vector<uint8_t> indices;
  uint8_t At(int x, int y) const {
    return indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

inline DecodedPng ReadIndexedPng(const std::string& path) {
  DecodedPng d;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    d.ok = false;
    return d;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  d.width = static_cast<int>(png_get_image_width(png, info));
  d.height = static_cast<int>(png_get_image_height(png, info));
  d.bit_depth = png_get_bit_depth(png, info);
  d.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) {
    for (int i = 0; i < entries; ++i) {
      d.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    }
  }
  png_set_packing(png);
  d.indices.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  for (int y = 0; y < d.height; ++y) {
    png_read_row(png, d.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(d.width),
                 nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  d.ok = true;
  return d;
}

// The same file through libpng's simplified reader, as any viewer would show it: RGB pixels.
inline std::vector<uint8_t> ReadPngAsRgb(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

// A binary PPM (P6, maxval 255), as xprobe writes screenshots.
struct Ppm {
  int width = 0, height = 0;
  std::string rgb;
  vga::Rgb At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]),
            static_cast<uint8_t>(rgb[i + 2])};
  }
};

inline bool ReadPpm(const fs::path& path, Ppm& out) {
  const std::string data = ReadWholeFile(path);
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  in >> magic >> out.width >> out.height >> maxval;
  if (magic != "P6" || maxval != 255 || out.width <= 0 || out.height <= 0) return false;
  in.get();
  const auto pos = static_cast<size_t>(in.tellg());
  const size_t size = static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3;
  if (data.size() < pos + size) return false;
  out.rgb = data.substr(pos, size);
  return true;
}

// What the stand-in program (picture_program.cpp) shows: colour numbers and the palette as
// the default VGA colours with its two changes (register 1 shows DAC 3Fh, DAC 2 is 63/32/0).
inline constexpr int kTextX = 101, kTextY = 300;
inline constexpr const char* kPictureText = "Zarvelin 1.0";
inline constexpr vga::Rgb kPicturePalette[16] = {
    {0, 0, 0},     {255, 255, 255}, {255, 129, 0},  {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

inline uint8_t PictureColour(int x, int y) {
  const int text_w = static_cast<int>(std::strlen(kPictureText)) * 8;
  if (x >= kTextX && x < kTextX + text_w && y >= kTextY && y < kTextY + 16) {
    const int i = (x - kTextX) / 8;
    const uint8_t* glyph =
        bios::RomFont(16) + static_cast<uint8_t>(kPictureText[i]) * 16 + (y - kTextY);
    return (*glyph & (0x80 >> ((x - kTextX) % 8))) != 0 ? 14 : 4;
  }
  if (y < 200) return static_cast<uint8_t>(x / 40);
  return y >= 380 ? 9 : 0;
}

inline bool SameRgb(const vga::Rgb& a, const vga::Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Starts argv with stdout and stderr going to files and `env` ("NAME=value") added.
inline pid_t Start(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err,
                   const std::vector<std::string>& env = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::_Exit(126);
    if (std::freopen(err.c_str(), "w", stderr) == nullptr) std::_Exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::_Exit(127);
  }
  return pid;
}

inline int ExitStatus(int wstatus) {
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

inline int Wait(pid_t pid) {
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return ExitStatus(wstatus);
}

}  // namespace zrv::test
