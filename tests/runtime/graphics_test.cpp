#include "platform/runtime/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/bios/default_dac.h"
#include "platform/runtime/text.h"
#include "platform/vga/vga.h"
#include "support/test_machine.h"

namespace zrv::rt {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

float F(int v) {
  return static_cast<float>(v);
}

// A machine in 640 x 480 with a black screen.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { Screen(12); }

  // Every pixel of the screen whose colour is not 0.
  static PixelSet Lit() {
    PixelSet lit;
    const machine::VgaState& v = machine::M().vga;
    for (int offset = 0; offset < 80 * 480; ++offset) {
      if ((v.planes[0][offset] | v.planes[1][offset] | v.planes[2][offset] | v.planes[3][offset]) ==
          0) {
        continue;
      }
      for (int bit = 0; bit < 8; ++bit) {
        const int x = (offset % 80) * 8 + bit;
        const int y = offset / 80;
        if (vga::PixelColour(x, y) != 0) lit.insert({x, y});
      }
    }
    return lit;
  }

  static PixelSet Rectangle(int x1, int y1, int x2, int y2) {
    PixelSet r;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) r.insert({x, y});
    }
    return r;
  }

  static void Blank() { Cls(ClsKind::kScreen); }

  test::TestMachine tm_;
};

TEST_F(Graphics, LinePixelSets) {
  struct Case {
    int x1, y1, x2, y2;
    PixelSet pixels;
  };
  const Case cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // a tie steps diagonally
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // stepped from the first end
      {5, 5, 5, 5, {{5, 5}}},
      {10, 0, 3, 0, Rectangle(3, 0, 10, 0)},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {7, 9, 7, 4, Rectangle(7, 4, 7, 9)},
  };
  for (const Case& c : cases) {
    Blank();
    Line(static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
         static_cast<float>(c.y2), 12);
    EXPECT_EQ(Lit(), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graphics, LineStylesStartAtBit15AndLeaveZeroBitsAlone) {
  Line(0, 0, 31, 0, 15, BoxKind::kNone, 0x5555);
  const PixelSet odd = Lit();
  Blank();
  Line(0, 0, 31, 0, 15, BoxKind::kNone, 0xAAAA);
  const PixelSet even = Lit();
  EXPECT_EQ(odd.size(), 16u);
  EXPECT_EQ(even.size(), 16u);
  EXPECT_TRUE(even.count({0, 0}) == 1 && odd.count({1, 0}) == 1);
  PixelSet both = odd;
  both.insert(even.begin(), even.end());
  EXPECT_EQ(both, Rectangle(0, 0, 31, 0));

  // A dashed line over a solid one: the zero bits keep the solid colour (a dashed route).
  Blank();
  Line(0, 5, 15, 5, 15);
  Line(0, 5, 15, 5, 0, BoxKind::kNone, 0x0F0F);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(vga::PixelColour(x, 5), (x / 4) % 2 == 0 ? 15 : 0) << x;

  // The pattern restarts with every statement, also when the line starts at the last point.
  Blank();
  PSet(0, 9, 0);
  LineTo(2, 9, 14, BoxKind::kNone, 0x8000);
  LineTo(4, 9, 14, BoxKind::kNone, 0x8000);
  EXPECT_EQ(Lit(), (PixelSet{{0, 9}, {2, 9}}));

  // Style 0 draws solid.
  Blank();
  Line(0, 0, 9, 0, 3, BoxKind::kNone, 0);
  EXPECT_EQ(Lit(), Rectangle(0, 0, 9, 0));
}

TEST_F(Graphics, BoxesOutlineAndFill) {
  struct Case {
    BoxKind kind;
    int x1, y1, x2, y2;
    PixelSet pixels;
  };
  PixelSet outline = Rectangle(2, 2, 6, 5);
  for (const auto& inner : Rectangle(3, 3, 5, 4)) outline.erase(inner);
  const Case cases[] = {
      {BoxKind::kBox, 2, 2, 6, 5, outline},
      {BoxKind::kBox, 6, 5, 2, 2, outline},
      {BoxKind::kFilled, 6, 2, 2, 5, Rectangle(2, 2, 6, 5)},
      {BoxKind::kBox, 4, 4, 4, 4, {{4, 4}}},
      {BoxKind::kFilled, 9, 1, 30, 1, Rectangle(9, 1, 30, 1)},
  };
  for (const Case& c : cases) {
    Blank();
    Line(static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
         static_cast<float>(c.y2), 9, c.kind);
    EXPECT_EQ(Lit(), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
  // A styled box runs its pattern on from edge to edge: every other one of its 14 pixels.
  Blank();
  Line(2, 2, 6, 5, 9, BoxKind::kBox, 0xAAAA);
  EXPECT_EQ(Lit().size(), 7u);
}

TEST_F(Graphics, EveryStatementClipsToTheViewport) {
  View(10, 10, 20, 20);
  const PixelSet inside = Rectangle(10, 10, 20, 20);
  // Coordinates count from the viewport's corner; nothing lands outside it.
  Line(0, 0, 100, 100, 9, BoxKind::kFilled);
  EXPECT_EQ(Lit(), inside);
  Blank();
  Line(-50, 5, 50, 5, 9);
  EXPECT_EQ(Lit(), Rectangle(10, 15, 20, 15));
  Blank();
  Line(-3, -3, 13, 13, 9, BoxKind::kBox);
  EXPECT_TRUE(Lit().empty());
  Circle(5, 5, 8, 9);
  for (const auto& p : Lit()) EXPECT_EQ(inside.count(p), 1u);
  Blank();
  PSet(-1, 0, 9);
  PSet(11, 0, 9);
  EXPECT_TRUE(Lit().empty());
  EXPECT_EQ(Point(-1, 0), -1);
  EXPECT_EQ(Point(0, 11), -1);
  EXPECT_EQ(Point(0, 0), 0);
  // A line with a far end keeps its slope inside the clip.
  ViewOff();
  Blank();
  View(0, 0, 40, 40);
  Line(0, 0, 20, 10, 9);
  const PixelSet short_line = Lit();
  Blank();
  Line(0, 0, 2000000, 1000000, 9);
  PixelSet long_part;
  for (const auto& p : Lit()) {
    if (p.first <= 20) long_part.insert(p);
  }
  EXPECT_EQ(long_part, short_line);
  Blank();
  Line(-1e30f, 7, 1e30f, 7, 9);
  EXPECT_EQ(Lit(), Rectangle(0, 7, 40, 7));
}

float RoundHalfEven(float v) {
  return std::nearbyint(v);
}

TEST_F(Graphics, PsetPmapAndPointAgreeOnRounding) {
  // Half a pixel per world unit: every odd world coordinate is a tie.
  WindowScreen(0, 0, 1236, 730);
  View(11, 76, 629, 441);
  struct Tie {
    float world;
    float pixel;
  };
  for (const Tie& t : {Tie{1, 0}, Tie{3, 2}, Tie{5, 2}, Tie{7, 4}, Tie{9, 4}, Tie{1235, 618}}) {
    EXPECT_EQ(PMap(t.world, 0), t.pixel) << t.world;
    EXPECT_EQ(PMap(t.world, 1), t.pixel) << t.world;
  }
  // Many points, ties and non-ties: PSET lights the pixel PMAP names, POINT reads it there, and
  // PMAP back and forth returns a world point of the same pixel.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % 24720) / 20.0f;
  };
  for (int i = 0; i < 3000; ++i) {
    const float wx = i < 1236 ? static_cast<float>(i) : next() + 0.5f;
    const float wy = i < 730 ? static_cast<float>(i) : std::fmod(next(), 730.0f);
    const float px = PMap(wx, 0);
    const float py = PMap(wy, 1);
    ASSERT_EQ(px, RoundHalfEven(wx * 618.0f / 1236.0f)) << wx;
    ASSERT_EQ(py, RoundHalfEven(wy * 365.0f / 730.0f)) << wy;
    const int sx = 11 + static_cast<int>(px);
    const int sy = 76 + static_cast<int>(py);
    PSet(wx, wy, 9);
    ASSERT_EQ(vga::PixelColour(sx, sy), 9) << wx << "," << wy;
    ASSERT_EQ(Point(wx, wy), 9);
    ASSERT_EQ(PMap(PMap(px, 2), 0), px);
    ASSERT_EQ(PMap(PMap(py, 3), 1), py);
    PSet(wx, wy, 0);
  }
  EXPECT_TRUE(Lit().empty());
}

TEST_F(Graphics, CartesianWindowPutsYUp) {
  Window(0, 0, 100, 50);
  View(0, 0, 100, 50);
  EXPECT_EQ(PMap(0, 1), 50);
  EXPECT_EQ(PMap(50, 1), 0);
  EXPECT_EQ(PMap(50, 3), 0);
  PSet(10, 40, 5);
  EXPECT_EQ(vga::PixelColour(10, 10), 5);
  WindowOff();
  EXPECT_EQ(PMap(7, 1), 7);
}

TEST_F(Graphics, WindowStaysWhenTheViewportChanges) {
  WindowScreen(0, 0, 100, 100);
  View(0, 0, 100, 100);
  EXPECT_EQ(PMap(50, 0), 50);
  View(0, 0, 200, 200);
  EXPECT_EQ(PMap(50, 0), 100);
  PSet(50, 25, 3);
  EXPECT_EQ(vga::PixelColour(100, 50), 3);
  // And a hand-over keeps both.
  tm_.Restart("NEXT");
  EXPECT_EQ(PMap(50, 0), 100);
  EXPECT_EQ(Point(50, 25), 3);
}

TEST_F(Graphics, PaintFillsClosedOutlinesAndFloodsLeakyOnes) {
  View(5, 5, 100, 100);
  const PixelSet viewport = Rectangle(5, 5, 100, 100);
  // Coordinates below are viewport-relative: the box's screen corners are (15,15)-(35,35).
  Line(10, 10, 30, 30, 10, BoxKind::kBox);
  Paint(20, 20, 2, 10);
  for (const auto& p : Rectangle(16, 16, 34, 34)) ASSERT_EQ(vga::PixelColour(p.first, p.second), 2);
  EXPECT_EQ(vga::PixelColour(14, 20), 0);
  EXPECT_EQ(vga::PixelColour(36, 20), 0);
  EXPECT_EQ(Lit(), Rectangle(15, 15, 35, 35));

  // One missing pixel in the outline: everything reachable in the viewport is painted.
  Blank();
  Line(10, 10, 30, 30, 10, BoxKind::kBox);
  PSet(30, 20, 0);
  Paint(20, 20, 2, 10);
  EXPECT_EQ(Lit(), viewport);
  EXPECT_EQ(vga::PixelColour(4, 4), 0);
  EXPECT_EQ(vga::PixelColour(101, 50), 0);

  // A diamond joined only diagonally holds a 4-connected fill.
  Blank();
  PSet(20, 10, 10);
  LineTo(30, 20, 10);
  LineTo(20, 30, 10);
  LineTo(10, 20, 10);
  LineTo(20, 10, 10);
  Paint(20, 20, 4, 10);
  EXPECT_EQ(Point(20, 20), 4);
  EXPECT_EQ(Point(20, 8), 0);
  EXPECT_EQ(Point(9, 20), 0);
  EXPECT_EQ(Point(16, 13), 0);  // outside, next to the upper left edge

  // The region is the pixels not of the border colour: pixels already of the paint colour are
  // part of it, so a line of that colour does not stop the fill.
  Blank();
  Line(10, 10, 30, 30, 10, BoxKind::kBox);
  Line(20, 11, 20, 29, 2);
  Paint(15, 20, 2, 10);
  EXPECT_EQ(Point(25, 20), 2);

  // Nothing happens from a border pixel or from outside the viewport.
  Blank();
  Line(10, 10, 30, 30, 10, BoxKind::kBox);
  Paint(10, 20, 2, 10);
  Paint(-2, 20, 2, 10);
  Paint(200, 20, 2, 10);
  PixelSet outline = Rectangle(15, 15, 35, 35);
  for (const auto& inner : Rectangle(16, 16, 34, 34)) outline.erase(inner);
  EXPECT_EQ(Lit(), outline);
}

TEST_F(Graphics, PaintOfTheWholeMapViewport) {
  WindowScreen(0, 0, 618, 365);
  View(11, 76, 629, 441);
  Line(100, 100, 300, 200, 10);  // colour 10 is not the border here: painted over
  Paint(309, 183, 2, 2);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 11 && x <= 629 && y >= 76 && y <= 441;
      ASSERT_EQ(vga::PixelColour(x, y), inside ? 2 : 0) << x << "," << y;
    }
  }
}

