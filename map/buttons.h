// The button bar above the map: 13 push buttons that are part of the national picture. A click
// in the row is given its button, the button is drawn pressed and raised again, and the button's
// command runs (a map command or a hand-over to another program), or, in help mode, the
// button's help page is shown.
#pragma once

#include <cstdint>

#include "map/flow.h"

namespace zrv::map {

inline constexpr int kButtonCount = 13;

// The button whose hit area (its face's left x to that x + 36) holds x, or 0.
int16_t ButtonAt(int16_t x);
// The face's left x of button n.
int16_t ButtonFaceX(int16_t n);

// A click in the button row: sets LastButton (0 between buttons) and runs the button.
Flow MapButtonCommand(int16_t x, int16_t y, int16_t& last_button);

}  // namespace zrv::map
