// Lines, boxes, pixel reads, rectangle copies and byte recolouring on the emulated VGA in the
// 640 x 480 mode, checked pixel by pixel and against the planes.
#include "support/planar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/machine/hw.h"
#include "platform/vga/vga.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

using Pixel = std::pair<int, int>;  // x, y

constexpr size_t kVisibleBytes = 38400;

void Int10(uint16_t ax) {
  hw::Regs r;
  r.ax = ax;
  hw::Int(0x10, r);
}

// Display-memory writes as the adapter sees them: offset and the bit mask in force.
struct Access {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  int reads = 0;
};
Access g_access;

uint8_t RecordingRead(uint32_t linear) {
  ++g_access.reads;
  return vga::ReadMemory(linear);
}

void RecordingWrite(uint32_t linear, uint8_t value) {
  g_access.writes.emplace_back(static_cast<uint16_t>(linear - 0xA0000), machine::M().vga.gc[8]);
  vga::WriteMemory(linear, value);
}

class PlanarDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    Int10(0x0012);
    ResetVgaRegisters();
  }

  machine::VgaState& Vga() { return tm_.m().vga; }

  // Every byte of the visible page in every plane gets a different-looking value, so that any
  // pixel changed by mistake shows.
  void FillPattern() {
    for (int p = 0; p < 4; ++p) {
      for (size_t i = 0; i < kVisibleBytes; ++i) {
        Vga().planes[p][i] = static_cast<uint8_t>((i * 37 + i / 80 * 11 + p * 89) ^ (i >> 7));
      }
    }
  }

  std::vector<uint8_t> Planes() {
    std::vector<uint8_t> copy(4 * machine::kPlaneBytes);
    std::memcpy(copy.data(), Vga().planes, copy.size());
    return copy;
  }

  void ClearPlanes() { std::memset(Vga().planes, 0, sizeof(Vga().planes)); }

  void RecordAccesses() {
    g_access = Access{};
    hw::SetDisplayMemory(&RecordingRead, &RecordingWrite);
  }

  // Pixels that differ from colour 0 in the given rectangle.
  static std::set<Pixel> LitPixels(int x1, int y1, int x2, int y2) {
    std::set<Pixel> lit;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (vga::PixelColour(x, y) != 0) lit.insert({x, y});
      }
    }
    return lit;
  }

  test::TestMachine tm_;
};

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  std::set<Pixel> pixels;
};

std::set<Pixel> PixelRun(int x1, int x2, int y) {
  std::set<Pixel> run;
  for (int x = x1; x <= x2; ++x) run.insert({x, y});
  return run;
}

