#include "shared/launcher.h"

#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "shared/shared_state.h"
#include "support/drive.h"

namespace zrv {
namespace {

TEST(BinToInt, CountsPositionsFromTheRight) {
  struct Case {
    const char* text;
    int16_t value;
  };
  const Case cases[] = {
      {"1110000011111111", -7937},
      {"0000000000000000", 0},
      {"1111111111111111", -1},
      {"0111111111111111", 32767},
      {"1000000000000000", -32768},
      {"101", 5},  // a short text gives its digits as the low bits
      {"1x1", 5},  // any character takes a position; only "1" counts
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BinToInt(c.text), c.value) << c.text;
}

TEST(MakeCursors, ImagesAreThirtyTwoWordsLowByteFirst) {
  SharedState = SharedStateBlock{};
  MakeCursors();
  const Text& m = SharedState.MagnifierCursor;
  const Text& f = SharedState.FourArrowCursor;
  ASSERT_EQ(m.size(), 64u);
  ASSERT_EQ(f.size(), 64u);
  // Magnifier screen mask row 1 = E0FFh, cursor mask row 2 = 1F00h; four-arrow cursor mask row
  // 8 = 7FFEh.
  EXPECT_EQ(static_cast<uint8_t>(m[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(m[1]), 0xE0);
  EXPECT_EQ(static_cast<uint8_t>(m[34]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(m[35]), 0x1F);
  EXPECT_EQ(static_cast<uint8_t>(f[2 * 23]), 0xFE);
  EXPECT_EQ(static_cast<uint8_t>(f[2 * 23 + 1]), 0x7F);
  EXPECT_EQ(static_cast<uint8_t>(f[62]), 0x00);
}

TEST(SetFileNames, FiftyBlankPaddedNames) {
  SharedState = SharedStateBlock{};
  SetFileNames();
  struct Case {
    int entry;
    const char* name;
  };
  const Case cases[] = {
      {1, "ZRV3U.PCX   "},  {9, "            "},  {12, "            "}, {7, "TRIP!!!!.TRP"},
      {10, "ZRV34.XYC   "}, {13, "ZRV35.XYC   "}, {15, "TEMPSAVE.TMP"}, {16, "            "},
      {31, "ZRV.EXE     "}, {32, "ZRV32.EXE   "}, {38, "ZRV31.EXE   "}, {39, "            "},
      {45, "SCNSAVE2.PCX"}, {50, "ZRV30.HLP   "},
  };
  for (const Case& c : cases) EXPECT_EQ(SharedState.FileNameTable(c.entry), c.name) << c.entry;
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(SharedState.FileNameTable(i).size(), 12u) << i;
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

// The glyph file: 1240 numbers, 10 to a line; glyph g's numbers are g * 100 + column.
std::string GlyphFile(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string((i / 20) * 100 + i % 20 + 1);
    text += (i % 10 == 9) ? "\r\n" : ",";
  }
  return text;
}

class LauncherFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedState = SharedStateBlock{};
    SharedState.GlyphsUpper.Dim(0, 26, 0, 20);
    SharedState.GlyphsLower.Dim(0, 26, 0, 20);
    SharedState.GlyphsDigit.Dim(0, 10, 0, 20);
    SetFileNames();
  }
  test::Drive drive_;
};

TEST_F(LauncherFiles, GlyphsFillRowsOneOnAndLeaveRowAndColumnZero) {
  test::Drive::WriteHost(drive_.data() / "zrv31.dta", GlyphFile(1240));
  LoadLabelGlyphs();
  const SharedStateBlock& s = SharedState;
  EXPECT_EQ(s.GlyphsUpper(1, 1), 1);       // A, first number
  EXPECT_EQ(s.GlyphsUpper(26, 20), 2520);  // Z, glyph 25
  EXPECT_EQ(s.GlyphsDigit(1, 1), 2601);    // 0, glyph 26
  EXPECT_EQ(s.GlyphsDigit(10, 11), 3511);  // 9, glyph 35
  EXPECT_EQ(s.GlyphsLower(1, 10), 3610);   // a, glyph 36
  EXPECT_EQ(s.GlyphsLower(26, 20), 6120);  // z, glyph 61
  for (int c = 0; c <= 20; ++c) EXPECT_EQ(s.GlyphsUpper(0, c), 0);
  for (int r = 0; r <= 26; ++r) EXPECT_EQ(s.GlyphsLower(r, 0), 0);
}

void LoadMissing() {
  LoadLabelGlyphs();
}

// The text screen as rows of 80 characters, one a line.
std::string TextScreen(const machine::Machine& m) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      text.push_back(static_cast<char>(m.vga.text_memory[2 * (row * 80 + column)]));
    }
    text.push_back('\n');
  }
  return text;
}

TEST_F(LauncherFiles, MissingOrShortGlyphFileStopsTheSystemWithAMessage) {
  // The child of a fast death test shares the drive made here and the machine's display
  // memory, so nothing is left behind and its message can be read back.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Case {
    int numbers;  // -1: no file
    const char* message;
  };
  const Case cases[] = {
      {-1, "***  The label glyph file ZRV31.DTA is missing  ***"},
      {1239, "***  The label glyph file ZRV31.DTA is too short  ***"},
  };
  for (const Case& c : cases) {
    if (c.numbers >= 0) test::Drive::WriteHost(drive_.data() / "ZRV31.DTA", GlyphFile(c.numbers));
    EXPECT_EXIT(LoadMissing(), ::testing::ExitedWithCode(rt::kStatusRefused), "");
    EXPECT_NE(TextScreen(drive_.machine().m()).find(c.message), std::string::npos)
        << TextScreen(drive_.machine().m());
  }
}

TEST_F(LauncherFiles, MouseCheckSetsRatioAndCursors) {
  CheckMouse();
  EXPECT_EQ(SharedState.MousePresent, 1);
  EXPECT_EQ(drive_.machine().m().mouse.ratio_x, 5);
  EXPECT_EQ(drive_.machine().m().mouse.ratio_y, 5);
  EXPECT_EQ(SharedState.MagnifierCursor.size(), 64u);
}

}  // namespace
}  // namespace zrv
