// Text cells in the BIOS graphics font, checked pixel by pixel against the ROM font tables.
#include "support/biostext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/machine/hw.h"
#include "platform/vga/vga.h"
#include "support/planar.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

void Int10(uint16_t ax) {
  hw::Regs r;
  r.ax = ax;
  hw::Int(0x10, r);
}

class BiosText : public ::testing::Test {
 protected:
  void SetUp() override { Int10(0x0012); }

  machine::VgaState& Vga() { return tm_.m().vga; }

  void FillPattern() {
    for (int p = 0; p < 4; ++p) {
      for (size_t i = 0; i < machine::kPlaneBytes; ++i) {
        Vga().planes[p][i] = static_cast<uint8_t>(i * 13 + p * 71 + (i >> 8));
      }
    }
  }

  std::vector<uint8_t> Planes() {
    std::vector<uint8_t> copy(4 * machine::kPlaneBytes);
    std::memcpy(copy.data(), Vga().planes, copy.size());
    return copy;
  }

  // Counts the pixels of the cell whose top-left pixel is (8 * (column - 1), top) that differ
  // from character `code` of the ROM font of `height` lines in colour word fg + 256 * bg.
  static int CellMismatches(int top, int column, uint8_t code, uint16_t colour, uint8_t height) {
    const uint8_t* font = bios::RomFont(height);
    const auto fg = static_cast<uint8_t>(colour & 0x0F);
    const auto bg = static_cast<uint8_t>((colour >> 8) & 0x0F);
    int mismatches = 0;
    for (int line = 0; line < height; ++line) {
      const uint8_t bits = font[code * height + line];
      for (int i = 0; i < 8; ++i) {
        const uint8_t want = (bits & (0x80 >> i)) != 0 ? fg : bg;
        if (vga::PixelColour(8 * (column - 1) + i, top + line) != want) ++mismatches;
      }
    }
    return mismatches;
  }

  test::TestMachine tm_;
};

TEST_F(BiosText, EmptyTextChangesNothing) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  DrawTextCell(3, 4, "", 0x0F00);
  DrawTextAtY(455, 3, "", 0x0701);
  EXPECT_TRUE(Planes() == before);
}

// Cells are opaque: whatever was under them, every pixel ends up foreground or background.
TEST_F(BiosText, CellsLandOnTheTextGrid) {
  struct Case {
    int16_t row, column;
    int top;
  };
  const Case cases[] = {{1, 1, 0}, {2, 5, 16}, {30, 80, 464}, {31, 1, 480}};  // 31: off screen
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    FillPattern();
    DrawTextCell(c.row, c.column, "W", 0x0E01);
    EXPECT_EQ(CellMismatches(c.top, c.column, 'W', 0x0E01, 16), 0);
  }
}

// Four characters from column 79: two finish row 1, two start row 2.
TEST_F(BiosText, TextWrapsAtColumnEighty) {
  FillPattern();
  const uint8_t pixel_after = vga::PixelColour(8 * 2, 16);  // row 2, column 3
  DrawTextCell(1, 79, "ABCD", 0x0F00);
  EXPECT_EQ(CellMismatches(0, 79, 'A', 0x0F00, 16), 0);
  EXPECT_EQ(CellMismatches(0, 80, 'B', 0x0F00, 16), 0);
  EXPECT_EQ(CellMismatches(16, 1, 'C', 0x0F00, 16), 0);
  EXPECT_EQ(CellMismatches(16, 2, 'D', 0x0F00, 16), 0);
  EXPECT_EQ(vga::PixelColour(8 * 2, 16), pixel_after);
}

TEST_F(BiosText, TextAtAPixelRowWrapsOneCellHeightLower) {
  DrawTextAtY(100, 80, "XY", 0x0102);
  EXPECT_EQ(CellMismatches(100, 80, 'X', 0x0102, 16), 0);
  EXPECT_EQ(CellMismatches(116, 1, 'Y', 0x0102, 16), 0);
}

// All 256 codes in one text from row 1: 80 a row, so it wraps three times, and the codes above
// 127 draw the ROM's glyphs too.
TEST_F(BiosText, EveryCodeDrawsItsRomGlyph) {
  std::string all;
  for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
  DrawTextCell(1, 1, all, 0x070C);
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(CellMismatches(code / 80 * 16, code % 80 + 1, static_cast<uint8_t>(code), 0x070C, 16),
              0)
        << "code " << code;
  }
}

// The map's status line: pixel rows 455 to 470 from pixel column 16, nothing above or below.
TEST_F(BiosText, StatusLineAtRow455) {
  FillPattern();
  const std::vector<uint8_t> before = Planes();
  const std::string text = " Select a button.";
  DrawTextAtY(455, 3, text, 0x0701);
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(
        CellMismatches(455, static_cast<int>(3 + i), static_cast<uint8_t>(text[i]), 0x0701, 16), 0)
        << "character " << i;
  }
  for (int p = 0; p < 4; ++p) {
    for (int y : {454, 471}) {
      for (int b = 0; b < 80; ++b) {
        ASSERT_EQ(Vga().planes[p][y * 80 + b], before[p * machine::kPlaneBytes + y * 80 + b]);
      }
    }
    for (int y = 455; y <= 470; ++y) {
      for (int b : {0, 1, 2 + static_cast<int>(text.size())}) {
        ASSERT_EQ(Vga().planes[p][y * 80 + b], before[p * machine::kPlaneBytes + y * 80 + b]);
      }
    }
  }
}

// The height and the font are read at every call: in the 640 x 350 mode cells have 14 lines, and
// a font the vector is pointed at is the one drawn.
TEST_F(BiosText, CellsFollowTheHeightAndTheFontVector) {
  Int10(0x0010);
  DrawTextCell(2, 3, "g", 0x0F01);
  EXPECT_EQ(CellMismatches(14, 3, 'g', 0x0F01, 14), 0);

  Int10(0x0012);
  hw::SetVector(0x43, bios::RomFontAddress(8));
  hw::PokeW(0x40, 0x85, 8);
  DrawTextCell(3, 1, "Qq", 0x0402);
  EXPECT_EQ(CellMismatches(16, 1, 'Q', 0x0402, 8), 0);
  EXPECT_EQ(CellMismatches(16, 2, 'q', 0x0402, 8), 0);
}

// Afterwards the controller is back in the drawing routines' default state, so a line drawn next
// comes out right.
TEST_F(BiosText, RegistersAreRestoredForTheLineRoutines) {
  hw::OutW(0x3CE, 0x0F01);  // enable set/reset, as a caller might leave it
  DrawTextAtY(40, 1, "a", 0x0102);
  EXPECT_EQ(Vga().gc[5], 0x00);
  EXPECT_EQ(Vga().gc[8], 0xFF);
  EXPECT_EQ(Vga().gc[3], 0x00);
  EXPECT_EQ(Vga().gc[7], 0x0F);
  DrawTextCell(1, 1, "a", 0x0102);
  EXPECT_EQ(Vga().gc[1], 0x00);
  DrawLine(0, 300, 20, 300, 0x0003);
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(vga::PixelColour(x, 300), 3);
}

}  // namespace
}  // namespace zrv
