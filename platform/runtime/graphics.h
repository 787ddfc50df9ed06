// The graphics statements of the general facility.
//
// The world window, the viewport and the last point referenced live in the machine
// (RuntimeState::graphics), so they outlive a hand-over as the programs expect.
#pragma once

#include <cstdint>

namespace zrv::rt {

// WINDOW SCREEN (x1, y1)-(x2, y2): world coordinates in screen orientation, the first corner
// top left, y growing downwards.
void WindowScreen(float x1, float y1, float x2, float y2);

// VIEW (x1, y1)-(x2, y2): the viewport in pixels; every statement clips to it.
void View(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace zrv::rt
