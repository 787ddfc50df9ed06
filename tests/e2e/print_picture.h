// The screen the printing stand-in draws before its dump, and the lines it prints.
#pragma once

#include <cstdint>

namespace zrv::test {

// A frame in colour 15, a diagonal in 4 and a block in 9 on colour 0.
inline uint8_t PrintPictureColour(int x, int y) {
  if (x == 0 || y == 0 || x == 639 || y == 479) return 15;
  if (x == y + 100) return 4;
  if (x >= 300 && x < 333 && y >= 200 && y < 217) return 9;
  return 0;
}

inline constexpr const char* kPrintTitle = "ZARVELIN TEST PRINT";

}  // namespace zrv::test
