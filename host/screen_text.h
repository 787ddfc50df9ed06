// Reading text back from a picture of the screen, for tests.
//
// Everything the system writes on its screens is drawn with the 8x16 ROM font in two colours, so
// an 8 x 16 cell of pixels names its character and colours exactly: the pixels of one colour must
// form a glyph of the font and the rest must be the other colour. Cells may sit at any pixel
// position, byte-aligned or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screenshot/screenshot.h"
#include "platform/vga/vga.h"

namespace zrv::host {

struct TextCell {
  char code = '\0';  // code page 437 character; '\0' when the cell matched no glyph
  uint8_t fg = 0;
  uint8_t bg = 0;  // a cell of one colour reads as a blank whose fg equals its bg
  bool known = false;
};

struct TextRead {
  std::string text;  // one character per cell; '?' for cells that matched no glyph
  std::vector<TextCell> cells;
  bool complete = false;  // every cell matched a glyph
  // The colours of the whole run when all its cells agree (blank cells agree with any
  // foreground); `uniform` is false otherwise.
  uint8_t fg = 0;
  uint8_t bg = 0;
  bool uniform = false;
};

// Reads `length` cells from left to right, the first with its top-left pixel at (x, y). Cells
// that reach outside the picture match nothing.
TextRead ReadTextAt(const screenshot::IndexedImage& image, int x, int y, int length);
TextRead ReadTextAt(const vga::Frame& frame, int x, int y, int length);

}  // namespace zrv::host