const std::vector<LineCase>& LineCases() {
  static const std::vector<LineCase> cases = {
      {"SinglePixel", 5, 5, 5, 5, {{5, 5}}},
      {"RightToLeftHorizontal", 10, 0, 3, 0, PixelRun(3, 10, 0)},
      {"TwoWholeBytes", 0, 0, 15, 0, PixelRun(0, 15, 0)},
      {"InsideOneByte", 17, 9, 21, 9, PixelRun(17, 21, 9)},
      {"ManyBytes", 629, 441, 11, 441, PixelRun(11, 629, 441)},
      {"FourByTwo", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      // The same line drawn from the other end: it starts at (x1, y1), so the ties fall the
      // other way.
      {"FourByTwoBackwards", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {"FortyFiveDown", 2, 3, 7, 8, {{2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
      {"FortyFiveUpLeft", 20, 20, 17, 17, {{20, 20}, {19, 19}, {18, 18}, {17, 17}}},
      {"FortyFiveUpRight", 6, 9, 9, 6, {{6, 9}, {7, 8}, {8, 7}, {9, 6}}},
      {"YMajor", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"YMajorUpLeft", 30, 14, 28, 10, {{30, 14}, {29, 13}, {29, 12}, {28, 11}, {28, 10}}},
      {"VerticalUp", 7, 10, 7, 4, {{7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}, {7, 10}}},
      {"XMajorAcrossBytes",
       5,
       1,
       14,
       3,
       {{5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 3}, {13, 3}, {14, 3}}},
  };
  return cases;
}

// Each line sets exactly its pixels, and every display byte it touches is read and written once
// with the gathered mask of its pixels.
TEST_F(PlanarDrawing, LinesSetTheirPixelsWritingEachByteOnce) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    ClearPlanes();
    RecordAccesses();
    DrawLine(c.x1, c.y1, c.x2, c.y2, 0x0009);
    EXPECT_EQ(LitPixels(0, 0, 639, 479), c.pixels);
    for (const Pixel& p : c.pixels) EXPECT_EQ(vga::PixelColour(p.first, p.second), 9);

    std::map<uint16_t, uint8_t> expected;
    for (const Pixel& p : c.pixels) {
      uint8_t mask = 0;
      const uint16_t offset =
          PixelAddress(static_cast<int16_t>(p.first), static_cast<int16_t>(p.second), mask);
      expected[offset] = static_cast<uint8_t>(expected[offset] | mask);
    }
    std::map<uint16_t, uint8_t> written;
    for (const auto& [offset, mask] : g_access.writes) {
      EXPECT_EQ(written.count(offset), 0u) << "byte " << offset << " written twice";
      written[offset] = mask;
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(g_access.reads, static_cast<int>(expected.size()));
  }
}

TEST_F(PlanarDrawing, TwoWholeBytesAreWrittenWithFullMasks) {
  RecordAccesses();
  DrawLine(0, 0, 15, 0, 0x000F);
  const std::vector<std::pair<uint16_t, uint8_t>> expected = {{0, 0xFF}, {1, 0xFF}};
  EXPECT_EQ(g_access.writes, expected);
}

// An XOR line drawn twice puts every pixel back, whatever the line's class.
TEST_F(PlanarDrawing, XorLineDrawnTwiceRestoresTheScreen) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    std::map<Pixel, uint8_t> old_colours;
    for (const Pixel& p : c.pixels) old_colours[p] = vga::PixelColour(p.first, p.second);
    DrawLine(c.x1, c.y1, c.x2, c.y2, kLineXor | 0x0B);
    for (const Pixel& p : c.pixels) {
      EXPECT_EQ(vga::PixelColour(p.first, p.second), old_colours[p] ^ 0x0B);
    }
    DrawLine(c.x1, c.y1, c.x2, c.y2, kLineXor | 0x0B);
    EXPECT_TRUE(Planes() == before);
  }
}

// Replace, AND and OR combine the colour with each pixel of the line and leave the pixels of the
// same bytes that are not on the line alone.
TEST_F(PlanarDrawing, FunctionsCombineWithTheScreen) {
  struct FunctionCase {
    int16_t function;
    uint8_t (*apply)(uint8_t screen, uint8_t colour);
  };
  const FunctionCase cases[] = {
      {kLineReplace, [](uint8_t, uint8_t c) { return c; }},
      {kLineAnd, [](uint8_t s, uint8_t c) { return static_cast<uint8_t>(s & c); }},
      {kLineOr, [](uint8_t s, uint8_t c) { return static_cast<uint8_t>(s | c); }},
      {kLineXor, [](uint8_t s, uint8_t c) { return static_cast<uint8_t>(s ^ c); }},
  };
  for (const FunctionCase& c : cases) {
    SCOPED_TRACE(c.function);
    FillPattern();
    std::vector<uint8_t> old_row;
    for (int x = 0; x < 48; ++x) old_row.push_back(vga::PixelColour(x, 7));
    DrawLine(3, 7, 42, 7, static_cast<int16_t>(c.function | 0x06));
    for (int x = 0; x < 48; ++x) {
      const uint8_t want = (x >= 3 && x <= 42) ? c.apply(old_row[x], 0x06) : old_row[x];
      EXPECT_EQ(vga::PixelColour(x, 7), want) << "x " << x;
    }
  }
}

TEST_F(PlanarDrawing, XorBoxKeepsItsCornersAndErasesCompletely) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  std::map<Pixel, uint8_t> old_colours;
  for (int y = 10; y <= 30; ++y) {
    for (int x = 12; x <= 50; ++x) old_colours[{x, y}] = vga::PixelColour(x, y);
  }
  DrawBox(12, 10, 50, 30, 0x1802);
  for (const auto& [p, old] : old_colours) {
    const bool corner = (p.first == 12 || p.first == 50) && (p.second == 10 || p.second == 30);
    const bool edge = p.first == 12 || p.first == 50 || p.second == 10 || p.second == 30;
    const uint8_t want = (edge && !corner) ? static_cast<uint8_t>(old ^ 2) : old;
    EXPECT_EQ(vga::PixelColour(p.first, p.second), want) << p.first << "," << p.second;
  }
  DrawBox(12, 10, 50, 30, 0x1802);
  EXPECT_TRUE(Planes() == before);
}

TEST_F(PlanarDrawing, FilledBoxFillsTheSameRowsEitherWay) {
  DrawFilledBox(3, 9, 12, 5, 0x0004);
  const std::vector<uint8_t> upwards = Planes();
  std::set<Pixel> want;
  for (int y = 5; y <= 9; ++y) want.merge(PixelRun(3, 12, y));
  EXPECT_EQ(LitPixels(0, 0, 639, 479), want);
  ClearPlanes();
  DrawFilledBox(3, 5, 12, 9, 0x0004);
  EXPECT_TRUE(Planes() == upwards);
  // Each row once: under XOR a row drawn twice would vanish.
  ClearPlanes();
  DrawFilledBox(12, 9, 3, 9, kLineXor | 0x04);
  EXPECT_EQ(LitPixels(0, 0, 639, 479), PixelRun(3, 12, 9));
}

TEST_F(PlanarDrawing, ReadPixelGivesEveryColour) {
  FillPattern();
  for (int16_t colour = 0; colour < 16; ++colour) {
    const auto x = static_cast<int16_t>(colour * 9 + 1);
    vga::SetPixelDirect(x, 200, static_cast<uint8_t>(colour));
    EXPECT_EQ(ReadPixel(x, 200), colour);
  }
  vga::SetPixelDirect(639, 479, 0x0A);
  EXPECT_EQ(ReadPixel(639, 479), 10);
  EXPECT_EQ(Vga().gc[4], 3);
}

TEST_F(PlanarDrawing, PixelAddressGivesByteAndMask) {
  struct Case {
    int16_t x, y;
    uint16_t offset;
    uint8_t mask;
  };
  const Case cases[] = {
      {0, 0, 0, 0x80},    {7, 0, 0, 0x01},         {8, 0, 1, 0x80},
      {17, 3, 242, 0x40}, {639, 479, 38399, 0x01},
  };
  for (const Case& c : cases) {
    uint8_t mask = 0;
    EXPECT_EQ(PixelAddress(c.x, c.y, mask), c.offset);
    EXPECT_EQ(mask, c.mask);
  }
}

TEST_F(PlanarDrawing, ResetVgaRegistersWritesTheDefaultStateOnly) {
  hw::OutW(0x3C4, 0x0302);  // map mask
  const uint16_t scrambled[] = {0x0500, 0x0701, 0x0902, 0x1B03, 0x0204, 0x0A05, 0x0307, 0x3C08};
  for (uint16_t w : scrambled) hw::OutW(0x3CE, w);
  ResetVgaRegisters();
  EXPECT_EQ(Vga().seq[2], 0x0F);
  EXPECT_EQ(Vga().gc[1], 0x00);
  EXPECT_EQ(Vga().gc[2], 0x00);
  EXPECT_EQ(Vga().gc[3], 0x00);
  EXPECT_EQ(Vga().gc[5], 0x00);
  EXPECT_EQ(Vga().gc[7], 0x0F);
  EXPECT_EQ(Vga().gc[8], 0xFF);
  // Set/reset and read map select are not part of the state.
  EXPECT_EQ(Vga().gc[0], 0x05);
  EXPECT_EQ(Vga().gc[4], 0x02);
}

// What each routine leaves in the registers, which its callers rely on (or reset).
TEST_F(PlanarDrawing, RoutinesLeaveTheRegistersAsDocumented) {
  std::vector<uint8_t> buffer(4 + 4 * 2 * 2);
  DrawLine(0, 0, 30, 9, 0x1805);
  EXPECT_EQ(Vga().gc[1], 0x00);
  EXPECT_EQ(Vga().gc[3], 0x00);
  EXPECT_EQ(Vga().gc[5], 0x00);
  EXPECT_EQ(Vga().gc[8], 0xFF);
  RecolorByte(1, 0, 5, 6);
  EXPECT_EQ(Vga().gc[5], 0x00);
  EXPECT_EQ(Vga().gc[8], 0xFF);
  EXPECT_EQ(Vga().gc[4], 3);
  PlaneCopyRect(1, 0, 2, 2, buffer, kCopySave);
  EXPECT_EQ(Vga().gc[4], 3);
  PlaneCopyRect(1, 0, 2, 2, buffer, kCopyRestore);
  EXPECT_EQ(Vga().seq[2], 0x08);
  ResetVgaRegisters();
  LatchCopyRect(1, 0, 2, 2, static_cast<int16_t>(0xAA00), kCopySave);
  EXPECT_EQ(Vga().gc[5], 0x00);
}

struct RecolorCase {
  const char* name;
  uint8_t pixels[8];
  int16_t old_colour, new_colour;
  uint8_t want[8];
};

TEST_F(PlanarDrawing, RecolorByteChangesOnlyThePixelsOfTheOldColour) {
  const RecolorCase cases[] = {
      {"SomeMatch", {3, 7, 3, 0, 15, 3, 8, 1}, 3, 12, {12, 7, 12, 0, 15, 12, 8, 1}},
      {"AllMatch", {9, 9, 9, 9, 9, 9, 9, 9}, 9, 2, {2, 2, 2, 2, 2, 2, 2, 2}},
      {"OldColourZero", {0, 5, 0, 10, 0, 0, 15, 0}, 0, 8, {8, 5, 8, 10, 8, 8, 15, 8}},
      {"OldEqualsNew", {3, 7, 3, 0, 15, 3, 8, 1}, 3, 3, {3, 7, 3, 0, 15, 3, 8, 1}},
      {"NoPixelOfOldColour", {1, 2, 4, 8, 1, 2, 4, 8}, 6, 0, {1, 2, 4, 8, 1, 2, 4, 8}},
  };
  for (const RecolorCase& c : cases) {
    SCOPED_TRACE(c.name);
    FillPattern();
    for (int i = 0; i < 8; ++i) vga::SetPixelDirect(8 * 4 + i, 50, c.pixels[i]);
    std::vector<uint8_t> before = Planes();
    RecolorByte(5, 50, c.old_colour, c.new_colour);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vga::PixelColour(8 * 4 + i, 50), c.want[i]) << i;
    // Nothing outside that one byte moves.
    std::vector<uint8_t> after = Planes();
    for (int p = 0; p < 4; ++p) {
      after[p * machine::kPlaneBytes + 50 * 80 + 4] =
          before[p * machine::kPlaneBytes + 50 * 80 + 4];
    }
    EXPECT_TRUE(after == before);
  }
}

