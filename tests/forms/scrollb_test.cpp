// The scroll bar control driven as an owner's polling loop drives it: host mouse and key events
// reach the emulated driver and keyboard at the poll points, and each pass reads MouseState and
// the key and calls the bar's handler once. Every case runs on a horizontal and a vertical bar
// with the same geometry along the bar (start 100, end 300).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "forms/scrollb.h"
#include "tests/forms/control_screen.h"

namespace zrv::forms::test {
namespace {

constexpr int kFace = 7;
constexpr int kHighlight = 15;
constexpr int kShadow = 8;
constexpr int kTrack = 3;
constexpr int kBlack = 0;
constexpr int kGround = 12;

constexpr int kStart = 100;  // first pixel along the bar
constexpr int kEnd = 300;    // last pixel along the bar

enum class Kind { kHorizontal, kVertical };

void PrintTo(Kind kind, std::ostream* os) {
  *os << (kind == Kind::kHorizontal ? "horizontal" : "vertical");
}

std::string KindName(const testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::kHorizontal ? "Horizontal" : "Vertical";
}

class ScrollBarControl : public ControlScreen, public testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    ControlScreen::SetUp();
    Paint(0, 0, 639, 479, kGround);
  }

  bool vertical() const { return GetParam() == Kind::kVertical; }
  // Across the bar: 19 pixels from 200 (horizontal, rows) or 400 (vertical, columns).
  int across_first() const { return vertical() ? 400 : 200; }
  int across_last() const { return across_first() + 18; }
  int across_mid() const { return across_first() + 9; }

  // Screen point of a position along the bar and across it.
  std::pair<int, int> At(int along, int across) const {
    return vertical() ? std::make_pair(across, along) : std::make_pair(along, across);
  }
  int PixelAlong(int along) const {
    const auto [x, y] = At(along, across_mid());
    return Pixel(x, y);
  }

  // Draws the bar, reads its colours and sets up the record as an owner does.
  void Open(double min, double max, int32_t value, int16_t focus = 0, int16_t page_step = 10,
            int16_t line_step = 1) {
    bar_ = ScrollBarRecord{};
    const auto [x1, y1] = At(kStart, across_first());
    const auto [x2, y2] = At(kEnd, across_last());
    bar_.BarLeft = static_cast<int16_t>(x1);
    bar_.BarTop = static_cast<int16_t>(y1);
    bar_.BarRight = static_cast<int16_t>(x2);
    bar_.BarBottom = static_cast<int16_t>(y2);
    int16_t flag = vertical() ? -1 : 0;
    MouseHide();
    DrawScrollBar(bar_.BarLeft, bar_.BarTop, bar_.BarRight, bar_.BarBottom, flag, kHighlight, kFace,
                  kShadow, kTrack);
    MouseShow();
    bar_.ThumbPos = kStart + 16;
    ReadScrollBarColors(bar_, flag);
    bar_.PageStep = page_step;
    bar_.LineStep = line_step;
    bar_.BarValue = value;
    bar_.BarMin = min;
    bar_.BarMax = max;
    bar_.BarScale = static_cast<float>(ScrollScale(kStart, kEnd, min, max));
    bar_.BarStarted = 1;
    bar_.BarFocus = focus;
  }

  // One pass of the owner's loop; returns the button state as the handler left it.
  int16_t Pass(int16_t refresh = 0) {
    int16_t x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    const std::string key = keyboard::KeyText(keyboard::ReadKey());
    if (vertical()) {
      VScrollBarEvent(buttons, x, y, key, bar_, refresh);
    } else {
      HScrollBarEvent(buttons, x, y, key, bar_, refresh);
    }
    EXPECT_EQ(Mouse().hide_counter, 0) << "the cursor is shown again after every drawing";
    return buttons;
  }

  void PressAt(int along, int across) {
    const auto [x, y] = At(along, across);
    MoveMouse(x, y);
    LeftButton(true);
  }
  void MoveAlong(int along) {
    const auto [x, y] = At(along, across_mid());
    MoveMouse(x, y);
  }

