#include "host/screen_text.h"

#include <cstring>
#include <map>
#include <utility>

#include "platform/bios/bios.h"

namespace zrv::host {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

using Bitmap = std::pair<uint64_t, uint64_t>;  // rows 0-7 and 8-15, one byte per row

Bitmap GlyphBitmap(const uint8_t* glyph) {
  Bitmap b{};
  std::memcpy(&b.first, glyph, 8);
  std::memcpy(&b.second, glyph + 8, 8);
  return b;
}

// Glyph bitmaps of the 8x16 font. Several codes share a bitmap (0, 32 and 255 are all blank);
// printable ASCII comes first so that a shared bitmap reads as the character text uses.
const std::map<Bitmap, char>& Glyphs() {
  static const std::map<Bitmap, char> glyphs = [] {
    std::map<Bitmap, char> g;
    const uint8_t* font = bios::RomFont(kCellHeight);
    auto add = [&](int from, int to) {
      for (int c = from; c <= to; ++c) {
        g.emplace(GlyphBitmap(font + c * kCellHeight), static_cast<char>(c));
      }
    };
    add(32, 126);
    add(128, 255);
    add(1, 31);
    add(0, 0);
    add(127, 127);
    return g;
  }();
  return glyphs;
}

bool IsPrintable(char c) {
  return c > ' ' && c < 127;
}

TextCell ReadCell(const screenshot::IndexedImage& image, int x0, int y0) {
  TextCell cell;
  if (x0 < 0 || y0 < 0 || x0 > image.width - kCellWidth || y0 > image.height - kCellHeight) {
    return cell;
  }
  const uint8_t first = image.At(x0, y0);
  int second = -1;
  uint8_t rows[kCellHeight] = {};  // bit set where the pixel has colour `first`
  for (int line = 0; line < kCellHeight; ++line) {
    uint8_t bits = 0;
    for (int i = 0; i < kCellWidth; ++i) {
      const uint8_t c = image.At(x0 + i, y0 + line);
      if (c == first) {
        bits = static_cast<uint8_t>(bits | (0x80u >> i));
      } else if (second < 0) {
        second = c;
      } else if (c != second) {
        return cell;  // three colours: not a glyph
      }
    }
    rows[line] = bits;
  }
  if (second < 0) {
    cell = TextCell{' ', first, first, true};
    return cell;
  }
  const auto other = static_cast<uint8_t>(second);
  uint8_t inverse[kCellHeight];
  for (int line = 0; line < kCellHeight; ++line) inverse[line] = static_cast<uint8_t>(~rows[line]);
  const auto& glyphs = Glyphs();
  const auto as_first = glyphs.find(GlyphBitmap(rows));     // `first` is the foreground
  const auto as_other = glyphs.find(GlyphBitmap(inverse));  // `other` is the foreground
  const bool have_first = as_first != glyphs.end();
  const bool have_other = as_other != glyphs.end();
  // A glyph and its inverse both in the font (the half blocks): prefer the printable reading,
  // then the lower code.
  bool use_first = have_first;
  if (have_first && have_other) {
    const char a = as_first->second, b = as_other->second;
    if (IsPrintable(a) != IsPrintable(b)) {
      use_first = IsPrintable(a);
    } else {
      use_first = static_cast<uint8_t>(a) <= static_cast<uint8_t>(b);
    }
  }
  if (use_first) {
    cell = TextCell{as_first->second, first, other, true};
  } else if (have_other) {
    cell = TextCell{as_other->second, other, first, true};
  }
  return cell;
}

}  // namespace

TextRead ReadTextAt(const screenshot::IndexedImage& image, int x, int y, int length) {
  TextRead read;
  read.complete = true;
  read.uniform = true;
  bool have_fg = false, have_bg = false;
  for (int i = 0; i < length; ++i) {
    const TextCell cell = ReadCell(image, x + i * kCellWidth, y);
    read.cells.push_back(cell);
    read.text += cell.known ? cell.code : '?';
    if (!cell.known) {
      read.complete = false;
      read.uniform = false;
      continue;
    }
    if (!have_bg) {
      read.bg = cell.bg;
      have_bg = true;
    } else if (cell.bg != read.bg) {
      read.uniform = false;
    }
    if (cell.fg == cell.bg) continue;  // a blank says nothing about the foreground
    if (!have_fg) {
      read.fg = cell.fg;
      have_fg = true;
    } else if (cell.fg != read.fg) {
      read.uniform = false;
    }
  }
  if (!have_fg) read.fg = read.bg;
  return read;
}

TextRead ReadTextAt(const vga::Frame& frame, int x, int y, int length) {
  screenshot::IndexedImage image;
  screenshot::Render(frame, screenshot::TextBackground::kBlinkBit, image);
  return ReadTextAt(image, x, y, length);
}

}  // namespace zrv::host
