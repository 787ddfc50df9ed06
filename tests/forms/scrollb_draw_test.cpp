// The scroll-bar drawing primitives on the emulated 640 x 480 screen: arrow shapes, bevel widths
// and colours read back from the planes, pressed and released buttons, whole bars.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr int kGround = 12;  // what lies around the drawing

class ScrollBarDrawing : public ControlScreen {
 protected:
  void SetUp() override {
    ControlScreen::SetUp();
    Paint(0, 0, 639, 479, kGround);
    ScrollBarColors() = {kFace, kHighlight, kShadow, kTrack, 9};
  }
};

// The black pixels across an arrow at each of its 7 steps from the point: (first, last) offset
// across the arrow, relative to the point's coordinate.
std::vector<std::pair<int, int>> ArrowProfile(int x, int y, int direction) {
  std::vector<std::pair<int, int>> out;
  for (int k = 0; k < 9; ++k) {
    int lo = 1000, hi = -1000;
    for (int a = -12; a <= 12; ++a) {
      int px = x, py = y;
      switch (direction) {
        case kArrowLeft:
          px = x + k, py = y + a;
          break;
        case kArrowRight:
          px = x - k, py = y + a;
          break;
        case kArrowUp:
          px = x + a, py = y + k;
          break;
        default:
          px = x + a, py = y - k;
          break;
      }
      if (vga::PixelColour(px, py) == kBlack) {
        lo = std::min(lo, a);
        hi = std::max(hi, a);
      }
    }
    if (hi >= lo) out.emplace_back(lo, hi);
  }
  return out;
}

TEST_F(ScrollBarDrawing, ArrowIsSevenPixelsLongAndWidensWithItsSize) {
  struct Case {
    int16_t size_in;
    int16_t size_out;
    std::vector<std::pair<int, int>> profile;  // from the point: first and last pixel across
  };
  // u = size \ 7 and t = u \ 2: size 5 is raised to 7 (u 1, t 0), 14 gives u 2, t 1.
  const std::vector<Case> cases = {
      {5, 7, {{0, 1}, {-1, 2}, {-2, 3}, {-3, 4}, {-1, 2}, {-1, 2}, {-1, 2}}},
      {8, 8, {{0, 1}, {-1, 2}, {-2, 3}, {-3, 4}, {-1, 2}, {-1, 2}, {-1, 2}}},
      {14, 14, {{0, 1}, {-2, 3}, {-4, 5}, {-6, 7}, {-2, 3}, {-2, 3}, {-2, 3}}},
      {21, 21, {{0, 1}, {-3, 4}, {-6, 7}, {-9, 10}, {-3, 4}, {-3, 4}, {-3, 4}}},
  };
  for (const Case& c : cases) {
    for (int16_t direction : {kArrowLeft, kArrowUp, kArrowRight, kArrowDown}) {
      SCOPED_TRACE(testing::Message() << "size " << c.size_in << " direction " << direction);
      Paint(0, 0, 639, 479, kFace);
      int16_t size = c.size_in;
      DrawArrowGlyph(200, 200, size, direction);
      EXPECT_EQ(size, c.size_out);
      EXPECT_EQ(ArrowProfile(200, 200, direction), c.profile);
      // Nothing behind the point.
      const int bx = direction == kArrowLeft ? 199 : direction == kArrowRight ? 201 : 200;
      const int by = direction == kArrowUp ? 199 : direction == kArrowDown ? 201 : 200;
      EXPECT_EQ(Pixel(bx, by), kFace);
      EXPECT_EQ(PixelsOf(kBlack, 170, 170, 230, 230).size(), [&] {
        size_t n = 0;
        for (const auto& [lo, hi] : c.profile) n += static_cast<size_t>(hi - lo + 1);
        return n;
      }());
    }
  }
}