  std::string LineBack() const { return vertical() ? "Up" : "Left"; }
  std::string LineOn() const { return vertical() ? "Down" : "Right"; }

  // The thumb is drawn with its first pixel at `pos`: outline, light and shadow bevel, and no
  // thumb outline next to it.
  void ExpectThumbAt(int pos) {
    SCOPED_TRACE(testing::Message() << "thumb at " << pos);
    EXPECT_EQ(PixelAlong(pos), kBlack);
    EXPECT_EQ(PixelAlong(pos + 1), kHighlight);
    EXPECT_EQ(PixelAlong(pos + 14), kShadow);
    EXPECT_EQ(PixelAlong(pos + 15), kShadow);
    EXPECT_EQ(PixelAlong(pos + 16), kBlack);
    if (pos > kStart + 16) {
      EXPECT_EQ(PixelAlong(pos - 1), kTrack);
    }
    if (pos < kEnd - 33) {
      EXPECT_EQ(PixelAlong(pos + 17), kTrack);
    }
  }

  // Pixels of the thumb's face in the shadow colour; -1 when they are not a checkerboard of
  // alternate pixels.
  int FaceDots() {
    int dots = 0;
    int parity = -1;
    for (int a = bar_.ThumbPos + 2; a <= bar_.ThumbPos + 13; ++a) {
      for (int c = across_first() + 2; c <= across_last() - 3; ++c) {
        const auto [x, y] = At(a, c);
        const int colour = Pixel(x, y);
        if (colour == kShadow) {
          ++dots;
          if (parity == -1) parity = (a + c) % 2;
          if ((a + c) % 2 != parity) return -1;
        } else if (colour != kFace) {
          return -1;
        }
      }
    }
    return dots;
  }
  static constexpr int kAllDots = 12 * 14 / 2;

  static void SetRange(int16_t function, int16_t min, int16_t max) {
    int16_t bx = 0;
    MouseCall(function, bx, min, max);
  }

  void ExpectMouseFree() {
    EXPECT_EQ(Mouse().min_x, 0);
    EXPECT_EQ(Mouse().max_x, 639);
    EXPECT_EQ(Mouse().min_y, 0);
    EXPECT_EQ(Mouse().max_y, 479);
  }

  ScrollBarRecord bar_;
};

