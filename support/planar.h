// Drawing straight into the display memory of the 640-pixel-wide 16-colour planar modes.
//
// Display memory is segment A000h, 80 bytes per pixel row; pixel x of row y lies in byte
// y * 80 + x / 8 under the mask 80h >> (x AND 7), and plane p holds bit p of its colour.
// Rectangle routines take a byte column counted from 1 (column c covers pixels 8(c-1) to
// 8(c-1)+7) and widths in whole bytes.
//
// Nothing is clipped: offsets are computed from the coordinates as they come, within the 64 KB
// display segment, and callers keep their coordinates on the screen. Every routine expects the
// default register state of ResetVgaRegisters on entry, and the caller hides the mouse cursor
// around the drawing (the driver draws the cursor through the same registers).
#pragma once

#include <cstdint>
#include <span>

namespace zrv {

// Colour word of the line and box routines (like every argument here, a 16-bit integer): low
// byte the colour 0-15, high byte the graphics controller's function. 1802h draws colour 2 in XOR,
// so a second identical call erases it.
enum LineFunction : int16_t {
  kLineReplace = 0x0000,
  kLineAnd = 0x0800,
  kLineOr = 0x1000,
  kLineXor = 0x1800,
};

// Line from (x1, y1) to (x2, y2), both end points included. Every pixel is written exactly once
// (one read and one write per display byte touched), so an XOR line drawn twice leaves the
// screen as it was.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

// Outline as four lines: top, bottom, left, right. The corners are drawn twice, so under XOR they
// keep their colour.
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

// One horizontal line per row from the smaller to the larger of y1 and y2.
void DrawFilledBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

// The pixel's colour 0-15. Leaves read map select at 3.
int16_t ReadPixel(int16_t x, int16_t y);

// Byte offset y * 80 + x / 8 of the pixel; mask = 80h >> (x AND 7).
uint16_t PixelAddress(int16_t x, int16_t y, uint8_t& mask);

// The register state every drawing routine expects: map mask 0Fh, enable set/reset 00h, colour
// compare 00h, function 00h, bit mask FFh, colour don't care 0Fh, mode 00h. Set/reset and read
// map select are left as they are.
void ResetVgaRegisters();

// Direction of the copy routines.
enum CopyDirection : int16_t {
  kCopySave = 0,     // screen to the save area
  kCopyRestore = 1,  // save area to the screen (any non-zero value)
};

// Copies a rectangle through the latches, all four planes at once, between the screen and
// another display-memory segment (AA00h arrives as the 16-bit integer -22016), where its rows lie
// packed from offset 0 (width bytes each). Direction 0 saves, anything else restores. A segment
// outside display memory keeps nothing.
void LatchCopyRect(int16_t column, int16_t row, int16_t width_bytes, int16_t height_rows,
                   int16_t segment, int16_t direction);

// Copies a rectangle plane by plane between the screen and ordinary memory. `buffer` is the
// memory from the buffer's segment on, so a save larger than 64 KB simply runs on into the next
// segment. Layout:
//
//   offset  size                     content
//   0       16-bit                   width in pixels (width_bytes * 8)
//   2       16-bit                   height in pixel rows
//   4       rows * 4 * width bytes   per row from the top: its bytes of plane 0, 1, 2, 3
//
// Direction 0 saves (header and rows; read map select left at 3). Anything else restores the rows
// with the map mask per plane (left at 08h), taking the size from the arguments, not the header.
// Callers call ResetVgaRegisters next. A buffer smaller than 4 + rows * 4 * width bytes copies
// nothing.
void PlaneCopyRect(int16_t column, int16_t row, int16_t width_bytes, int16_t height_rows,
                   std::span<uint8_t> buffer, int16_t direction);

// In one display byte, gives every pixel of colour `old_colour` the colour `new_colour` and
// leaves the others alone.
void RecolorByte(int16_t column, int16_t row, int16_t old_colour, int16_t new_colour);

}  // namespace zrv