TEST_F(ScrollBarDrawing, ArrowWithAnUnknownDirectionDrawsNothing) {
  for (int16_t direction : {int16_t{0}, int16_t{5}, int16_t{-1}}) {
    int16_t size = 3;
    DrawArrowGlyph(100, 100, size, direction);
    EXPECT_EQ(size, 7);
  }
  EXPECT_TRUE(PixelsOf(kBlack, 80, 80, 120, 120).empty());
}

TEST_F(ScrollBarDrawing, RaisedBoxBevelWidthsAndColours) {
  struct Case {
    int16_t bevel;
    int highlight_px;  // highlight lines at top and left
    int shadow_px;     // shadow band at bottom and right
  };
  const Case cases[] = {{1, 1, 2}, {2, 2, 2}, {3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bevel);
    Paint(0, 0, 639, 479, kGround);
    DrawRaisedBox(100, 50, 116, 90, c.bevel, kFace, kShadow, kHighlight);
    const std::vector<int> across = Row(70, 99, 117);  // the middle row, one pixel either side
    const std::vector<int> down = Column(108, 49, 91);
    for (const std::vector<int>* run : {&across, &down}) {
      EXPECT_EQ(run->front(), kGround);
      EXPECT_EQ((*run)[1], kBlack);
      EXPECT_EQ(RunLength(*run, kHighlight, 2), c.highlight_px);
      EXPECT_EQ((*run)[2 + static_cast<size_t>(c.highlight_px)], kFace);
      std::vector<int> back(run->rbegin(), run->rend());
      EXPECT_EQ(back.front(), kGround);
      EXPECT_EQ(back[1], kBlack);
      EXPECT_EQ(RunLength(back, kShadow, 2), c.shadow_px);
      EXPECT_EQ(back[2 + static_cast<size_t>(c.shadow_px)], kFace);
    }
  }
  // Bevel 1 on a 17-pixel thumb: the face is its columns 2 to 13.
  Paint(0, 0, 639, 479, kGround);
  DrawRaisedBox(200, 100, 216, 118, 1, kFace, kShadow, kHighlight);
  const std::vector<int> across = Row(110, 200, 216);
  const std::vector<int> expected = {kBlack, kHighlight, kFace,   kFace,   kFace, kFace,
                                     kFace,  kFace,      kFace,   kFace,   kFace, kFace,
                                     kFace,  kFace,      kShadow, kShadow, kBlack};
  EXPECT_EQ(across, expected);
}

// Bands of a horizontal bar's end button along its middle column and its edges.
struct HBands {
  int top_highlight;  // rows of highlight below the top outline
  int bottom_shadow;  // rows of shadow above the bottom outline
};