TEST_F(Graphics, SmallCirclesAreClosedAroundTheirCentre) {
  // Half a pixel per world unit, as in the zoomed map: radii 2, 5 and 6 give 1, 2 and 3 pixels.
  WindowScreen(0, 0, 1236, 730);
  View(11, 76, 629, 441);
  struct Case {
    float radius;
    int pixels;
  };
  for (const Case c : {Case{2, 1}, Case{5, 2}, Case{6, 3}}) {
    Blank();
    Circle(400, 300, c.radius, 4);
    const int cx = 11 + 200;
    const int cy = 76 + 150;
    EXPECT_EQ(vga::PixelColour(cx, cy), 0) << c.radius;
    EXPECT_EQ(vga::PixelColour(cx + c.pixels, cy), 4);
    EXPECT_EQ(vga::PixelColour(cx, cy - c.pixels), 4);
    // The marker: the circle, a black centre, a fill up to the circle's colour.
    PSet(400, 300, 0);
    Paint(400, 300, 4, 4);
    EXPECT_EQ(vga::PixelColour(cx, cy), 4);
    for (const auto& p : Lit()) {
      ASSERT_LE(std::abs(p.first - cx), c.pixels) << c.radius;
      ASSERT_LE(std::abs(p.second - cy), c.pixels) << c.radius;
    }
  }
  Blank();
  Circle(400, 300, 5, 4);
  const int cx = 211;
  const int cy = 226;
  PixelSet ring;
  for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 1}, {2, 0}}) {
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) {
        ring.insert({cx + sx * dx, cy + sy * dy});
        ring.insert({cx + sy * dy, cy + sx * dx});
      }
    }
  }
  EXPECT_EQ(Lit(), ring);
  Blank();
  Circle(400, 300, 0.5f, 4);
  EXPECT_EQ(Lit(), (PixelSet{{cx, cy}}));
}