// The whole screen through ordinary memory: 4 + 480 * 4 * 80 = 153 604 bytes, so the save runs
// past two 64 KB boundaries.
TEST_F(PlanarDrawing, PlaneCopyOfTheWholeScreenRestoresItExactly) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  std::vector<uint8_t> buffer(153604, 0xEE);
  PlaneCopyRect(1, 0, 80, 480, buffer, kCopySave);
  EXPECT_EQ(buffer[0] | buffer[1] << 8, 640);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 480);
  size_t mismatches = 0;
  for (size_t at = 4; at < buffer.size(); ++at) {
    const size_t row = (at - 4) / 320;
    const size_t plane = (at - 4) % 320 / 80;
    const size_t column = (at - 4) % 80;
    if (buffer[at] != Vga().planes[plane][row * 80 + column]) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u);
  // The bytes just past each boundary belong to the rows that run over it.
  EXPECT_EQ(buffer[0x10000],
            Vga().planes[(0x10000 - 4) % 320 / 80][(0x10000 - 4) / 320 * 80 + (0x10000 - 4) % 80]);
  EXPECT_EQ(buffer[0x20000],
            Vga().planes[(0x20000 - 4) % 320 / 80][(0x20000 - 4) / 320 * 80 + (0x20000 - 4) % 80]);

  ClearPlanes();
  ResetVgaRegisters();
  PlaneCopyRect(1, 0, 80, 480, buffer, kCopyRestore);
  EXPECT_TRUE(Planes() == before);
}