TEST_P(ScrollBarControl, ThumbFollowsTheValueTheOwnerSets) {
  Open(0, 151, 0);
  EXPECT_FLOAT_EQ(bar_.BarScale, 1.0f);
  Pass();
  EXPECT_EQ(bar_.ThumbPos, 116);
  ExpectThumbAt(116);
  struct Case {
    int32_t set;
    int32_t value;
    int16_t thumb;
  };
  const Case cases[] = {{151, 151, 267}, {50, 50, 166}, {500, 151, 267},
                        {-5, 0, 116},    {75, 75, 191}, {76, 76, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    bar_.BarValue = c.set;
    Pass();
    EXPECT_EQ(bar_.BarValue, c.value);
    EXPECT_EQ(bar_.ThumbPos, c.thumb);
    ExpectThumbAt(c.thumb);
  }
  // The track behind the moves is clean: one thumb outline pair on the whole travel.
  int outlines = 0;
  for (int a = kStart + 16; a <= kEnd - 17; ++a) outlines += PixelAlong(a) == kBlack ? 1 : 0;
  EXPECT_EQ(outlines, 2);
}

TEST_P(ScrollBarControl, KeysStepByLineAndPageAndJumpToTheEnds) {
  struct Case {
    std::string key;
    std::string with;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {LineOn(), "", 53},
      {LineBack(), "", 47},
      {"PgDn", "", 60},
      {"PgUp", "", 40},
      {"Right", "Ctrl", 60},
      {"Left", "Ctrl", 40},
      {"Down", "Ctrl", 60},
      {"Up", "Ctrl", 40},
      {"Home", "", 0},
      {"End", "", 151},
      {vertical() ? "Right" : "Down", "", 50},
      {"Space", "", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with + "+" + c.key);
    Open(0, 151, 50, 0, 10, 3);
    Pass();
    TypeKey(c.key, c.with);
    Pass();
    EXPECT_EQ(bar_.BarValue, c.value);
    EXPECT_EQ(bar_.ThumbPos, 116 + c.value);
    ExpectThumbAt(116 + c.value);
  }
  // Home and End go to the 16-bit limits first, then the value is clamped.
  Open(-40000, 40000, 0);
  TypeKey("End");
  Pass();
  EXPECT_EQ(bar_.BarValue, 32767);
  TypeKey("Home");
  Pass();
  EXPECT_EQ(bar_.BarValue, -32768);
}

TEST_P(ScrollBarControl, HoldingAnArrowStepsEveryPassWithTheMousePinned) {
  struct Case {
    int along;  // where the arrow button is pressed
    int32_t value;
    std::vector<int32_t> values;  // after each pass while held
    int button_first, button_last;
  };
  const Case cases[] = {
      {108, 7, {5, 3, 1, 0, 0}, kStart, kStart + 15},
      {kEnd - 8, 145, {147, 149, 151, 151}, kEnd - 16, kEnd},
      {kEnd - 14, 150, {151, 151}, kEnd - 16, kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.along);
    Open(0, 151, c.value, -1, 10, 2);
    Pass();
    const auto [bx1, by1] = At(c.button_first, across_first());
    const auto [bx2, by2] = At(c.button_last, across_last());
    const auto before = Snapshot(bx1, by1, bx2, by2);
    // The button's inside (its outline lies one pixel in from the bar's across the bar).
    const auto [ix1, iy1] = At(c.button_first + 1, across_first() + 2);
    const auto [ix2, iy2] = At(c.button_last - 1, across_last() - 2);
    const auto arrow = PixelsOf(kBlack, ix1, iy1, ix2, iy2);
    ASSERT_FALSE(arrow.empty());

    PressAt(c.along, across_mid());
    const auto [px, py] = At(c.along, across_mid());
    for (size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(Pass(), 1);
      EXPECT_EQ(bar_.BarValue, c.values[i]) << "pass " << i;
      // The pointer cannot leave the button.
      EXPECT_EQ(Mouse().min_x, px);
      EXPECT_EQ(Mouse().max_x, px);
      EXPECT_EQ(Mouse().min_y, py);
      EXPECT_EQ(Mouse().max_y, py);
      MoveMouse(600, 20);
    }
    int16_t x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    EXPECT_EQ(std::make_pair(int{x}, int{y}), std::make_pair(px, py));
    // Drawn pressed: the arrow moved 2 pixels right and down.
    std::vector<std::pair<int, int>> moved;
    for (const auto& [ax, ay] : arrow) moved.emplace_back(ax + 2, ay + 2);
    EXPECT_EQ(PixelsOf(kBlack, ix1, iy1, ix2, iy2), moved);

    LeftButton(false);
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(bar_.BarValue, c.values.back());
    EXPECT_EQ(Snapshot(bx1, by1, bx2, by2), before);
    ExpectMouseFree();
    Pass();
    EXPECT_EQ(bar_.BarValue, c.values.back());
  }
}

TEST_P(ScrollBarControl, TrackPressPagesUpToTheValueUnderThePointerThenDrags) {
  struct Case {
    int32_t value;
    int along;
    int16_t page_step;
    std::vector<int32_t> values;  // after each paging pass
    int page_pixel;               // a track pixel shown in the page colour while paging
  };
  const Case cases[] = {
      {0, 200, 50, {50, 76}, kEnd - 18},
      {0, 250, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, kEnd - 18},
      {151, 150, 50, {101, 51, 26}, kStart + 16},
      {151, 117, 200, {0}, -1},  // c = -7, clamped to the minimum: no track left to page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.along);
    Open(0, 151, c.value, -1, c.page_step);
    Pass();
    PressAt(c.along, across_mid());
    for (size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(Pass(), 1);
      EXPECT_EQ(bar_.BarValue, c.values[i]) << "pass " << i;
      if (i == 0 && c.page_pixel >= 0) {
        EXPECT_EQ(PixelAlong(c.page_pixel), kShadow);
      }
      ExpectMouseFree();  // a track press does not hold the pointer
    }
    // The thumb has arrived under the pointer: the next pass grabs it and the value stays.
    const int32_t arrived = c.values.back();
    Pass();
    if (c.along > bar_.ThumbPos && c.along < bar_.ThumbPos + 16) {
      EXPECT_EQ(bar_.BarValue, arrived);
      if (c.page_pixel >= 0) {
        EXPECT_EQ(PixelAlong(c.page_pixel), kTrack);
      }
      EXPECT_NE(vertical() ? Mouse().min_y : Mouse().min_x, 0);  // confined to the travel
    }
    LeftButton(false);
    Pass();
    if (c.page_pixel >= 0) {
      EXPECT_EQ(PixelAlong(c.page_pixel), kTrack);
    }
    ExpectMouseFree();
    EXPECT_EQ(bar_.BarValue, arrived);
  }
}

TEST_P(ScrollBarControl, PagingOneWayBlocksTheOtherUntilTheRelease) {
  struct Case {
    int32_t value;
    int first, second;  // the pointer at the press and then, still held, on the thumb's other side
    int32_t paged;      // after the first pass
    int32_t after;      // after a new press at `second`
  };
  // Thumb at 116 + value; page step 10.
  const Case cases[] = {{0, 250, 120, 10, 0}, {100, 150, 250, 90, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Open(0, 151, c.value, 0, 10);
    Pass();
    PressAt(c.first, across_mid());
    Pass();
    EXPECT_EQ(bar_.BarValue, c.paged);
    MoveAlong(c.second);
    Pass();
    Pass();
    EXPECT_EQ(bar_.BarValue, c.paged);
    LeftButton(false);
    Pass();
    PressAt(c.second, across_mid());
    Pass();
    EXPECT_EQ(bar_.BarValue, c.after);
    LeftButton(false);
    Pass();
  }
}

TEST_P(ScrollBarControl, DraggedThumbFollowsThePointerWithinItsTravel) {
  Open(0, 302, 0);  // 2 value units per pixel
  Pass();
  PressAt(124, across_mid());  // 8 pixels into the thumb at 116
  Pass();
  const int16_t lo = vertical() ? Mouse().min_y : Mouse().min_x;
  const int16_t hi = vertical() ? Mouse().max_y : Mouse().max_x;
  EXPECT_EQ(lo, kStart + 8 + 16);
  EXPECT_EQ(hi, kEnd + 8 - 33);
  const int16_t fixed = vertical() ? Mouse().min_x : Mouse().min_y;
  EXPECT_EQ(fixed, vertical() ? Mouse().max_x : Mouse().max_y);
  struct Step {
    int along;
    int16_t thumb;
    int32_t value;
  };
  const Step steps[] = {{200, 192, 152}, {900, 267, 302}, {0, 116, 0}, {161, 153, 74}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.along);
    MoveAlong(s.along);
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(bar_.ThumbPos, s.thumb);
    EXPECT_EQ(bar_.BarValue, s.value);
    ExpectThumbAt(s.thumb);
  }
  LeftButton(false);
  Pass();
  ExpectMouseFree();
  Pass();
  EXPECT_EQ(bar_.ThumbPos, 153);
  EXPECT_EQ(bar_.BarValue, 74);
}

TEST_P(ScrollBarControl, DraggedThumbStaysWhereDraggedAndSnapsToItsValueAfterTheRelease) {
  Open(0, 100, 0);  // 100 / 151 value units per pixel
  Pass();
  PressAt(124, across_mid());
  Pass();
  MoveAlong(125);
  Pass();
  EXPECT_EQ(bar_.ThumbPos, 117);
  EXPECT_EQ(bar_.BarValue, 1);
  ExpectThumbAt(117);
  LeftButton(false);
  Pass();
  EXPECT_EQ(bar_.ThumbPos, 117);
  Pass();
  EXPECT_EQ(bar_.ThumbPos, 118);  // where value 1 puts it: 1 / (100 / 151) + 116 = 117.51
  ExpectThumbAt(118);
}

TEST_P(ScrollBarControl, GrabbingTheThumbTakesTheValueItsPositionGives) {
  Open(0, 1000, 300);
  Pass();
  EXPECT_EQ(bar_.ThumbPos, 161);  // 300 / (1000 / 151) + 116 = 161.3
  PressAt(170, across_mid());
  Pass();
  EXPECT_EQ(bar_.BarValue, 298);  // (161 - 116) * 6.6225...
  EXPECT_EQ(bar_.ThumbPos, 161);
}

TEST_P(ScrollBarControl, PressesOnEdgesOfThumbAndEndButton) {
  struct Case {
    int along;
    int across;  // offset from the bar's first pixel across
    std::string key;
    int32_t value;  // after one pass, from 50 with the thumb at 166
    bool held;      // the bar took the press: its release frees the pointer
  };
  const std::vector<Case> cases = {
      {166, 9, "", 50, false},         // the thumb's first pixel
      {182, 9, "", 50, false},         // its last pixel
      {284, 9, "", 60, true},          // end button's first two pixels page
      {285, 9, "", 60, true},          //
      {286, 9, "", 51, true},          // the arrow proper
      {115, 9, "", 49, true},          // the start button's last pixel
      {116, 9, "", 40, true},          // the track just after it
      {200, 0, "", 50, false},         // the outline across the bar
      {200, 18, LineOn(), 51, false},  // keys still work there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.along << "/" << c.across);
    Open(0, 151, 50, 0, 10, 1);
    Pass();
    ASSERT_EQ(bar_.ThumbPos, 166);
    PressAt(c.along, across_first() + c.across);
    if (!c.key.empty()) TypeKey(c.key);
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(bar_.BarValue, c.value);
    // Someone narrows the pointer's range; only the release of a press the bar took frees it.
    LeftButton(false);
    SetRange(7, 10, 20);
    Pass();
    if (c.held) {
      ExpectMouseFree();
    } else {
      EXPECT_EQ(Mouse().min_x, 10);
      EXPECT_EQ(Mouse().max_x, 20);
    }
    SetRange(7, 0, 639);
  }
}

TEST_P(ScrollBarControl, PressOutsideIsHandedBackAndRightButtonOnlyLetsKeysWork) {
  Open(0, 151, 50, -1);
  Pass();
  EXPECT_EQ(FaceDots(), kAllDots);
  const auto [ox, oy] = At(kEnd + 1, across_mid());
  MoveMouse(ox, oy);
  LeftButton(true);
  EXPECT_EQ(Pass(), kPressNotForBar);
  EXPECT_EQ(bar_.BarValue, 50);
  EXPECT_EQ(bar_.ThumbPos, 166);
  EXPECT_EQ(FaceDots(), 0);
  LeftButton(false);
  Pass();

  PressAt(250, across_mid());
  TypeKey(LineOn());
  RightButton(true);
  EXPECT_EQ(Pass(), 3);  // both buttons: neither a press nor a release
  EXPECT_EQ(bar_.BarValue, 51);
  LeftButton(false);
  TypeKey(LineOn());
  EXPECT_EQ(Pass(), 2);
  EXPECT_EQ(bar_.BarValue, 52);
  ExpectMouseFree();
}

TEST_P(ScrollBarControl, FocusPatternBlinksEveryTenTicksWhileNoButtonIsDown) {
  Open(0, 151, 50, -1);
  const int32_t t0 = AlignToTick();
  Pass();
  EXPECT_EQ(bar_.BarStarted, 3);
  EXPECT_EQ(FaceDots(), kAllDots);  // at once on taking the focus
  RunUntilTick(t0 + 9);
  Pass();
  EXPECT_EQ(FaceDots(), kAllDots);
  RunUntilTick(t0 + 10);
  Pass();
  EXPECT_EQ(FaceDots(), 0);
  RunUntilTick(t0 + 20);
  Pass();
  EXPECT_EQ(FaceDots(), kAllDots);

  // Held on the thumb: no blinking however long.
  PressAt(174, across_mid());
  Pass();
  RunUntilTick(t0 + 45);
  Pass();
  EXPECT_EQ(FaceDots(), kAllDots);
  LeftButton(false);
  Pass();  // the release pass itself draws no pattern
  EXPECT_EQ(FaceDots(), kAllDots);
  Pass();  // the release made the next step due at once
  EXPECT_EQ(FaceDots(), 0);
  RunUntilTick(t0 + 60);
  Pass();
  ASSERT_EQ(FaceDots(), kAllDots);

  // A press and release on the thumb, or a thumb move, makes the next blink step due at once.
  PressAt(174, across_mid());
  Pass();
  LeftButton(false);
  Pass();
  Pass();
  EXPECT_EQ(FaceDots(), 0);  // the step due at t0 + 70 came early
  RunUntilTick(t0 + 70);
  Pass();
  ASSERT_EQ(FaceDots(), kAllDots);
  TypeKey(LineOn());
  Pass();  // the thumb moves (drawn plain) and the step falls due in the same pass
  EXPECT_EQ(bar_.BarValue, 51);
  EXPECT_EQ(FaceDots(), 0);
  RunUntilTick(t0 + 80);
  Pass();
  EXPECT_EQ(FaceDots(), kAllDots);

  // The refresh call ends the focus: the pattern goes, and so does a page highlight.
  Pass(-1);
  EXPECT_EQ(FaceDots(), 0);
  PressAt(250, across_mid());
  Pass();
  ASSERT_EQ(PixelAlong(kEnd - 18), kShadow);
  Pass(-1);
  EXPECT_EQ(PixelAlong(kEnd - 18), kTrack);
}

TEST_P(ScrollBarControl, BarWithoutFocusNeverBlinks) {
  Open(0, 151, 50, 0);
  const int32_t t0 = AlignToTick();
  for (int32_t t = t0; t < t0 + 40; t += 5) {
    RunUntilTick(t);
    Pass();
    EXPECT_EQ(FaceDots(), 0);
  }
}

TEST_P(ScrollBarControl, ColoursComeFromTheScreen) {
  struct Case {
    int16_t page_element;
    int page;
  };
  const Case cases[] = {{0, kShadow}, {-3, kShadow}, {5, 5}, {15, 15}, {16, kTrack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_element);
    Open(0, 151, 0);
    SharedState.FormConfig(CfgPageColor) = c.page_element;
    scrollb_internal::ResetScrollBarModule();
    ReadScrollBarColors(bar_, vertical() ? -1 : 0);
    const ScrollBarColorSet& set = ScrollBarColors();
    EXPECT_EQ(set.face, kFace);
    EXPECT_EQ(set.highlight, kHighlight);
    EXPECT_EQ(set.shadow, kShadow);
    EXPECT_EQ(set.track, kTrack);
    EXPECT_EQ(set.page, c.page);
  }
  // The track is read on the side of the thumb that has track.
  SharedState.FormConfig(CfgPageColor) = 0;
  const auto n = vertical() ? bar_.BarLeft + 9 : bar_.BarTop + 6;
  const auto [sx, sy] = At(kStart + 16, n);
  const auto [ex, ey] = At(kEnd - 17, n);
  Paint(sx, sy, sx, sy, 10);
  Paint(ex, ey, ex, ey, 11);
  bar_.ThumbPos = 116;
  ReadScrollBarColors(bar_, vertical() ? 1 : 0);
  EXPECT_EQ(ScrollBarColors().track, 11);
  bar_.ThumbPos = 117;
  ReadScrollBarColors(bar_, vertical() ? 1 : 0);
  EXPECT_EQ(ScrollBarColors().track, 10);
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, ScrollBarControl,
                         testing::Values(Kind::kHorizontal, Kind::kVertical), KindName);

TEST(ScrollScale, IsTheRangePerPixelOfTravel) {
  EXPECT_DOUBLE_EQ(ScrollScale(100, 300, 0, 151), 1.0);
  EXPECT_DOUBLE_EQ(ScrollScale(100, 300, -151, 151), 2.0);
  EXPECT_DOUBLE_EQ(ScrollScale(0, 199, 1, 40), 0.26);
  EXPECT_DOUBLE_EQ(ScrollScale(10, 59, 0, 100), 0.0);  // no travel
}

}  // namespace
}  // namespace zrv::forms::test