TEST_F(Graphics, GetAndPutRoundTrip) {
  for (int y = 20; y < 25; ++y) {
    for (int x = 3; x < 16; ++x) {
      PSet(static_cast<float>(x), static_cast<float>(y), static_cast<int16_t>((x * 3 + y) & 15));
    }
  }
  std::vector<int16_t> image(ImageBytes(13, 5) / 2);
  ASSERT_EQ(image.size(), 22u);
  ASSERT_TRUE(Get(3, 20, 15, 24, image));
  EXPECT_EQ(image[0], 13);
  EXPECT_EQ(image[1], 5);
  ASSERT_TRUE(Put(101, 50, image, PutAction::kPset));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x)
      ASSERT_EQ(Point(F(101 + x), F(50 + y)), Point(F(3 + x), F(20 + y)));
    EXPECT_EQ(Point(114, F(50 + y)), 0);  // the padding bits are not drawn
  }
  // XOR twice gives the screen back.
  const machine::VgaState& v = machine::M().vga;
  std::vector<uint8_t> before(sizeof v.planes);
  std::memcpy(before.data(), v.planes, sizeof v.planes);
  ASSERT_TRUE(Put(50, 30, image, PutAction::kXor));
  EXPECT_NE(Point(50, 30), 0);
  ASSERT_TRUE(Put(50, 30, image, PutAction::kXor));
  EXPECT_EQ(0, std::memcmp(before.data(), v.planes, sizeof v.planes));
  // An array too small for the rectangle is refused and left alone.
  std::vector<int16_t> small(21, 7);
  EXPECT_FALSE(Get(3, 20, 15, 24, small));
  EXPECT_EQ(small[0], 7);
}

