// The push button drawn over a screen of one colour, compared pixel by pixel with what each ring
// around the face should show: the face, the bevel lines (light above and left, dark below and
// right, the corners going to the top and left lines), the outline, and the untouched rest.
#include "support/gwbutton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "platform/runtime/graphics.h"
#include "support/planar.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

constexpr int16_t kBackground = 5;

struct Case {
  const char* name;
  int16_t x, y, width, height, bevel, face, state;
  int16_t light, dark;  // expected bevel colours
  bool fills_face;
};

const Case kCases[] = {
    {"raised map button", 14, 38, 33, 30, 2, 7, kButtonRaised, 15, 8, true},
    {"pressed map button", 302, 38, 33, 30, 2, 7, kButtonPressed, 8, 15, false},
    {"released map button", 590, 38, 33, 30, 2, 7, kButtonReleased, 15, 8, false},
    {"raised, one line of bevel", 100, 200, 10, 6, 1, 3, kButtonRaised, 15, 8, true},
    {"raised, no bevel", 300, 300, 4, 4, 0, 12, kButtonRaised, 15, 8, true},
    {"pressed, wide bevel", 400, 300, 20, 8, 4, 9, kButtonPressed, 8, 15, false},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The colour the pixel should have once the button is drawn over the background.
int16_t Expected(const Case& c, int px, int py) {
  const int right = c.x + c.width;
  const int bottom = c.y + c.height;
  const int ring = std::max({c.x - px, px - right, c.y - py, py - bottom});
  if (ring <= 0) return c.fills_face ? c.face : kBackground;
  if (ring <= c.bevel) return (py == c.y - ring || px == c.x - ring) ? c.light : c.dark;
  if (ring == c.bevel + 1) return 8;
  return kBackground;
}

class PushButton : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    rt::Screen(12);
    ResetVgaRegisters();
    DrawFilledBox(0, 0, 639, 479, kBackground);
  }
  test::TestMachine tm_;
};

TEST_P(PushButton, EveryPixelAroundTheFaceHasTheColourOfItsRing) {
  const Case& c = GetParam();
  DrawPushButton(c.x, c.y, c.width, c.height, c.bevel, c.face, c.state);
  const int margin = c.bevel + 3;
  int wrong = 0;
  for (int py = c.y - margin; py <= c.y + c.height + margin; ++py) {
    for (int px = c.x - margin; px <= c.x + c.width + margin; ++px) {
      const int16_t got = ReadPixel(static_cast<int16_t>(px), static_cast<int16_t>(py));
      if (got != Expected(c, px, py) && ++wrong <= 5)
        ADD_FAILURE() << c.name << ": pixel (" << px << "," << py << ") is " << got << ", expected "
                      << Expected(c, px, py);
    }
  }
  EXPECT_EQ(wrong, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(States, PushButton, ::testing::ValuesIn(kCases));

// Pressing and releasing a raised button keeps what the face shows (the icon) and ends with the
// same bevel as the raised button.
TEST(PushButtonPress, PressAndReleaseKeepTheFaceAndRestoreTheBevel) {
  test::TestMachine tm;
  rt::Screen(12);
  ResetVgaRegisters();
  DrawPushButton(158, 38, 33, 30, 2, 7, kButtonRaised);
  DrawLine(165, 50, 180, 50, 1);  // an icon on the face
  DrawPushButton(158, 38, 33, 30, 2, 7, kButtonPressed);
  EXPECT_EQ(ReadPixel(157, 37), 8);   // top-left bevel dark while pressed
  EXPECT_EQ(ReadPixel(192, 69), 15);  // bottom-right light while pressed
  DrawPushButton(158, 38, 33, 30, 2, 7, kButtonReleased);
  EXPECT_EQ(ReadPixel(157, 37), 15);
  EXPECT_EQ(ReadPixel(192, 69), 8);
  EXPECT_EQ(ReadPixel(170, 50), 1);  // the icon stayed
  EXPECT_EQ(ReadPixel(170, 60), 7);  // and the face around it
}

}  // namespace
}  // namespace zrv
