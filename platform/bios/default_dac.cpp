#include "platform/bios/default_dac.h"

namespace zrv::bios {

namespace {

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Component levels of the nine hue rows, from the weakest to the strongest component.
constexpr uint8_t kHueLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // bright
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // medium
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},  // dark
};

constexpr int kFirstHue = 32;
constexpr int kHues = 24;

uint8_t Bit(uint8_t v, int bit) {
  return static_cast<uint8_t>((v >> bit) & 1);
}

// One of 24 hues: six legs of four steps, each leg moving one component between the weakest and
// the strongest level while the other two stay put.
vga::Rgb Hue(const uint8_t (&level)[5], int hue) {
  const int leg = hue / 4;
  const int step = hue % 4;
  const uint8_t lo = level[0];
  const uint8_t hi = level[4];
  const uint8_t up = level[step];
  const uint8_t down = level[4 - step];
  switch (leg) {
    case 0:
      return vga::Rgb{up, lo, hi};  // blue towards magenta
    case 1:
      return vga::Rgb{hi, lo, down};  // magenta towards red
    case 2:
      return vga::Rgb{hi, up, lo};  // red towards yellow
    case 3:
      return vga::Rgb{down, hi, lo};  // yellow towards green
    case 4:
      return vga::Rgb{lo, hi, up};  // green towards cyan
    default:
      return vga::Rgb{lo, down, hi};  // cyan towards blue
  }
}

}  // namespace

vga::Rgb EgaColour(uint8_t index) {
  auto level = [index](int strong_bit, int weak_bit) {
    return static_cast<uint8_t>(42 * Bit(index, strong_bit) + 21 * Bit(index, weak_bit));
  };
  return vga::Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

vga::Rgb Default256Colour(uint8_t index) {
  if (index < 16) {
    const auto bright = static_cast<uint8_t>(21 * Bit(index, 3));
    vga::Rgb c{static_cast<uint8_t>(42 * Bit(index, 2) + bright),
               static_cast<uint8_t>(42 * Bit(index, 1) + bright),
               static_cast<uint8_t>(42 * Bit(index, 0) + bright)};
    if (index == 6) c.g = 21;  // brown, not dark yellow
    return c;
  }
  if (index < kFirstHue) {
    const uint8_t grey = kGreys[index - 16];
    return vga::Rgb{grey, grey, grey};
  }
  const int hue_index = index - kFirstHue;
  if (hue_index < 9 * kHues) return Hue(kHueLevels[hue_index / kHues], hue_index % kHues);
  return vga::Rgb{0, 0, 0};
}

void LoadDefaultDac(machine::VgaState& vga) {
  for (int i = 0; i < 256; ++i) {
    const auto index = static_cast<uint8_t>(i);
    vga::SetDac(vga, index, i < 64 ? EgaColour(index) : Default256Colour(index));
  }
}

}  // namespace zrv::bios