TEST_F(Graphics, ImageLayoutIsPlaneRowsOfWholeBytes) {
  // Two pixels of colour 5 (planes 0 and 2) and 10 (planes 1 and 3) at x 8 and 9.
  PSet(8, 0, 5);
  PSet(9, 0, 10);
  std::vector<int16_t> image(ImageBytes(2, 1) / 2);
  ASSERT_TRUE(Get(8, 0, 9, 0, image));
  const std::vector<int16_t> expected = {2, 1, 0x4080, 0x4080};
  EXPECT_EQ(image, expected);
  // A hand-made 3 x 2 image of colour 15 in its first row, the byte bits beyond 3 set too.
  const std::vector<int16_t> glyph = {
      3, 2, static_cast<int16_t>(0xFFFF), static_cast<int16_t>(0xFFFF), 0, 0};
  Blank();
  ASSERT_TRUE(Put(0, 0, glyph, PutAction::kPset));
  EXPECT_EQ(Lit(), Rectangle(0, 0, 2, 0));
  EXPECT_FALSE(Put(0, 0, std::vector<int16_t>{3, 3, 0, 0, 0, 0}));
}

TEST_F(Graphics, PutActionsAndClipping) {
  struct Case {
    PutAction action;
    int result;
  };
  // Screen colour 12 (1100b) under an image of colour 10 (1010b: plane bytes 00h, 80h, 00h, 80h).
  const std::vector<int16_t> ten = {1, 1, static_cast<int16_t>(0x8000),
                                    static_cast<int16_t>(0x8000)};
  for (const Case c :
       {Case{PutAction::kPset, 10}, Case{PutAction::kPreset, 5}, Case{PutAction::kAnd, 8},
        Case{PutAction::kOr, 14}, Case{PutAction::kXor, 6}}) {
    PSet(40, 40, 12);
    ASSERT_TRUE(Put(40, 40, ten, c.action));
    EXPECT_EQ(Point(40, 40), c.result) << static_cast<int>(c.action);
  }
  // A PUT across the viewport's edge draws only the inside part.
  Blank();
  View(10, 10, 20, 20);
  std::vector<int16_t> block(ImageBytes(4, 4) / 2, static_cast<int16_t>(0xFFFF));
  block[0] = 4;
  block[1] = 4;
  ASSERT_TRUE(Put(8, 8, block, PutAction::kPset));
  EXPECT_EQ(Lit(), Rectangle(18, 18, 20, 20));
}

