#include "support/mouse.h"

// Placeholder until the routines land.
namespace zrv {
void MouseReset(int16_t& present) { present = 0; }
void MouseShow() {}
void MouseHide() {}
void MouseState(int16_t& x, int16_t& y, int16_t& buttons) { x = y = buttons = 0; }
void MouseSetPosition(int16_t, int16_t) {}
void MouseButtonPresses(int16_t, int16_t& state, int16_t& count, int16_t& x, int16_t& y) {
  state = count = x = y = 0;
}
void MouseSetShape(int16_t, int16_t, const std::string&) {}
void MouseSetRatio(int16_t) {}
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) { ax = bx = cx = dx = 0; }
}  // namespace zrv
