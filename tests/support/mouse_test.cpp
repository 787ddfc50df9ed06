#include "support/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/machine/hw.h"
#include "platform/mouse/mouse.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

// A stand-in driver that records what it was asked and answers what the test wants, including
// register bits a real driver would never set.
struct FakeDriver {
  int calls = 0;
  hw::Regs in;
  bool had_buffer = false;
  std::array<uint8_t, 64> shape{};
  uint16_t reset_ax = 0xFFFF;
  uint16_t out_ax = 0, out_bx = 0, out_cx = 0, out_dx = 0;
};
FakeDriver g_fake;

void FakeEntry(hw::Regs& r, void* buffer) {
  ++g_fake.calls;
  g_fake.in = r;
  g_fake.had_buffer = buffer != nullptr;
  if (buffer != nullptr && r.ax == 0x09) std::memcpy(g_fake.shape.data(), buffer, 64);
  if (r.ax == 0x00) {
    r.ax = g_fake.reset_ax;
    return;
  }
  r.ax = g_fake.out_ax;
  r.bx = g_fake.out_bx;
  r.cx = g_fake.out_cx;
  r.dx = g_fake.out_dx;
}

machine::Config WithMouse(machine::MouseProfile profile) {
  machine::Config c = machine::DefaultConfig();
  c.mouse_profile = profile;
  return c;
}

std::string ShapeOf(size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>(0x21 + 3 * i);
  return s;
}

class MouseRoutines : public ::testing::Test {
 protected:
  // Each test is a fresh program: its mouse-present flag starts at 0.
  void SetUp() override { mouse_internal::ForgetDriver(); }
  void TearDown() override { mouse_internal::ForgetDriver(); }

  machine::Machine& Start(machine::MouseProfile profile = machine::MouseProfile::kPresent) {
    tm_.reset();  // one machine at a time: the old one detaches when it goes
    tm_ = std::make_unique<test::TestMachine>(WithMouse(profile));
    return tm_->m();
  }

  // Points interrupt 33h at the fake and lets this program find it.
  void StartWithFake() {
    Start();
    g_fake = FakeDriver{};
    hw::SetVector(0x33, hw::RegisterHandler(0x5000, 0x0040, &FakeEntry));
    int16_t present = 0;
    MouseReset(present);
    ASSERT_EQ(present, -1);
    g_fake.calls = 0;
  }

  test::TestMachine& tm() { return *tm_; }

 private:
  std::unique_ptr<test::TestMachine> tm_;
};

// Calls every routine but MouseReset with junk in all outputs and checks that each output
// came back 0.
void ExpectAllOutputsZero() {
  int16_t x = 11, y = 12, buttons = 13;
  MouseState(x, y, buttons);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(buttons, 0);
  int16_t state = 21, count = 22, px = 23, py = 24;
  MouseButtonPresses(1, state, count, px, py);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  int16_t ax = 3, bx = 31, cx = 32, dx = 33;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(bx, 0);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(dx, 0);
  MouseShow();
  MouseHide();
  MouseSetPosition(5, 5);
  MouseSetShape(1, 1, ShapeOf(64));
  MouseSetRatio(3);
}

TEST_F(MouseRoutines, WithoutADriverNothingIsCalled) {
  struct Case {
    machine::MouseProfile profile;
    uint64_t reset_calls;  // 1: the dummy handler is reached, but answers "not installed"
  };
  const Case cases[] = {{machine::MouseProfile::kAbsent, 0}, {machine::MouseProfile::kDummy, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.profile));
    mouse_internal::ForgetDriver();
    machine::Machine& m = Start(c.profile);
    int16_t present = 99;
    MouseReset(present);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(m.mouse.calls, c.reset_calls);
    ExpectAllOutputsZero();
    EXPECT_EQ(m.mouse.calls, c.reset_calls);
  }
}

TEST_F(MouseRoutines, VectorWithOffsetZeroIsNoDriverWhateverItsSegment) {
  Start();
  g_fake = FakeDriver{};
  hw::SetVector(0x33, hw::RegisterHandler(0x5000, 0x0000, &FakeEntry));
  int16_t present = 99;
  MouseReset(present);
  EXPECT_EQ(present, 0);
  ExpectAllOutputsZero();
  EXPECT_EQ(g_fake.calls, 0);
}

