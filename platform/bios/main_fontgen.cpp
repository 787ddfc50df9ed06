// Build-time tool: turns decompressed PSF version 1 console fonts into the C++ tables of the
// video ROM (rom_fonts.h).
//
//   zrv_fontgen OUT.cpp FONT16 FONT14 PATCH14 FONT8 PATCH8
//
// FONT16 must hold 256 glyphs of 16 lines in code page 437 order and carry a Unicode table that
// says so; the tool checks every code against it and refuses a font in another order.
// FONT14 and FONT8 are fonts in code page 865 order, which differs from code page 437 only at
// 9Bh, 9Dh and AFh; those three glyphs (cent, yen, right guillemet) are taken from PATCH14 and
// PATCH8, fonts in code page 850 order, where they lie at BDh, BEh and AFh.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bios/cp437.h"

namespace {

// Code page 865 code -> code page 850 code holding the code page 437 glyph.
struct Patch {
  int cp437_code;
  int cp850_code;
};
constexpr Patch kPatches[] = {{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}};

constexpr uint8_t kPsf1Magic0 = 0x36;
constexpr uint8_t kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint16_t kTableSeparator = 0xFFFF;
constexpr uint16_t kTableSequenceStart = 0xFFFE;

struct Font {
  int height = 0;
  std::vector<uint8_t> glyphs;                 // 256 * height
  std::vector<std::vector<uint16_t>> unicode;  // per glyph, empty without a table
};

bool Fail(const std::string& path, const char* why) {
  std::fprintf(stderr, "zrv_fontgen: %s: %s\n", path.c_str(), why);
  return false;
}

bool LoadPsf1(const std::string& path, int height, Font& font) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot be read");
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (data.size() < 4 || data[0] != kPsf1Magic0 || data[1] != kPsf1Magic1) {
    return Fail(path, "not a PSF version 1 font");
  }
  const uint8_t mode = data[2];
  if (data[3] != height) return Fail(path, "glyph height differs from the one asked for");
  const size_t count = (mode & kPsf1Mode512) != 0 ? 512 : 256;
  const size_t glyph_bytes = count * static_cast<size_t>(height);
  if (data.size() < 4 + glyph_bytes) return Fail(path, "truncated glyph data");
  font.height = height;
  font.glyphs.assign(data.begin() + 4, data.begin() + 4 + 256 * height);
  font.unicode.assign(256, {});
  if ((mode & kPsf1ModeHasTable) == 0) return true;
  size_t at = 4 + glyph_bytes;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > data.size()) return Fail(path, "truncated Unicode table");
      const auto u = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
      at += 2;
      if (u == kTableSeparator) break;
      if (u == kTableSequenceStart) in_sequence = true;
      if (!in_sequence && glyph < 256) font.unicode[glyph].push_back(u);
    }
  }
  return true;
}

bool CheckCp437Order(const std::string& path, const Font& font) {
  for (int code = 1; code < 256; ++code) {
    bool found = false;
    for (const uint16_t u : font.unicode[static_cast<size_t>(code)])
      found = found || u == zrv::bios::kCp437Unicode[static_cast<size_t>(code)];
    if (!found) {
      std::fprintf(stderr, "zrv_fontgen: %s: glyph %02Xh is not U+%04X of code page 437\n",
                   path.c_str(), code, zrv::bios::kCp437Unicode[static_cast<size_t>(code)]);
      return false;
    }
  }
  return true;
}

void ApplyPatches(Font& font, const Font& patch) {
  const auto h = static_cast<size_t>(font.height);
  for (const Patch& p : kPatches) {
    for (size_t row = 0; row < h; ++row) {
      font.glyphs[static_cast<size_t>(p.cp437_code) * h + row] =
          patch.glyphs[static_cast<size_t>(p.cp850_code) * h + row];
    }
  }
}

void WriteTable(std::FILE* out, const char* name, const Font& font) {
  std::fprintf(out, "const uint8_t %s[256 * %d] = {\n", name, font.height);
  for (int code = 0; code < 256; ++code) {
    std::fprintf(out, "    ");
    for (int row = 0; row < font.height; ++row) {
      std::fprintf(out, "0x%02X,", font.glyphs[static_cast<size_t>(code * font.height + row)]);
    }
    std::fprintf(out, "  // %02Xh\n", code);
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: zrv_fontgen OUT.cpp FONT16 FONT14 PATCH14 FONT8 PATCH8\n");
    return 2;
  }
  Font f16, f14, p14, f8, p8;
  if (!LoadPsf1(argv[2], 16, f16) || !CheckCp437Order(argv[2], f16) ||
      !LoadPsf1(argv[3], 14, f14) || !LoadPsf1(argv[4], 14, p14) || !LoadPsf1(argv[5], 8, f8) ||
      !LoadPsf1(argv[6], 8, p8)) {
    return 1;
  }
  ApplyPatches(f14, p14);
  ApplyPatches(f8, p8);

  const std::string out_path = argv[1];
  const std::string tmp_path = out_path + ".tmp";
  std::FILE* out = std::fopen(tmp_path.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "zrv_fontgen: cannot write %s\n", tmp_path.c_str());
    return 1;
  }
  std::fprintf(out,
               "// Generated at build time by zrv_fontgen from the console fonts (GPL-2); do not "
               "edit.\n#include \"platform/bios/rom_fonts.h\"\n\nnamespace zrv::bios {\n\n");
  WriteTable(out, "kFont8x16", f16);
  WriteTable(out, "kFont8x14", f14);
  WriteTable(out, "kFont8x8", f8);
  std::fprintf(out, "}  // namespace zrv::bios\n");
  const bool ok = std::fclose(out) == 0;
  if (!ok || std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
    std::fprintf(stderr, "zrv_fontgen: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
