// The label glyphs of ZRV31.DTA: 62 small characters (A-Z, 0-9, a-z) that the map writes on the
// highway number boxes and the city maps write on their route labels.
//
// Each glyph is 8 pixels wide and 7 rows high, the character in columns 1 to 5 and colour 3 on
// colour 0: put with XOR on the colour-2 box it shows in colour 1, and on the colour-3 box of
// the printer drawing it comes out as colour 0, the only colour the printout prints.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zrv::atlas {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphCount = 62;
inline constexpr int kGlyphInts = 20;

// The characters in file order.
const std::string& GlyphCharacters();

// Row r of the glyph of `c` (r from the top), bit 7 the leftmost pixel; all zero for a
// character without a glyph.
std::array<uint8_t, kGlyphHeight> GlyphRows(char c);

// The file text: 62 lines of 20 comma-separated integers, CR LF ended.
std::string GlyphFileText(const std::vector<std::array<int16_t, kGlyphInts>>& glyphs);

// Reads the file text back: exactly 1240 integers separated by commas or line ends, each in the
// 16-bit range. Returns "" or what is wrong.
std::string ParseGlyphFile(const std::string& text,
                           std::vector<std::array<int16_t, kGlyphInts>>& out);

}  // namespace zrv::atlas
