#include "forms/garraysz.h"

#include "support/video.h"

namespace zrv::forms {

int32_t SaveAreaBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t mode = 0;
  int16_t page = 0;
  int16_t page_size = 0;
  int16_t rows = 0;
  int16_t columns = 0;
  VideoState(mode, page, page_size, rows, columns);
  int32_t bits = 1;
  int32_t planes = 1;
  switch (mode) {
    case 0x04:
      bits = 2;
      break;
    case 0x0D:
    case 0x0E:
    case 0x12:
      planes = 4;
      break;
    case 0x0F:
      planes = 2;
      break;
    case 0x10:
      // The 350-line colour mode has all four planes only with more than 64 KB on the card.
      planes = VideoMemoryBanks() > 1 ? 4 : 2;
      break;
    case 0x13:
      bits = 8;
      break;
    default:
      break;
  }
  const int32_t row_bytes = ((int32_t{x2} - x1 + 1) * bits + 7) / 8;
  return row_bytes * planes * (int32_t{y2} - y1 + 1) + 4;
}

}  // namespace zrv::forms
