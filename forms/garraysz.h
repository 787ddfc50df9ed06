// The size of a screen image capture, for the routines that dimension their image arrays.
#pragma once

#include <cstdint>

namespace zrv::forms {

// Bytes needed to capture the rectangle (x1, y1)-(x2, y2) in the current video mode: a 4-byte
// size header and whole bytes per row and plane.
int32_t SaveAreaBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace zrv::forms
