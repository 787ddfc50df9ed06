// Scroll bars and 3-D buttons of the form library: the drawing primitives (a whole bar, its end
// buttons raised, pressed and released, the arrow glyph, the raised box every thumb is drawn
// with, and a press/release pair for any 3-D button on the screen).
//
// Coordinates are screen pixels of the 640-pixel planar screen; the graphics statements used for
// image capture and styled lines must have no window or viewport other than the whole screen
// while a bar is in use. Rectangles are given by two corners, both included. Colours are palette
// numbers 0-15, black is 0; every fill, outline and line is drawn in replace mode.
//
// Module state shared by every bar of the program: the colour set (the last routine that set it
// decides the colours of all later drawing) and one captured button image. A button drawn
// pressed must be released before another one is pressed, since both use that one image.
#pragma once

#include <cstdint>

namespace zrv::forms {

// The colours the bars and buttons are drawn in.
struct ScrollBarColorSet {
  int16_t face = 0;       // button faces, the thumb's face, erasing the focus pattern
  int16_t highlight = 0;  // light bevel lines and bands
  int16_t shadow = 0;     // dark bevel bands, the focus pattern's dots
  int16_t track = 0;      // track behind a moving thumb and after paging
  int16_t page = 0;       // the track between thumb and button while paging
};

// The program's one colour set.
ScrollBarColorSet& ScrollBarColors();

// States of an end button.
enum ScrollButtonState : int16_t {
  kButtonRaised = 0,
  kButtonPressed = 1,   // captures the button's picture and shows it 2 pixels down and right
  kButtonReleased = 2,  // puts the picture captured by the press back
};

// Arrow directions of DrawArrowGlyph.
enum ArrowDirection : int16_t {
  kArrowLeft = 1,
  kArrowUp = 2,
  kArrowRight = 3,
  kArrowDown = 4,
};

// A complete bar: track, black outline, both end buttons with their arrows and, unless told
// otherwise, the thumb at the start of its travel. Face, highlight and shadow become the colour
// set (track and page stay). `vertical`: 0 a horizontal bar with thumb, negative a vertical bar
// with thumb; a positive value means "no thumb" and is lowered by 10 in the caller's variable,
// so 10 draws a horizontal bar and any other positive value a vertical one. Does not hide the
// mouse cursor; the caller does.
void DrawScrollBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t& vertical,
                   int16_t highlight, int16_t face, int16_t shadow, int16_t track);

// End button of a horizontal bar (state: ScrollButtonState; any other value draws only the
// raised bevel). Hides the mouse cursor around its drawing.
void DrawHScrollButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t state);
// The same for a vertical bar.
void DrawVScrollButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t state);

// Black arrow 7 pixels long with its point at (x, y); a larger size only widens it. A size below
// 7 becomes 7 in the caller's variable. A direction other than ArrowDirection draws nothing.
void DrawArrowGlyph(int16_t x, int16_t y, int16_t& size, int16_t direction);

// Raised 3-D box (the thumb): black outline, `bevel` highlight lines at the top and left, a
// shadow band at the bottom and right (2 pixels for bevel 1, else `bevel`), the face inside.
void DrawRaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel, int16_t face,
                   int16_t shadow, int16_t highlight);

// Shows any raised button inside the rectangle pressed, reading its face, shadow and highlight
// colours from the screen into the colour set. Hides the mouse cursor around its drawing.
void PressButton3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Shows the button pressed by the last PressButton3D raised again, in the colours it read.
void ReleaseButton3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace zrv::forms
