// The 3-D push button of the map's button bar: a face, a bevel of light and dark lines around
// it and an outline, drawn straight into the planar screen in device pixels.
#pragma once

#include <cstdint>

namespace zrv {

// How a push button is drawn.
enum ButtonState : int16_t {
  kButtonRaised = 0,    // the face filled with its colour, light bevel top and left
  kButtonPressed = 1,   // bevel only, dark top and left: the face keeps what it shows
  kButtonReleased = 2,  // bevel only, light top and left again
};

// Draws the button whose face is the box (x, y)-(x + width, y + height):
//  - state 0 only: the face filled with `face_colour`;
//  - for i = 1 to `bevel`: a top line (x - i, y - i)-(x + width + i, y - i) and a left line
//    (x - i, y - i)-(x - i, y + height + i) in the light colour, a bottom line
//    (x - i + 1, y + height + i)-(x + width + i, y + height + i) and a right line
//    (x + width + i, y + height + i)-(x + width + i, y - i + 1) in the dark colour;
//  - an outline box in colour 8 from (x - bevel - 1, y - bevel - 1) to
//    (x + width + bevel + 1, y + height + bevel + 1).
// Light is 15 and dark 8 for states 0 and 2; state 1 swaps them. Every line replaces the screen's
// pixels. Like the planar routines it clips nothing, and the caller hides the mouse cursor.
void DrawPushButton(int16_t x, int16_t y, int16_t width, int16_t height, int16_t bevel,
                    int16_t face_colour, int16_t state);

}  // namespace zrv
