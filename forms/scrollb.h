// Scroll bars and 3-D buttons of the form library: the drawing primitives (a whole bar, its end
// buttons raised, pressed and released, the arrow glyph, the raised box every thumb is drawn
// with, and a press/release pair for any 3-D button on the screen), and the polled bar control
// that sets a 32-bit value between a minimum and a maximum with the mouse and the keyboard.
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
#include <string>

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

// ---- The bar control ------------------------------------------------------------------------
//
// A bar is horizontal or vertical: a track with an arrow button at each end (drawn over start to
// start + 15 and end - 16 to end along the bar) and a 17-pixel thumb sliding between them, its
// first pixel (ThumbPos) running from start + 16 to end - 33. The owner keeps one record per bar
// and, while the bar has the focus, calls the handler of its orientation once per pass of its
// polling loop with that pass's mouse state and key; each call handles what the pass brought,
// redraws what changed and returns at once.
//
// Calling order: set up the colours (ReadScrollBarColors, after DrawScrollBar for a bar the
// owner draws itself) and BarScale = ScrollScale(start, end, BarMin, BarMax); store 1 in
// BarStarted and set BarFocus; call the handler with refresh 0 in every poll and take BarValue
// (and ThumbPos) afterwards; when the focus leaves, call it once with refresh non-zero. The owner
// may change BarValue between calls: the next call clamps it and moves the thumb there.
//
// The interaction state is kept per orientation for the whole program, so only one bar of each
// orientation may be polled at a time; the colour set belongs to the bar read or drawn last.
// While a press the bar took is held, the mouse is pinned on the arrow button or confined to the
// thumb's travel (interrupt 33h functions 07h and 08h) and freed at the release.

// Fields in this order; positions are screen pixels.
struct ScrollBarRecord {
  int16_t BarLeft = 0;
  int16_t BarTop = 0;
  int16_t BarRight = 0;
  int16_t BarBottom = 0;
  int16_t ThumbPos = 0;  // first column (horizontal) or row (vertical) of the thumb
  int16_t PageStep = 0;
  int16_t LineStep = 0;
  int32_t BarValue = 0;
  float BarScale = 0;  // value units per pixel of thumb travel
  double BarMin = 0;
  double BarMax = 0;
  int16_t BarStarted =
      0;                 // the owner stores 1 when the bar takes the focus; the handler makes it 3
  int16_t BarFocus = 0;  // non-zero: the thumb blinks a dotted focus pattern
};

// What a left press outside the bar leaves in the caller's button variable: the press was not
// for the bar and the owner handles it as an ordinary click.
inline constexpr int16_t kPressNotForBar = 1000;

// One event step of a horizontal bar. `button`: the button bits of this poll (1, the left button
// alone, is a press; 0 ends a held press; anything else is neither), set to kPressNotForBar for
// a left press outside the bar. `key`: this poll's key read ("", one character, or NUL and a scan
// code). Left and Right step by LineStep, Ctrl+Left, Ctrl+Up, PgUp and Ctrl+Right, Ctrl+Down,
// PgDn by PageStep, Home and End go to -32768 and 32767 before clamping.
void HScrollBarEvent(int16_t& button, int16_t mouse_x, int16_t mouse_y, const std::string& key,
                     ScrollBarRecord& bar, int16_t refresh);
// The same for a vertical bar (Up and Down step by LineStep), with its own interaction state.
void VScrollBarEvent(int16_t& button, int16_t mouse_x, int16_t mouse_y, const std::string& key,
                     ScrollBarRecord& bar, int16_t refresh);

// Value units per pixel of thumb travel: (max - min) / (end - start - 49). A bar whose travel
// is not positive gives 0, which keeps the thumb at the start of the travel and the value at the
// minimum.
double ScrollScale(int16_t start, int16_t end, double min, double max);

// Move a thumb: the strip it leaves becomes the track colour, then it is drawn raised at the new
// place. Hide the mouse cursor around their drawing.
void MoveHThumb(int16_t new_x, int16_t y1, int16_t old_x, int16_t y2);
void MoveVThumb(int16_t x1, int16_t new_y, int16_t x2, int16_t old_y);

// Reads a bar's colours from the screen into the colour set: the start button's highlight line
// and face, the end button's shadow band and a track pixel on the side of the thumb that has
// track. The page colour is FormConfig's page element when it is 1 to 15, the track colour
// above 15, the shadow colour at 0 or below. vertical: 0 horizontal, anything else vertical.
void ReadScrollBarColors(const ScrollBarRecord& bar, int16_t vertical);

}  // namespace zrv::forms
