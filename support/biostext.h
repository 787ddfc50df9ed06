// Text on the 16-colour planar graphics screen in the BIOS's own graphics font, in opaque cells
// 8 pixels wide.
//
// The font is the table the interrupt 43h vector points at (the BIOS points it at the font of the
// current mode at every mode set) and the cell height is the BIOS's character height at
// 0040:0085; both are read at every call, so the routines follow a mode or font change. Glyph c
// starts at the table + c * height, one byte per scan line, bit 7 the leftmost pixel.
//
// Colour word of the text routines: low byte the foreground, high byte the background colour
// (0701h: colour 1 on colour 7). Every cell is painted completely, so text overwrites whatever
// was under it.
//
// Text that does not fit between the start column and column 80 goes on at column 1 of the next
// band of cells, one cell height lower. Nothing is clipped: text past the last row of the screen
// lands in the display memory behind it. Neither routine moves a text cursor or scrolls. The
// caller hides the mouse cursor around them.
#pragma once

#include <cstdint>
#include <string>

namespace zrv {

// Text from text row `row` and column `column`, both counted from 1: the first cell's top-left
// byte is (row - 1) * 80 * height + (column - 1).
void DrawTextCell(int16_t row, int16_t column, const std::string& text, int16_t colour);

// Text from pixel row `y` (from 0) and byte column `column` (from 1): the first cell's top-left
// byte is y * 80 + (column - 1).
void DrawTextAtY(int16_t y, int16_t column, const std::string& text, int16_t colour);

}  // namespace zrv
