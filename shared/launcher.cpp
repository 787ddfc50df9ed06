#include "shared/launcher.h"

#include <array>

#include "shared/shared_state.h"

namespace zrv {

namespace {

// FileNameTable, entries 1 to 50; the four entries that name no file are blank.
constexpr std::array<const char*, 50> kFileNames = {
    // clang-format off
    "ZRV3U.PCX", "ZRV31.XYC", "ZRV32.XYC", "ZRV33.XYC", "ZRV33.DBF",  // 1-5
    "ZRV32.DBF", "TRIP!!!!.TRP", "ZRV31.DBF", "", "ZRV34.XYC",  // 6-10
    "ZRV31.DTA", "", "ZRV35.XYC", "ZRV31.PCX", "TEMPSAVE.TMP",  // 11-15
    "", "ZRV31.IDX", "ZRV32.IDX", "ZRV33A.PCX", "ZRV36.PCX",  // 16-20
    "ZRV34A.PCX", "ZRV34B.PCX", "ZRV33.DTC", "ZRV34C.PCX", "ZRV34D.PCX",  // 21-25
    "ZRV30.PCX", "ZRV33B.PCX", "ZRV33.DTW", "ZRV33.DTE", "TRIP!!!!.TRI",  // 26-30
    "ZRV.EXE", "ZRV32.EXE", "ZRV33.EXE", "ZRV34.EXE", "ZRV35.EXE",  // 31-35
    "ZRV36.EXE", "ZRV37.EXE", "ZRV31.EXE", "", "ZRV3T.PCX",  // 36-40
    "SCNSAVE1.PCX", "SCNSAVE3.PCX", "ZRV3S.PCX", "ZRV32.DTA", "SCNSAVE2.PCX",  // 41-45
    "DUMMY1.PCX", "DUMMY2.PCX", "DUMMY3.PCX", "ZRV3E.PCX", "ZRV30.HLP",  // 46-50
    // clang-format on
};

// The two cursor images, rows 1 to 16 of the screen mask, then rows 1 to 16 of the cursor
// mask, leftmost pixel first.
constexpr std::array<const char*, 32> kMagnifier = {
    "1110000011111111", "1100000001111111", "1000000000111111", "0000000000011111",
    "0000000000011111", "0000000000011111", "0000000000011111", "0000000000011111",
    "1000000000011111", "1100000000011111", "1110000000001111", "1111111111000111",
    "1111111111100011", "1111111111110001", "1111111111111000", "1111111111111100",
    "0000000000000000", "0001111100000000", "0011101110000000", "0111101111000000",
    "0111101111000000", "0100000001000000", "0111101111000000", "0111101111000000",
    "0011101110000000", "0001111100000000", "0000000000000000", "0000000000000000",
    "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
};
constexpr std::array<const char*, 32> kFourArrow = {
    "1111111111111111", "1111111001111111", "1111110000111111", "1111100000011111",
    "1111110000111111", "1101110000111011", "1000000000000001", "0000000000000000",
    "0000000000000000", "1000000000000001", "1101110000111011", "1111110000111111",
    "1111100000011111", "1111110000111111", "1111111001111111", "1111111111111111",
    "0000000000000000", "0000000000000000", "0000000110000000", "0000001111000000",
    "0000000110000000", "0000000110000000", "0010000110000100", "0111111111111110",
    "0111111111111110", "0010000110000100", "0000000110000000", "0000000110000000",
    "0000001111000000", "0000000110000000", "0000000000000000", "0000000000000000",
};

Text CursorImage(const std::array<const char*, 32>& rows) {
  Text image(64, '\xFF');
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto word = static_cast<uint16_t>(BinToInt(rows[r]));
    image[2 * r] = static_cast<char>(word & 0xFF);
    image[2 * r + 1] = static_cast<char>(word >> 8);
  }
  return image;
}

}  // namespace

int16_t BinToInt(std::string_view text) {
  int32_t total = 0;
  int position = 0;
  for (size_t i = text.size(); i > 0; --i) {
    // Positions beyond the sixteenth cannot be part of a 16-bit word; the old code's long
    // total would have overflowed there too, and the launcher only passes 16 digits.
    if (text[i - 1] == '1' && position < 16) total += int32_t{1} << position;
    ++position;
  }
  if (total > 32767) total -= 65536;
  return static_cast<int16_t>(total);
}

void SetFileNames() {
  for (int entry = 1; entry <= 50; ++entry) {
    Text name = kFileNames[static_cast<size_t>(entry - 1)];
    name.resize(12, ' ');
    SharedState.FileNameTable(entry) = name;
  }
}

void MakeCursors() {
  SharedState.MagnifierCursor = CursorImage(kMagnifier);
  SharedState.FourArrowCursor = CursorImage(kFourArrow);
}

}  // namespace zrv