TEST_F(Graphics, LastPointAfterEachStatement) {
  WindowScreen(0, 0, 1236, 730);
  View(11, 76, 629, 441);
  struct Step {
    void (*statement)();
    float x, y;
  };
  const Step steps[] = {
      {[] { PSet(3, 4); }, 3, 4},
      {[] { Line(1, 2, 7, 8); }, 7, 8},
      {[] { LineTo(9, 1); }, 9, 1},
      {[] { Line(20, 30, 10, 5, kDefaultColour, BoxKind::kBox); }, 10, 5},
      {[] { Circle(50, 60, 5); }, 50, 60},
      {[] { Paint(20, 21, 2, 2); }, 20, 21},
      {[] {
         std::vector<int16_t> image(64);
         Get(0, 0, 4, 4, image);
         Put(100, 100, image);
       },
       20, 21},
      {[] { PReset(11, 13); }, 11, 13},
  };
  for (const Step& s : steps) {
    s.statement();
    EXPECT_EQ(Point(2), s.x);
    EXPECT_EQ(Point(3), s.y);
  }
  EXPECT_EQ(Point(0), PMap(11, 0));
  EXPECT_EQ(Point(1), PMap(13, 1));
  // LINE -( ) starts at the last point.
  WindowOff();
  ViewOff();
  Blank();
  PSet(10, 10, 0);
  LineTo(14, 10, 9);
  EXPECT_EQ(Lit(), Rectangle(10, 10, 14, 10));
}

TEST_F(Graphics, SameModeScreenKeepsEverything) {
  PSet(5, 5, 9);
  Palette(1, PaletteColour(10, 20, 30));
  WindowScreen(0, 0, 1236, 730);
  View(11, 76, 629, 441);
  Screen(12);
  EXPECT_EQ(vga::PixelColour(5, 5), 9);
  EXPECT_EQ(vga::Dac(machine::M().vga, 1).g, 20);
  EXPECT_EQ(PMap(3, 0), 2);
  // A real change clears the screen, the palette, the window and the viewport.
  Screen(9);
  EXPECT_EQ(vga::GeometryOf(machine::M().vga).height_px, 350);
  EXPECT_EQ(vga::PixelColour(5, 5), 0);
  EXPECT_EQ(vga::Dac(machine::M().vga, 1).g, 0);
  EXPECT_EQ(PMap(3, 0), 3);
  EXPECT_EQ(Point(2), 320);
  EXPECT_EQ(Point(3), 175);
  PSet(600, 349, 4);
  EXPECT_EQ(Point(600, 349), 4);
  EXPECT_EQ(Point(600, 350), -1);
  Screen(0);
  EXPECT_TRUE(vga::GeometryOf(machine::M().vga).text);
  EXPECT_EQ(Point(1, 1), -1);
}

TEST_F(Graphics, PaletteWritesTheDacRegisterTheAttributeShowsThrough) {
  const vga::Rgb brown = vga::Dac(machine::M().vga, 20);
  Palette(6, PaletteColour(0, 0, 42));
  const vga::Rgb six = vga::Dac(machine::M().vga, 20);
  EXPECT_EQ(six.r, 0);
  EXPECT_EQ(six.g, 0);
  EXPECT_EQ(six.b, 42);
  EXPECT_EQ(vga::Dac(machine::M().vga, 6).g, bios::EgaColour(6).g);
  Palette(16, PaletteColour(1, 1, 1));  // no such attribute
  Palette();
  const vga::Rgb back = vga::Dac(machine::M().vga, 20);
  EXPECT_EQ(back.r, brown.r);
  EXPECT_EQ(back.g, brown.g);
  EXPECT_EQ(back.b, brown.b);
}

}  // namespace
}  // namespace zrv::rt
