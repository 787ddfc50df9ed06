// The mouse driver routines: the only code of the system that issues interrupt 33h.
//
// Until MouseReset has found a driver in this program, every other routine makes no driver call
// and hands back zeros, so a program keeps working without a mouse.
#pragma once

#include <cstdint>
#include <string>

namespace zrv {

// Resets the driver (function 00h) when the interrupt 33h vector's offset word is non-zero.
// present = -1 with a driver, 0 without one.
void MouseReset(int16_t& present);
void MouseShow();
void MouseHide();
// Position and buttons (bit 0 left, 1 right, 2 middle; higher bits masked off).
void MouseState(int16_t& x, int16_t& y, int16_t& buttons);
void MouseSetPosition(int16_t x, int16_t y);
// button counts from 1 (1 left, 2 right, 3 middle).
void MouseButtonPresses(int16_t button, int16_t& state, int16_t& count, int16_t& x, int16_t& y);
// shape: 32 bytes of screen mask then 32 bytes of cursor mask; shorter than 64 makes no call.
void MouseSetShape(int16_t hot_x, int16_t hot_y, const std::string& shape);
void MouseSetRatio(int16_t value);
// Any function: the four registers in and out, ES = this program's data segment.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

namespace mouse_internal {
// Clears the mouse-present flag as loading a new program does. A real program never needs it
// (each program is a fresh process); tests that play several programs in one process do.
void ForgetDriver();
}  // namespace mouse_internal

}  // namespace zrv
