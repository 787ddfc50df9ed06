#include "platform/mouse/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/machine/hw.h"
#include "support/interrupt.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

using machine::MouseDriverState;

hw::Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
              void* buffer = nullptr) {
  return test::CallInterrupt(0x33, ax, bx, cx, dx, buffer);
}

uint16_t U(int v) {
  return static_cast<uint16_t>(v);
}

machine::Config WithMouse(machine::MouseProfile profile) {
  machine::Config c = machine::DefaultConfig();
  c.mouse_profile = profile;
  return c;
}

void PushDelta(machine::Machine& m, int dx, int dy) {
  machine::HostEvent e{};
  e.kind = machine::HostEventKind::kMouseDelta;
  e.x = static_cast<int16_t>(dx);
  e.y = static_cast<int16_t>(dy);
  machine::PushEvent(m, e);
}

void PushScaledMove(machine::Machine& m, int x, int y, int display_w, int display_h) {
  machine::HostEvent e{};
  e.kind = machine::HostEventKind::kMouseMove;
  e.x = static_cast<int16_t>(x);
  e.y = static_cast<int16_t>(y);
  e.display_w = static_cast<int16_t>(display_w);
  e.display_h = static_cast<int16_t>(display_h);
  machine::PushEvent(m, e);
}

// A 64-byte shape whose every word is distinct, so that a swapped byte or word shows.
std::array<uint8_t, 64> DistinctShape() {
  std::array<uint8_t, 64> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x11 + 7 * i);
  return bytes;
}

TEST(MouseProfiles, VectorFollowsTheMachineProfile) {
  {
    test::TestMachine tm(WithMouse(machine::MouseProfile::kPresent));
    EXPECT_EQ(hw::GetVector(0x33), mouse::kDriverEntry);
    EXPECT_NE(hw::PeekW(0, 0xCC), 0);
    const hw::Regs r = Call(0x00);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
    EXPECT_EQ(tm.m().mouse.calls, 1u);
  }
  {
    test::TestMachine tm(WithMouse(machine::MouseProfile::kAbsent));
    EXPECT_EQ(hw::GetVector(0x33), hw::FarPtr{});
    EXPECT_EQ(Call(0x00).ax, 0);
    EXPECT_EQ(tm.m().mouse.calls, 0u);
  }
  {
    test::TestMachine tm(WithMouse(machine::MouseProfile::kDummy));
    EXPECT_NE(hw::GetVector(0x33).offset, 0);
    const hw::Regs r = Call(0x00, 0x1234);
    EXPECT_EQ(r.ax, 0);  // a handler that only returns answers "not installed"
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(tm.m().mouse.calls, 1u);
  }
}

TEST(MouseReset, DefaultsFollowTheBiosMode) {
  struct Case {
    uint8_t mode;
    int16_t width, height;
  };
  const Case cases[] = {{0x03, 640, 200}, {0x00, 640, 200}, {0x07, 640, 200}, {0x0D, 640, 200},
                        {0x0E, 640, 200}, {0x10, 640, 350}, {0x12, 640, 480}, {0x11, 640, 480},
                        {0x13, 640, 200}, {0x92, 640, 480}};
  test::TestMachine tm;
  MouseDriverState& s = tm.m().mouse;
  std::array<uint8_t, 64> shape = DistinctShape();
  for (const Case& c : cases) {
    // Disturb everything a reset must put back.
    Call(0x01);
    Call(0x09, 3, 4, 0, shape.data());
    Call(0x0F, 0, 2, 3);
    Call(0x07, 0, 10, 20);
    Call(0x08, 0, 30, 40);
    tm.Button(0, true);
    tm.Button(0, false);
    Call(0x03);
    tm.m().bda[0x49] = c.mode;
    const hw::Regs r = Call(0x00);
    EXPECT_EQ(r.ax, 0xFFFF) << int{c.mode};
    EXPECT_EQ(r.bx, 3);
    EXPECT_EQ(s.hide_counter, -1);
    EXPECT_EQ(s.min_x, 0);
    EXPECT_EQ(s.max_x, c.width - 1) << int{c.mode};
    EXPECT_EQ(s.min_y, 0);
    EXPECT_EQ(s.max_y, c.height - 1) << int{c.mode};
    EXPECT_EQ(s.x, c.width / 2);
    EXPECT_EQ(s.y, c.height / 2);
    EXPECT_EQ(s.ratio_x, 8);
    EXPECT_EQ(s.ratio_y, 16);
    EXPECT_EQ(s.hot_x, 0);
    EXPECT_EQ(s.hot_y, 0);
    EXPECT_EQ(Call(0x05, 0).bx, 0) << "press count survived the reset";
    EXPECT_EQ(Call(0x06, 0).bx, 0) << "release count survived the reset";
  }
}

