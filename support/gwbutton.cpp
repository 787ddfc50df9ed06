#include "support/gwbutton.h"

#include "support/planar.h"

namespace zrv {
namespace {

constexpr int16_t kWhite = 15;
constexpr int16_t kDarkGrey = 8;

int16_t I16(int v) {
  return static_cast<int16_t>(v);
}

}  // namespace

void DrawPushButton(int16_t x, int16_t y, int16_t width, int16_t height, int16_t bevel,
                    int16_t face_colour, int16_t state) {
  const bool pressed = state == kButtonPressed;
  const int16_t light = pressed ? kDarkGrey : kWhite;
  const int16_t dark = pressed ? kWhite : kDarkGrey;
  const int right = x + width;
  const int bottom = y + height;
  if (state == kButtonRaised)
    DrawFilledBox(x, y, I16(right), I16(bottom), static_cast<int16_t>(face_colour & 0xFF));
  for (int i = 1; i <= bevel; ++i) {
    DrawLine(I16(x - i), I16(y - i), I16(right + i), I16(y - i), light);
    DrawLine(I16(x - i), I16(y - i), I16(x - i), I16(bottom + i), light);
    DrawLine(I16(x - i + 1), I16(bottom + i), I16(right + i), I16(bottom + i), dark);
    DrawLine(I16(right + i), I16(bottom + i), I16(right + i), I16(y - i + 1), dark);
  }
  DrawBox(I16(x - bevel - 1), I16(y - bevel - 1), I16(right + bevel + 1), I16(bottom + bevel + 1),
          kDarkGrey);
}

}  // namespace zrv