// A rectangle inside the screen: only its bytes are saved and put back, and the restore takes
// its size from the arguments rather than the header.
TEST_F(PlanarDrawing, PlaneCopyOfARectangleTouchesOnlyIt) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  std::vector<uint8_t> buffer(4 + 7 * 4 * 5);
  PlaneCopyRect(3, 10, 5, 7, buffer, kCopySave);
  EXPECT_EQ(buffer[0] | buffer[1] << 8, 40);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 7);
  buffer[0] = buffer[1] = buffer[2] = buffer[3] = 0;
  ClearPlanes();
  ResetVgaRegisters();
  PlaneCopyRect(3, 10, 5, 7, buffer, kCopyRestore);
  for (int p = 0; p < 4; ++p) {
    for (size_t i = 0; i < kVisibleBytes; ++i) {
      const size_t row = i / 80, column = i % 80;
      const bool inside = row >= 10 && row < 17 && column >= 2 && column < 7;
      const uint8_t want = inside ? before[p * machine::kPlaneBytes + i] : 0;
      ASSERT_EQ(Vga().planes[p][i], want) << "plane " << p << " byte " << i;
    }
  }
}

TEST_F(PlanarDrawing, PlaneCopyWithABufferTooSmallCopiesNothing) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  std::vector<uint8_t> buffer(4 + 7 * 4 * 5 - 1, 0xEE);
  PlaneCopyRect(3, 10, 5, 7, buffer, kCopySave);
  EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xEE));
  PlaneCopyRect(3, 10, 5, 7, buffer, kCopyRestore);
  EXPECT_TRUE(Planes() == before);
}