TEST(MouseReset, RestoresTheArrowOfPowerOn) {
  test::TestMachine tm;
  MouseDriverState& s = tm.m().mouse;
  const std::array<uint16_t, 16> screen = std::to_array(s.screen_mask);
  const std::array<uint16_t, 16> cursor = std::to_array(s.cursor_mask);
  // The arrow's tip is the hot spot: the pixel at (0,0) is covered, and the far right column of
  // the first row is left alone.
  EXPECT_EQ(screen[0] & 0x8000, 0);
  EXPECT_EQ(screen[0] & 0x0001, 1);
  EXPECT_NE(cursor[5], 0);  // there is a visible body

  std::array<uint8_t, 64> shape = DistinctShape();
  Call(0x09, 5, 7, 0, shape.data());
  ASSERT_NE(std::to_array(s.screen_mask), screen);
  Call(0x00);
  EXPECT_EQ(std::to_array(s.screen_mask), screen);
  EXPECT_EQ(std::to_array(s.cursor_mask), cursor);
}

TEST(MousePowerOn, TextModeResetWithTheCursorHidden) {
  test::TestMachine tm;
  const MouseDriverState& s = tm.m().mouse;
  EXPECT_EQ(s.hide_counter, -1);
  EXPECT_EQ(s.max_x, 639);
  EXPECT_EQ(s.max_y, 199);
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.calls, 0u);
}

TEST(MouseCursor, HideCounterNeverRisesAboveVisible) {
  // Each step: function, counter afterwards, whether the visibility changed.
  struct Step {
    uint16_t function;
    int16_t counter;
    bool visibility_changed;
  };
  const Step steps[] = {{0x01, 0, true},   {0x01, 0, false},  {0x02, -1, true},
                        {0x02, -2, false}, {0x01, -1, false}, {0x01, 0, true}};
  test::TestMachine tm;
  MouseDriverState& s = tm.m().mouse;
  int i = 0;
  for (const Step& step : steps) {
    const uint32_t before = s.cursor_generation.load();
    Call(step.function);
    EXPECT_EQ(s.hide_counter, step.counter) << "step " << i;
    EXPECT_EQ(s.cursor_generation.load() != before, step.visibility_changed) << "step " << i;
    ++i;
  }
}

TEST(MouseCursor, GraphicsShapeIsReadAsLittleEndianWords) {
  test::TestMachine tm;
  MouseDriverState& s = tm.m().mouse;
  std::array<uint8_t, 64> shape = DistinctShape();
  const uint32_t before = s.cursor_generation.load();
  Call(0x09, 5, 6, 0, shape.data());
  EXPECT_EQ(s.hot_x, 5);
  EXPECT_EQ(s.hot_y, 6);
  for (size_t row = 0; row < 16; ++row) {
    EXPECT_EQ(s.screen_mask[row], shape[2 * row] | (shape[2 * row + 1] << 8)) << row;
    EXPECT_EQ(s.cursor_mask[row], shape[32 + 2 * row] | (shape[33 + 2 * row] << 8)) << row;
  }
  EXPECT_NE(s.cursor_generation.load(), before);
}

TEST(MousePosition, SetPositionIsClampedIntoTheRanges) {
  struct Case {
    int x, y, want_x, want_y;
  };
  const Case cases[] = {{320, 240, 320, 240}, {-5, -1, 0, 0},     {640, 480, 639, 479},
                        {0, 479, 0, 479},     {32767, 5, 639, 5}, {-32768, 300, 0, 300}};
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  MouseDriverState& s = tm.m().mouse;
  for (const Case& c : cases) {
    const uint32_t warp = s.position_generation.load();
    Call(0x04, 0, U(c.x), U(c.y));
    const hw::Regs r = Call(0x03);
    EXPECT_EQ(static_cast<int16_t>(r.cx), c.want_x) << c.x;
    EXPECT_EQ(static_cast<int16_t>(r.dx), c.want_y) << c.y;
    EXPECT_NE(s.position_generation.load(), warp) << "the host pointer must follow";
  }
}