TEST_F(MouseRoutines, BeforeMouseResetTheDriverIsLeftAlone) {
  machine::Machine& m = Start();
  const machine::MouseDriverState& s = m.mouse;
  const int16_t hide = s.hide_counter, x = s.x, ratio = s.ratio_x;
  const uint16_t mask = s.screen_mask[3];
  tm().Button(0, true);
  ExpectAllOutputsZero();
  EXPECT_EQ(s.calls, 0u);
  EXPECT_EQ(s.hide_counter, hide);
  EXPECT_EQ(s.x, x);
  EXPECT_EQ(s.ratio_x, ratio);
  EXPECT_EQ(s.screen_mask[3], mask);

  int16_t present = 0;
  MouseReset(present);
  EXPECT_EQ(present, -1);
  MouseShow();
  EXPECT_EQ(s.hide_counter, 0);
  int16_t bx = 0, by = 0, buttons = 0;
  MouseState(bx, by, buttons);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(s.calls, 3u);
}

TEST_F(MouseRoutines, ResetStatusLowByteIsTheFlag) {
  // A status of 0100h is not -1 and its low byte is 0: the program goes on without a mouse.
  StartWithFake();
  g_fake.reset_ax = 0x0100;
  int16_t present = 0;
  MouseReset(present);
  EXPECT_EQ(present, 0x0100);
  g_fake.calls = 0;
  ExpectAllOutputsZero();
  EXPECT_EQ(g_fake.calls, 0);
}

TEST_F(MouseRoutines, LaterResetWithoutADriverSilencesTheRoutines) {
  StartWithFake();
  hw::SetVector(0x33, hw::FarPtr{});
  int16_t present = 99;
  MouseReset(present);
  EXPECT_EQ(present, 0);
  ExpectAllOutputsZero();
  EXPECT_EQ(g_fake.calls, 0);
}

TEST_F(MouseRoutines, EachRoutineIssuesItsFunction) {
  struct Case {
    const char* name;
    void (*run)();
    uint16_t ax, cx, dx;
  };
  const Case cases[] = {
      {"show", [] { MouseShow(); }, 0x01, 0, 0},
      {"hide", [] { MouseHide(); }, 0x02, 0, 0},
      {"position", [] { MouseSetPosition(320, -7); }, 0x04, 320, 0xFFF9},
      {"ratio", [] { MouseSetRatio(10); }, 0x0F, 10, 10},
  };
  StartWithFake();
  for (const Case& c : cases) {
    g_fake.calls = 0;
    c.run();
    EXPECT_EQ(g_fake.calls, 1) << c.name;
    EXPECT_EQ(g_fake.in.ax, c.ax) << c.name;
    EXPECT_EQ(g_fake.in.cx, c.cx) << c.name;
    EXPECT_EQ(g_fake.in.dx, c.dx) << c.name;
  }
}

TEST_F(MouseRoutines, StateMasksTheButtonsToThreeBits) {
  struct Case {
    uint16_t bx;
    int16_t want;
  };
  const Case cases[] = {{0x0000, 0}, {0x0005, 5}, {0xFFFF, 7},
                        {0x0008, 0}, {0x8003, 3}, {0xFFF8, 0}};
  StartWithFake();
  g_fake.out_cx = 639;
  g_fake.out_dx = 0xFFFF;
  for (const Case& c : cases) {
    g_fake.out_bx = c.bx;
    int16_t x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    EXPECT_EQ(g_fake.in.ax, 0x03);
    EXPECT_EQ(buttons, c.want) << c.bx;
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, -1);
  }
}