TEST_F(ScrollBarDrawing, HorizontalButtonBandsFollowItsHeight) {
  struct Case {
    int16_t h;  // y2 - y1
    HBands bands;
  };
  // q = h \ 12, b = q / 2 rounded to even but at least 1; no bands at all up to h = 8.
  const Case cases[] = {{8, {0, 0}},  {9, {1, 1}},  {13, {1, 2}}, {24, {1, 3}},
                        {36, {2, 4}}, {60, {2, 6}}, {84, {4, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    Paint(0, 0, 639, 479, kGround);
    const int x1 = 100, y1 = 100, x2 = 130, y2 = y1 + c.h;
    DrawHScrollButton(x1, y1, x2, static_cast<int16_t>(y2), kButtonRaised);
    const std::vector<int> middle = Column(115, y1, y2);
    EXPECT_EQ(middle.front(), kBlack);
    EXPECT_EQ(middle.back(), kBlack);
    EXPECT_EQ(RunLength(middle, kHighlight, 1), c.bands.top_highlight);
    std::vector<int> up(middle.rbegin(), middle.rend());
    EXPECT_EQ(RunLength(up, kShadow, 1), c.bands.bottom_shadow);
    // Left highlight line, right shadow band 2 wide, both below the top band.
    const int b = std::max(1, c.bands.top_highlight);
    const int mid_y = y1 + b + 1;
    EXPECT_EQ(Row(mid_y, x1, x1 + 2), (std::vector<int>{kBlack, kHighlight, kFace}));
    EXPECT_EQ(Row(mid_y, x2 - 3, x2), (std::vector<int>{kFace, kShadow, kShadow, kBlack}));
  }
}

TEST_F(ScrollBarDrawing, VerticalButtonBandsFollowItsWidth) {
  struct Case {
    int16_t w;  // x2 - x1 + 1
    int left_highlight;
    int right_shadow;
  };
  const Case cases[] = {{8, 0, 0}, {9, 1, 1}, {17, 1, 2}, {24, 1, 3}, {36, 2, 4}, {60, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Paint(0, 0, 639, 479, kGround);
    const int x1 = 100, y1 = 100, x2 = x1 + c.w - 1, y2 = 130;
    DrawVScrollButton(x1, y1, static_cast<int16_t>(x2), y2, kButtonRaised);
    const std::vector<int> middle = Row(115, x1, x2);
    EXPECT_EQ(middle.front(), kBlack);
    EXPECT_EQ(middle.back(), kBlack);
    EXPECT_EQ(RunLength(middle, kHighlight, 1), c.left_highlight);
    std::vector<int> back(middle.rbegin(), middle.rend());
    EXPECT_EQ(RunLength(back, kShadow, 1), c.right_shadow);
    // Top highlight line, bottom shadow band 2 high, whatever the width.
    const int mid_x = x1 + c.w / 2 - 1;
    EXPECT_EQ(Column(mid_x, y1, y1 + 2), (std::vector<int>{kBlack, kHighlight, kFace}));
    EXPECT_EQ(Column(mid_x, y2 - 3, y2), (std::vector<int>{kFace, kShadow, kShadow, kBlack}));
  }
}

// A button with its arrow, as a bar draws it; pressed, its picture moves 2 right and 2 down into
// a sunken bevel, and released it is exactly what it was.
TEST_F(ScrollBarDrawing, PressedButtonShiftsItsPictureAndReleaseRestoresIt) {
  struct Case {
    bool vertical;
    int16_t x1, y1, x2, y2;
    int16_t arrow_x, arrow_y, arrow_size, direction;
  };
  const Case cases[] = {
      {false, 100, 101, 115, 117, 103, 108, 7, kArrowLeft},
      {false, 284, 101, 300, 117, 295, 108, 7, kArrowRight},
      {false, 100, 201, 115, 240, 103, 219, 28, kArrowLeft},
      {true, 401, 100, 417, 115, 408, 104, 8, kArrowUp},
      {true, 401, 284, 417, 300, 408, 295, 8, kArrowDown},
      {true, 451, 100, 490, 120, 469, 104, 30, kArrowUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " vertical " << c.vertical);
    Paint(0, 0, 639, 479, kGround);
    auto draw = c.vertical ? &DrawVScrollButton : &DrawHScrollButton;
    draw(c.x1, c.y1, c.x2, c.y2, kButtonRaised);
    int16_t size = c.arrow_size;
    DrawArrowGlyph(c.arrow_x, c.arrow_y, size, c.direction);
    const auto before = Snapshot(c.x1 - 1, c.y1 - 1, c.x2 + 1, c.y2 + 1);
    const auto arrow = PixelsOf(kBlack, c.x1 + 1, c.y1 + 1, c.x2 - 1, c.y2 - 1);
    ASSERT_FALSE(arrow.empty());

    draw(c.x1, c.y1, c.x2, c.y2, kButtonPressed);
    EXPECT_EQ(Mouse().hide_counter, 0);
    std::vector<std::pair<int, int>> moved;
    for (const auto& [x, y] : arrow) moved.emplace_back(x + 2, y + 2);
    EXPECT_EQ(PixelsOf(kBlack, c.x1 + 1, c.y1 + 1, c.x2 - 1, c.y2 - 1), moved);
    // Sunken: shadow along the top and the left, no highlight left inside.
    EXPECT_EQ(Pixel(c.x1 + 1, (c.y1 + c.y2) / 2), kShadow);
    EXPECT_EQ(Pixel((c.x1 + c.x2) / 2, c.y1 + 1), kShadow);
    EXPECT_TRUE(PixelsOf(kHighlight, c.x1, c.y1, c.x2, c.y2).empty());
    // The outline is not touched.
    EXPECT_EQ(Row(c.y1, c.x1, c.x2), std::vector<int>(static_cast<size_t>(c.x2 - c.x1 + 1), 0));

    draw(c.x1, c.y1, c.x2, c.y2, kButtonReleased);
    EXPECT_EQ(Snapshot(c.x1 - 1, c.y1 - 1, c.x2 + 1, c.y2 + 1), before);
    EXPECT_EQ(Mouse().hide_counter, 0);
  }
}

TEST_F(ScrollBarDrawing, UnknownButtonStateDrawsOnlyTheBevel) {
  Paint(100, 100, 130, 120, kFace);
  DrawHScrollButton(100, 100, 130, 120, 7);
  EXPECT_EQ(Pixel(100, 110), kFace);  // no outline
  EXPECT_EQ(Pixel(101, 110), kHighlight);
  EXPECT_EQ(Pixel(129, 110), kShadow);
  EXPECT_EQ(Pixel(115, 101), kHighlight);
}

TEST_F(ScrollBarDrawing, WholeBarTakesItsColoursAndPlacesTheThumb) {
  struct Case {
    int16_t vertical_in;
    int16_t vertical_out;
    bool vertical;
    bool thumb;
  };
  const Case cases[] = {{-1, -1, true, true},
                        {0, 0, false, true},
                        {10, 0, false, false},
                        {9, -1, true, false},
                        {11, 1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical_in);
    scrollb_internal::ResetScrollBarModule();
    ScrollBarColors().track = 5;
    ScrollBarColors().page = 6;
    Paint(0, 0, 639, 479, kGround);
    int16_t vertical = c.vertical_in;
    const int16_t x1 = 300, y1 = 100, x2 = c.vertical ? 318 : 500, y2 = c.vertical ? 300 : 118;
    DrawScrollBar(x1, y1, x2, y2, vertical, kHighlight, kFace, kShadow, kTrack);
    EXPECT_EQ(vertical, c.vertical_out);
    const ScrollBarColorSet& set = ScrollBarColors();
    EXPECT_EQ(set.face, kFace);
    EXPECT_EQ(set.highlight, kHighlight);
    EXPECT_EQ(set.shadow, kShadow);
    EXPECT_EQ(set.track, 5);
    EXPECT_EQ(set.page, 6);
    // Outline all round.
    EXPECT_EQ(Pixel(x1, y1), kBlack);
    EXPECT_EQ(Pixel(x2, y2), kBlack);
    EXPECT_EQ(Pixel((x1 + x2) / 2, y2), kBlack);
    // Along the bar: start button, track (or thumb then track), end button.
    const std::vector<int> along = c.vertical ? Column(x1 + 9, y1, y2) : Row(y1 + 9, x1, x2);
    const int n = static_cast<int>(along.size());
    if (c.thumb) {
      EXPECT_EQ(along[16], kBlack);  // thumb outline at start + 16 and start + 32
      EXPECT_EQ(along[17], kHighlight);
      EXPECT_EQ(along[18], kFace);
      EXPECT_EQ(along[30], kShadow);
      EXPECT_EQ(along[31], kShadow);
      EXPECT_EQ(along[32], kBlack);
      EXPECT_EQ(along[33], kTrack);
    } else {
      for (int i = 16; i <= n - 18; ++i) EXPECT_EQ(along[static_cast<size_t>(i)], kTrack) << i;
    }
    EXPECT_EQ(along[static_cast<size_t>(n - 18)], kTrack);
    EXPECT_EQ(along[static_cast<size_t>(n - 17)], kBlack);  // end button outline
    EXPECT_EQ(along[15], kBlack);                           // start button outline
    // Arrows: pointing outwards, point 4 pixels (5 from the far end) inside the bar.
    if (c.vertical) {
      EXPECT_EQ(Pixel(x1 + 8, y1 + 4), kBlack);
      EXPECT_EQ(Pixel(x1 + 8, y1 + 3), kFace);
      EXPECT_EQ(Pixel(x1 + 8, y2 - 5), kBlack);
      EXPECT_EQ(Pixel(x1 + 8, y2 - 4), kFace);
      // The bar 19 pixels wide gets the arrow of size 8: 8 pixels at its widest.
      EXPECT_EQ(PixelsOf(kBlack, x1 + 2, y1 + 7, x2 - 2, y1 + 7).size(), 8u);
    } else {
      EXPECT_EQ(Pixel(x1 + 3, y1 + 8), kBlack);
      EXPECT_EQ(Pixel(x1 + 2, y1 + 8), kFace);
      EXPECT_EQ(Pixel(x2 - 5, y1 + 8), kBlack);
      EXPECT_EQ(Pixel(x2 - 4, y1 + 8), kFace);
    }
    EXPECT_EQ(Pixel(x1 - 1, y1 - 1), kGround);
    EXPECT_EQ(Pixel(x2 + 1, y2 + 1), kGround);
  }
}

// A 3-D button of the screen with a 2-pixel light bevel and a mark on its face.
TEST_F(ScrollBarDrawing, PressButton3DReadsItsColoursAndReleaseRaisesItAgain) {
  const int x1 = 200, y1 = 150, x2 = 260, y2 = 180;
  Paint(x1, y1, x2, y2, kBlack);
  Paint(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 2);   // shadow colour 2
  Paint(x1 + 1, y1 + 1, x2 - 3, y2 - 3, 14);  // highlight colour 14
  Paint(x1 + 3, y1 + 3, x2 - 3, y2 - 3, 1);   // face colour 1
  Paint(220, 160, 225, 165, 4);               // the label
  scrollb_internal::ResetScrollBarModule();

  PressButton3D(x1, y1, x2, y2);
  EXPECT_EQ(Mouse().hide_counter, 0);
  const ScrollBarColorSet& c = ScrollBarColors();
  EXPECT_EQ(c.face, 1);
  EXPECT_EQ(c.shadow, 2);
  EXPECT_EQ(c.highlight, 14);
  EXPECT_EQ(PixelsOf(4, x1, y1, x2, y2).front(), std::make_pair(222, 162));
  EXPECT_EQ(PixelsOf(4, x1, y1, x2, y2).back(), std::make_pair(227, 167));
  EXPECT_EQ(Column(230, y1, y1 + 5), (std::vector<int>{kBlack, 2, 1, 1, 1, 1}));
  EXPECT_EQ(Row(170, x1, x1 + 5), (std::vector<int>{kBlack, 2, 1, 1, 1, 1}));
  EXPECT_TRUE(PixelsOf(14, x1, y1, x2, y2).empty());

  ReleaseButton3D(x1, y1, x2, y2);
  EXPECT_EQ(Mouse().hide_counter, 0);
  EXPECT_EQ(PixelsOf(4, x1, y1, x2, y2).front(), std::make_pair(220, 160));
  EXPECT_EQ(PixelsOf(4, x1, y1, x2, y2).back(), std::make_pair(225, 165));
  EXPECT_EQ(Column(230, y1, y1 + 3), (std::vector<int>{kBlack, 14, 14, 1}));
  EXPECT_EQ(Column(230, y2 - 3, y2), (std::vector<int>{1, 2, 2, kBlack}));
  EXPECT_EQ(Row(170, x1, x1 + 3), (std::vector<int>{kBlack, 14, 14, 1}));
  EXPECT_EQ(Row(170, x2 - 3, x2), (std::vector<int>{1, 2, 2, kBlack}));
}

}  // namespace
}  // namespace zrv::forms::test
