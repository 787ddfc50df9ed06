#include "shared/launcher.h"

#include <gtest/gtest.h>

#include "shared/shared_state.h"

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