TEST_F(MouseRoutines, ButtonPressesAsksForTheButtonNumberLessOne) {
  struct Case {
    int16_t button;
    uint16_t want_bx;
  };
  const Case cases[] = {{1, 0}, {2, 1}, {3, 2}};
  StartWithFake();
  g_fake.out_ax = 0x0001;
  g_fake.out_bx = 2;
  g_fake.out_cx = 100;
  g_fake.out_dx = 200;
  for (const Case& c : cases) {
    int16_t state = 0, count = 0, x = 0, y = 0;
    MouseButtonPresses(c.button, state, count, x, y);
    EXPECT_EQ(g_fake.in.ax, 0x05);
    EXPECT_EQ(g_fake.in.bx, c.want_bx) << c.button;
    EXPECT_EQ(state, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
  }
}

TEST_F(MouseRoutines, SetShapeNeedsSixtyFourCharacters) {
  struct Case {
    size_t length;
    bool called;
  };
  const Case cases[] = {{0, false}, {63, false}, {64, true}, {65, true}, {300, true}};
  StartWithFake();
  for (const Case& c : cases) {
    g_fake.calls = 0;
    g_fake.shape.fill(0);
    const std::string shape = ShapeOf(c.length);
    MouseSetShape(5, 7, shape);
    ASSERT_EQ(g_fake.calls, c.called ? 1 : 0) << c.length;
    if (!c.called) continue;
    EXPECT_EQ(g_fake.in.ax, 0x09);
    EXPECT_EQ(g_fake.in.bx, 5);
    EXPECT_EQ(g_fake.in.cx, 7);
    EXPECT_EQ(g_fake.in.es, hw::OwnDataSegment());
    ASSERT_TRUE(g_fake.had_buffer);
    EXPECT_EQ(std::memcmp(g_fake.shape.data(), shape.data(), 64), 0) << c.length;
  }
}

TEST_F(MouseRoutines, MouseCallPassesFourRegistersAndTheDataSegment) {
  StartWithFake();
  g_fake.out_ax = 0xFFFF;
  g_fake.out_bx = 0x8000;
  g_fake.out_cx = 1;
  g_fake.out_dx = 0x7FFF;
  int16_t ax = 0x07, bx = -2, cx = 100, dx = -300;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_EQ(g_fake.in.ax, 0x0007);
  EXPECT_EQ(g_fake.in.bx, 0xFFFE);
  EXPECT_EQ(g_fake.in.cx, 100);
  EXPECT_EQ(g_fake.in.dx, 0xFED4);
  EXPECT_EQ(g_fake.in.es, hw::OwnDataSegment());
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(bx, -32768);
  EXPECT_EQ(cx, 1);
  EXPECT_EQ(dx, 32767);
}

TEST_F(MouseRoutines, WorkTogetherWithTheResidentDriver) {
  machine::Machine& m = Start();
  m.bda[0x49] = 0x12;
  int16_t present = 0;
  MouseReset(present);
  EXPECT_EQ(present, -1);
  MouseReset(present);
  EXPECT_EQ(present, -1) << "a second reset gives the same answer";

  MouseSetPosition(700, 259);
  int16_t x = 0, y = 0, buttons = 0;
  MouseState(x, y, buttons);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 259);

  MouseSetRatio(5);
  EXPECT_EQ(m.mouse.ratio_x, 5);
  EXPECT_EQ(m.mouse.ratio_y, 5);

  const std::string shape = ShapeOf(64);
  MouseSetShape(7, 7, shape);
  EXPECT_EQ(m.mouse.hot_x, 7);
  EXPECT_EQ(m.mouse.screen_mask[0],
            static_cast<uint8_t>(shape[0]) | (static_cast<uint8_t>(shape[1]) << 8));
  EXPECT_EQ(m.mouse.cursor_mask[15],
            static_cast<uint8_t>(shape[62]) | (static_cast<uint8_t>(shape[63]) << 8));

  // The scroll bar's pin and release through the general call.
  int16_t ax = 0x07, bx = 0, cx = 600, dx = 600;
  MouseCall(ax, bx, cx, dx);
  ax = 0x08;
  cx = 40;
  dx = 40;
  MouseCall(ax, bx, cx, dx);
  MouseState(x, y, buttons);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 40);

  // A click between two polls is caught by the press count.
  tm().Button(0, true);
  tm().Button(0, false);
  int16_t state = -1, count = 0, px = 0, py = 0;
  MouseButtonPresses(1, state, count, px, py);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(px, 600);
  EXPECT_EQ(py, 40);
  MouseButtonPresses(1, state, count, px, py);
  EXPECT_EQ(count, 0);

  // A reset returns the driver to its defaults; the ratio goes back to normal speed.
  MouseReset(present);
  EXPECT_EQ(m.mouse.ratio_x, mouse::kDefaultRatioX);
  EXPECT_EQ(m.mouse.hot_x, 0);
}

TEST_F(MouseRoutines, EachProgramFindsTheDriverItself) {
  machine::Machine& m = Start();
  int16_t present = 0;
  MouseReset(present);
  ASSERT_EQ(present, -1);
  MouseShow();
  EXPECT_EQ(m.mouse.hide_counter, 0);

  // The next program starts with its own flag at 0; the resident driver keeps its state.
  tm().Restart("NEXT");
  mouse_internal::ForgetDriver();
  const uint64_t calls = m.mouse.calls;
  ExpectAllOutputsZero();
  EXPECT_EQ(m.mouse.calls, calls);
  EXPECT_EQ(m.mouse.hide_counter, 0);

  MouseReset(present);
  EXPECT_EQ(present, -1);
  EXPECT_EQ(m.mouse.hide_counter, -1);
}

}  // namespace
}  // namespace zrv
