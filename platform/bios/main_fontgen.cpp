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

namespace {

// Unicode of each code page 437 code (the graphic forms of 01h-1Fh and 7Fh).
constexpr uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
    for (const uint16_t u : font.unicode[code]) found = found || u == kCp437[code];
    if (!found) {
      std::fprintf(stderr, "zrv_fontgen: %s: glyph %02Xh is not U+%04X of code page 437\n",
                   path.c_str(), code, kCp437[code]);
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
