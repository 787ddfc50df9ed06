// Module state of the scroll bars shared by their drawing and control sources, and a reset for
// tests that play several programs in one process.
#pragma once

#include <cstdint>
#include <vector>

namespace zrv::forms::scrollb_internal {

// The one captured button image, in the image format of the graphics capture and put
// statements.
std::vector<int16_t>& ButtonImage();

// Captures the rectangle into ButtonImage, sized for it first.
void CaptureButtonImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Puts ButtonImage back in replace mode with its top-left corner at (x, y).
void PutButtonImage(int16_t x, int16_t y);

// Colours 0 and a one-element image, as at program start.
void ResetDrawingState();

// The state of a freshly loaded program: colours 0, a one-element image, both bars idle.
void ResetScrollBarModule();

}  // namespace zrv::forms::scrollb_internal