struct LatchCase {
  const char* name;
  uint16_t segment;
  int16_t column, row, width_bytes, height_rows;
};

// Rectangles saved into the off-screen segments the dialogs and the city chart use, packed from
// the segment's offset 0, and put back exactly.
TEST_F(PlanarDrawing, LatchCopyRoundTripsThroughOffScreenMemory) {
  const LatchCase cases[] = {
      {"TripMenuAtAA00", 0xAA00, 29, 120, 24, 240},
      {"LoadDialogAtAAB0", 0xAAB0, 26, 160, 30, 160},
      {"DeleteDialogAtAAB0", 0xAAB0, 26, 110, 30, 260},
      {"CityChartAtAA00", 0xAA00, 28, 75, 53, 380},
  };
  for (const LatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FillPattern();
    const std::vector<uint8_t> before = Planes();
    LatchCopyRect(c.column, c.row, c.width_bytes, c.height_rows, static_cast<int16_t>(c.segment),
                  kCopySave);
    const size_t base = static_cast<size_t>(c.segment - 0xA000) * 16;
    const size_t packed_end = base + static_cast<size_t>(c.width_bytes * c.height_rows);
    for (int p = 0; p < 4; ++p) {
      for (size_t at = kVisibleBytes; at < machine::kPlaneBytes; ++at) {
        uint8_t want = 0;
        if (at >= base && at < packed_end) {
          const size_t r = (at - base) / static_cast<size_t>(c.width_bytes);
          const size_t i = (at - base) % static_cast<size_t>(c.width_bytes);
          want = before[p * machine::kPlaneBytes + (c.row + r) * 80 + c.column - 1 + i];
        }
        ASSERT_EQ(Vga().planes[p][at], want) << "plane " << p << " offset " << at;
      }
    }
    EXPECT_TRUE(std::memcmp(Vga().planes[0], before.data(), kVisibleBytes) == 0);

    // Wipe the rectangle on the screen, then put it back.
    for (int p = 0; p < 4; ++p) {
      for (int r = 0; r < c.height_rows; ++r) {
        std::memset(&Vga().planes[p][(c.row + r) * 80 + c.column - 1], 0, c.width_bytes);
      }
    }
    LatchCopyRect(c.column, c.row, c.width_bytes, c.height_rows, static_cast<int16_t>(c.segment),
                  kCopyRestore);
    for (int p = 0; p < 4; ++p) {
      EXPECT_TRUE(std::memcmp(Vga().planes[p], &before[p * machine::kPlaneBytes], kVisibleBytes) ==
                  0);
    }
    ClearPlanes();
  }
}

}  // namespace
}  // namespace zrv
