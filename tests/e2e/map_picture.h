// A map-like picture that the test starter draws before it hands over to a trip dialog and the
// map stand-in checks when control comes back: a pattern of 8 x 8 blocks in every colour, with
// the blocks at the dialogs' probe points in colour 1 when asked, so that the probe squares are
// drawn. The squares themselves lie in blocks of colour 1, so a dialog leaves the picture exactly
// as drawn.
#pragma once

#include <cstdint>
#include <string>

#include "support/planar.h"
#include "support/video.h"

namespace zrv::e2e {

inline int BlockColour(int x, int y, bool blue_probes) {
  const int bx = x / 8;
  const int by = y / 8;
  if (blue_probes) {
    // Every probe point of the four dialogs, with the squares around them.
    static constexpr int kProbes[][2] = {{403, 148}, {243, 355}, {435, 164}, {203, 292},
                                         {203, 312}, {435, 138}, {203, 362}};
    for (const auto& p : kProbes) {
      if ((x >= p[0] - 3 && x <= p[0] + 4 && y >= p[1] - 4 && y <= p[1] + 4)) return 1;
    }
  }
  const int c = (bx * 3 + by * 5) % 16;
  return c == 1 && !blue_probes ? 9 : c;
}

inline void DrawMapPicture(bool blue_probes) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640;) {
      const int c = BlockColour(x, y, blue_probes);
      int x2 = x;
      while (x2 + 1 < 640 && BlockColour(x2 + 1, y, blue_probes) == c) ++x2;
      DrawLine(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x2),
               static_cast<int16_t>(y), static_cast<int16_t>(c));
      x = x2 + 1;
    }
  }
  ResetVgaRegisters();
}

// "" when the screen shows the picture, else the first pixel that differs. The status line
// (rows 455 to 470) is left out: the dialogs write their texts there.
inline std::string CheckMapPicture(bool blue_probes) {
  for (int y = 0; y < 480; ++y) {
    if (y >= 455 && y < 471) continue;
    for (int x = 0; x < 640; ++x) {
      const int want = BlockColour(x, y, blue_probes);
      const int got = ReadPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      if (got != want) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(got) +
               ", not " + std::to_string(want);
      }
    }
  }
  return "";
}

}  // namespace zrv::e2e