TEST(MouseRanges, SwapWhenReversedAndPullThePositionIn) {
  struct Case {
    uint16_t function;
    int cx, dx;
    int16_t want_min, want_max;
    int16_t want_pos;  // position on that axis afterwards, from (320, 240)
  };
  const Case cases[] = {
      {0x07, 100, 200, 100, 200, 200}, {0x07, 200, 100, 100, 200, 200},
      {0x07, 400, 400, 400, 400, 400}, {0x07, 0, 639, 0, 639, 320},
      {0x08, 300, 250, 250, 300, 250}, {0x08, 10, 20, 10, 20, 20},
      {0x08, -50, 100, -50, 100, 100},
  };
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  MouseDriverState& s = tm.m().mouse;
  for (const Case& c : cases) {
    Call(0x00);
    const uint32_t warp = s.position_generation.load();
    Call(c.function, 0, U(c.cx), U(c.dx));
    const bool horizontal = c.function == 0x07;
    EXPECT_EQ(horizontal ? s.min_x : s.min_y, c.want_min) << c.cx << " " << c.dx;
    EXPECT_EQ(horizontal ? s.max_x : s.max_y, c.want_max) << c.cx << " " << c.dx;
    const hw::Regs r = Call(0x03);
    EXPECT_EQ(static_cast<int16_t>(horizontal ? r.cx : r.dx), c.want_pos) << c.cx << " " << c.dx;
    EXPECT_NE(s.position_generation.load(), warp);
  }
}

TEST(MouseRanges, PinnedCursorStaysPutWhateverTheHostDoes) {
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  Call(0x07, 0, 600, 600);
  Call(0x08, 0, 50, 50);
  tm.MoveMouse(10, 400);
  hw::Regs r = Call(0x03);
  EXPECT_EQ(r.cx, 600);
  EXPECT_EQ(r.dx, 50);
  PushDelta(tm.m(), -100, 100);
  r = Call(0x03);
  EXPECT_EQ(r.cx, 600);
  EXPECT_EQ(r.dx, 50);
  // Freed again: the host position is taken as it comes.
  Call(0x07, 0, 0, 639);
  Call(0x08, 0, 0, 479);
  tm.MoveMouse(10, 400);
  r = Call(0x03);
  EXPECT_EQ(r.cx, 10);
  EXPECT_EQ(r.dx, 400);
}

TEST(MouseHostInput, AbsoluteMovesScaleFromTheDisplayedSizeAndClamp) {
  struct Case {
    int x, y, display_w, display_h, want_x, want_y;
  };
  const Case cases[] = {
      {100, 200, 0, 0, 100, 200},        // driver coordinates as they come
      {1279, 959, 1280, 960, 639, 479},  // a window twice the size
      {640, 480, 1280, 960, 320, 240},   //
      {-20, 30, 1280, 960, 0, 15},       // pointer left of the window
      {700, 900, 0, 0, 639, 479},        // beyond the virtual screen
      {319, 239, 320, 240, 638, 478},    // a window half the size
  };
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  MouseDriverState& s = tm.m().mouse;
  for (const Case& c : cases) {
    const uint32_t warp = s.position_generation.load();
    PushScaledMove(tm.m(), c.x, c.y, c.display_w, c.display_h);
    const hw::Regs r = Call(0x03);
    EXPECT_EQ(r.cx, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(r.dx, c.want_y) << c.x << "," << c.y;
    EXPECT_EQ(s.position_generation.load(), warp) << "host motion must not warp the host";
  }
}

TEST(MouseHostInput, RelativeMotionGoesThroughTheRatioKeepingTheRemainder) {
  struct Case {
    int ratio;
    int mickeys;  // sent in each of four events on both axes
    int want_pixels;
  };
  const Case cases[] = {
      {8, 3, 12},    // 8 mickeys per 8 pixels: one to one
      {16, 3, 6},    // half speed: 1.5 a step, the half kept
      {4, 3, 24},    // double speed
      {5, 1, 6},     // 1.6 a step: 1, 3, 4, 6
      {10, -3, -9},  // 2.4 back a step
      {64, 1, 0},    // slow: 0.125 a step, not yet a pixel
  };
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  for (const Case& c : cases) {
    Call(0x00);
    Call(0x0F, 0, U(c.ratio), U(c.ratio));
    for (int i = 0; i < 4; ++i) PushDelta(tm.m(), c.mickeys, c.mickeys);
    const hw::Regs r = Call(0x03);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 320 + c.want_pixels) << "ratio " << c.ratio;
    EXPECT_EQ(static_cast<int16_t>(r.dx), 240 + c.want_pixels) << "ratio " << c.ratio;
  }
}

TEST(MouseHostInput, ResetBringsBackTheDefaultSpeed) {
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  Call(0x0F, 0, 2, 2);
  Call(0x00);
  PushDelta(tm.m(), 16, 16);
  const hw::Regs r = Call(0x03);
  EXPECT_EQ(r.cx, 320 + 16);  // 8 mickeys per 8 pixels horizontally
  EXPECT_EQ(r.dx, 240 + 8);   // 16 per 8 vertically
}

TEST(MouseHostInput, RatioOfZeroIsHeldAtOne) {
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  Call(0x0F, 0, 0, U(-4));
  EXPECT_EQ(tm.m().mouse.ratio_x, 1);
  EXPECT_EQ(tm.m().mouse.ratio_y, 1);
  PushDelta(tm.m(), 1, -1);
  const hw::Regs r = Call(0x03);
  EXPECT_EQ(r.cx, 328);
  EXPECT_EQ(r.dx, 232);
}

TEST(MouseButtons, PressesBetweenPollsAreCounted) {
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  // A double click of the left button and a right click, all before the next driver call.
  tm.MoveMouse(100, 50);
  tm.Button(0, true);
  tm.Button(0, false);
  tm.MoveMouse(110, 60);
  tm.Button(0, true);
  tm.Button(0, false);
  tm.Button(1, true);
  tm.Button(0, true);
  tm.Button(0, true);  // a repeated down is not another press

  hw::Regs r = Call(0x05, 0);
  EXPECT_EQ(r.ax, 3);  // left and right held now
  EXPECT_EQ(r.bx, 3);
  EXPECT_EQ(r.cx, 110);
  EXPECT_EQ(r.dx, 60);
  r = Call(0x05, 0);
  EXPECT_EQ(r.bx, 0) << "the count is cleared by reading it";
  EXPECT_EQ(r.cx, 110) << "the last press position stays";

  r = Call(0x06, 0);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 110);
  r = Call(0x05, 1);
  EXPECT_EQ(r.bx, 1);
  r = Call(0x05, 2);
  EXPECT_EQ(r.bx, 0);

  EXPECT_EQ(Call(0x03).bx, 3);
  tm.Button(1, false);
  EXPECT_EQ(Call(0x03).bx, 1);
}

TEST(MouseButtons, BadButtonNumbersAreHarmless) {
  test::TestMachine tm;
  tm.Button(0, true);
  tm.Button(7, true);  // no such button on the host side
  for (const uint16_t index : {uint16_t{3}, uint16_t{0xFFFF}}) {
    const hw::Regs r = Call(0x05, index);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
  }
  EXPECT_EQ(Call(0x05, 0).bx, 1);
}

TEST(MouseDriver, EveryCallIsCounted) {
  test::TestMachine tm;
  const uint16_t functions[] = {0x00, 0x01, 0x02, 0x03, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x55};
  uint64_t want = 0;
  for (const uint16_t f : functions) {
    Call(f, 0, 8, 8);
    EXPECT_EQ(tm.m().mouse.calls, ++want) << f;
  }
}

TEST(MouseDriver, StateSurvivesAHandOver) {
  test::TestMachine tm;
  tm.m().bda[0x49] = 0x12;
  Call(0x00);
  Call(0x01);
  Call(0x02);
  Call(0x02);
  Call(0x04, 0, 123, 234);
  Call(0x07, 0, 100, 300);
  Call(0x0F, 0, 10, 10);
  std::array<uint8_t, 64> shape = DistinctShape();
  Call(0x09, 7, 7, 0, shape.data());
  tm.Button(0, true);
  Call(0x03);

  tm.Restart("NEXT");
  EXPECT_EQ(hw::GetVector(0x33), mouse::kDriverEntry);
  const MouseDriverState& s = tm.m().mouse;
  EXPECT_EQ(s.hide_counter, -2);
  EXPECT_EQ(s.min_x, 100);
  EXPECT_EQ(s.max_x, 300);
  EXPECT_EQ(s.ratio_x, 10);
  EXPECT_EQ(s.hot_x, 7);
  EXPECT_EQ(s.screen_mask[0], shape[0] | (shape[1] << 8));
  hw::Regs r = Call(0x03);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 123);
  EXPECT_EQ(r.dx, 234);
  r = Call(0x05, 0);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 123);
  // Host input keeps reaching the driver in the new program.
  tm.MoveMouse(250, 20);
  r = Call(0x03);
  EXPECT_EQ(r.cx, 250);
  EXPECT_EQ(r.dx, 20);
}

TEST(MouseDriver, CallsArePollPoints) {
  test::TestMachine tm;
  const uint64_t polls = tm.m().clock.polls;
  const uint64_t ns = tm.m().clock.virtual_ns;
  Call(0x03);
  EXPECT_EQ(tm.m().clock.polls, polls + 1);
  EXPECT_EQ(tm.m().clock.virtual_ns, ns + tm.m().header.config.cost_mouse_ns);
}

}  // namespace
}  // namespace zrv
