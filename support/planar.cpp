#include "support/planar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/machine/hw.h"

namespace zrv {

namespace {

constexpr uint16_t kDisplaySegment = 0xA000;
constexpr uint16_t kRowBytes = 80;

constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint8_t kSeqMapMask = 2;

constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint8_t kGcSetReset = 0;
constexpr uint8_t kGcEnableSetReset = 1;
constexpr uint8_t kGcColourCompare = 2;
constexpr uint8_t kGcFunction = 3;
constexpr uint8_t kGcReadMap = 4;
constexpr uint8_t kGcMode = 5;
constexpr uint8_t kGcColourDontCare = 7;
constexpr uint8_t kGcBitMask = 8;

constexpr uint8_t kWriteMode0 = 0x00;
constexpr uint8_t kWriteMode1 = 0x01;
constexpr uint8_t kWriteMode2 = 0x02;

constexpr uint32_t kPlaneCopyHeaderBytes = 4;

void Graphics(uint8_t index, uint8_t value) {
  hw::OutW(kGraphicsPort, static_cast<uint16_t>((value << 8) | index));
}

void MapMask(uint8_t planes) {
  hw::OutW(kSequencerPort, static_cast<uint16_t>((planes << 8) | kSeqMapMask));
}

// Offsets wrap within the display segment, as the address arithmetic of a 16-bit register would.
uint16_t Offset(int32_t value) {
  return static_cast<uint16_t>(value);
}

uint16_t RectOffset(int16_t column, int16_t row) {
  return Offset(row * kRowBytes + column - 1);
}

// The line routines write with set/reset enabled in every plane, so the byte written does not
// matter: the read loads the latches the function combines with, the bit mask picks the pixels.
void WriteMasked(uint16_t offset, uint8_t mask) {
  Graphics(kGcBitMask, mask);
  static_cast<void>(hw::Peek(kDisplaySegment, offset));
  hw::Poke(kDisplaySegment, offset, 0xFF);
}

// Gathers the pixels of a line that fall into one display byte, so that each byte is read and
// written once: under XOR a second write would undo the first.
class ByteGatherer {
 public:
  void Add(uint16_t offset, uint8_t bit) {
    if (mask_ != 0 && offset != offset_) Flush();
    offset_ = offset;
    mask_ = static_cast<uint8_t>(mask_ | bit);
  }
  void Flush() {
    if (mask_ != 0) WriteMasked(offset_, mask_);
    mask_ = 0;
  }

 private:
  uint16_t offset_ = 0;
  uint8_t mask_ = 0;
};

// Where a line stands and how it goes on.
struct LineWalk {
  uint16_t offset;   // display byte of the current pixel
  uint8_t bit;       // the pixel's bit in that byte
  int32_t major;     // the larger of |dx| and |dy|
  int32_t minor;     // the smaller
  int32_t row_step;  // +80 (down) or -80 (up)
};

void StepRight(LineWalk& w) {
  w.bit = static_cast<uint8_t>(w.bit >> 1);
  if (w.bit == 0) {
    w.bit = 0x80;
    w.offset = Offset(w.offset + 1);
  }
}

void StepLeft(LineWalk& w) {
  if (w.bit == 0x80) {
    w.bit = 0x01;
    w.offset = Offset(w.offset - 1);
  } else {
    w.bit = static_cast<uint8_t>(w.bit << 1);
  }
}

void StepRow(LineWalk& w) {
  w.offset = Offset(w.offset + w.row_step);
}

// Bresenham over major + 1 pixels; a tie (error 0) steps diagonally.
template <bool kXMajor, bool kRightwards>
void SlopedLine(LineWalk& w) {
  ByteGatherer gather;
  int32_t error = 2 * w.minor - w.major;
  for (int32_t i = 0;; ++i) {
    gather.Add(w.offset, w.bit);
    if (i == w.major) break;
    const bool diagonal = error >= 0;
    error += diagonal ? 2 * (w.minor - w.major) : 2 * w.minor;
    if (kXMajor || diagonal) {
      if (kRightwards) {
        StepRight(w);
      } else {
        StepLeft(w);
      }
    }
    if (!kXMajor || diagonal) StepRow(w);
  }
  gather.Flush();
}

// Always left to right: a partial first byte, whole bytes, a partial last byte.
void HorizontalLine(LineWalk& w) {
  const auto first_bit = static_cast<uint32_t>(std::countl_zero(w.bit));
  const uint32_t last_pixel = first_bit + static_cast<uint32_t>(w.major);
  const uint32_t whole_bytes_after = last_pixel / 8;
  const auto last_mask = static_cast<uint8_t>(0xFF << (7 - last_pixel % 8));
  const auto first_mask = static_cast<uint8_t>(0xFF >> first_bit);
  if (whole_bytes_after == 0) {
    WriteMasked(w.offset, static_cast<uint8_t>(first_mask & last_mask));
    return;
  }
  WriteMasked(w.offset, first_mask);
  for (uint32_t i = 1; i < whole_bytes_after; ++i) {
    WriteMasked(Offset(static_cast<int32_t>(w.offset + i)), 0xFF);
  }
  WriteMasked(Offset(static_cast<int32_t>(w.offset + whole_bytes_after)), last_mask);
}

void VerticalLine(LineWalk& w) {
  for (int32_t i = 0; i <= w.major; ++i) {
    WriteMasked(w.offset, w.bit);
    StepRow(w);
  }
}

enum LineClass {
  kXMajorRight = 0,
  kXMajorLeft = 1,
  kYMajorRight = 2,
  kYMajorLeft = 3,
  kHorizontal = 4,
  kVertical = 5,
};

using LineLoop = void (*)(LineWalk&);
constexpr LineLoop kLineLoops[6] = {
    &SlopedLine<true, true>,   &SlopedLine<true, false>, &SlopedLine<false, true>,
    &SlopedLine<false, false>, &HorizontalLine,          &VerticalLine,
};

uint32_t PlaneCopyBytes(int16_t width_bytes, int16_t height_rows) {
  const uint32_t width = width_bytes > 0 ? static_cast<uint32_t>(width_bytes) : 0;
  const uint32_t rows = height_rows > 0 ? static_cast<uint32_t>(height_rows) : 0;
  return kPlaneCopyHeaderBytes + rows * 4 * width;
}

}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  const auto word = static_cast<uint16_t>(colour);
  Graphics(kGcMode, kWriteMode0);
  Graphics(kGcSetReset, static_cast<uint8_t>(word));
  Graphics(kGcFunction, static_cast<uint8_t>(word >> 8));
  Graphics(kGcEnableSetReset, 0x0F);

  int32_t dx = x2 - x1;
  const int32_t dy = y2 - y1;
  int16_t start_x = x1;
  LineClass line_class;
  if (dy == 0) {
    line_class = kHorizontal;
    if (dx < 0) {
      start_x = x2;
      dx = -dx;
    }
  } else if (dx == 0) {
    line_class = kVertical;
  } else if (std::abs(dx) >= std::abs(dy)) {
    line_class = dx > 0 ? kXMajorRight : kXMajorLeft;
  } else {
    line_class = dx > 0 ? kYMajorRight : kYMajorLeft;
  }

  LineWalk walk{};
  walk.offset = PixelAddress(start_x, y1, walk.bit);
  walk.major = std::max(std::abs(dx), std::abs(dy));
  walk.minor = std::min(std::abs(dx), std::abs(dy));
  walk.row_step = dy < 0 ? -kRowBytes : kRowBytes;
  kLineLoops[line_class](walk);

  Graphics(kGcEnableSetReset, 0x00);
  Graphics(kGcFunction, 0x00);
  Graphics(kGcBitMask, 0xFF);
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void DrawFilledBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  const int16_t top = std::min(y1, y2);
  const int16_t bottom = std::max(y1, y2);
  for (int32_t y = top; y <= bottom; ++y)
    DrawLine(x1, static_cast<int16_t>(y), x2, static_cast<int16_t>(y), colour);
}

int16_t ReadPixel(int16_t x, int16_t y) {
  uint8_t bit = 0;
  const uint16_t offset = PixelAddress(x, y, bit);
  int16_t colour = 0;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    Graphics(kGcReadMap, plane);
    if ((hw::Peek(kDisplaySegment, offset) & bit) != 0) {
      colour = static_cast<int16_t>(colour | (1 << plane));
    }
  }
  return colour;
}

uint16_t PixelAddress(int16_t x, int16_t y, uint8_t& mask) {
  const auto column = static_cast<uint16_t>(x);
  mask = static_cast<uint8_t>(0x80 >> (column & 7));
  return Offset(y * kRowBytes + (column >> 3));
}

void ResetVgaRegisters() {
  MapMask(0x0F);
  Graphics(kGcEnableSetReset, 0x00);
  Graphics(kGcColourCompare, 0x00);
  Graphics(kGcFunction, 0x00);
  Graphics(kGcBitMask, 0xFF);
  Graphics(kGcColourDontCare, 0x0F);
  Graphics(kGcMode, kWriteMode0);
}

void LatchCopyRect(int16_t column, int16_t row, int16_t width_bytes, int16_t height_rows,
                   int16_t segment, int16_t direction) {
  const auto area = static_cast<uint16_t>(segment);
  const bool save = direction == kCopySave;
  Graphics(kGcMode, kWriteMode1);
  uint16_t screen_row = RectOffset(column, row);
  uint16_t packed = 0;
  for (int32_t r = 0; r < height_rows; ++r) {
    for (int32_t i = 0; i < width_bytes; ++i) {
      const uint16_t on_screen = Offset(screen_row + i);
      // In write mode 1 the byte written is ignored: the write stores the latches the read
      // loaded, in all four planes.
      if (save) {
        static_cast<void>(hw::Peek(kDisplaySegment, on_screen));
        hw::Poke(area, packed, 0x00);
      } else {
        static_cast<void>(hw::Peek(area, packed));
        hw::Poke(kDisplaySegment, on_screen, 0x00);
      }
      packed = Offset(packed + 1);
    }
    screen_row = Offset(screen_row + kRowBytes);
  }
  Graphics(kGcMode, kWriteMode0);
}

void PlaneCopyRect(int16_t column, int16_t row, int16_t width_bytes, int16_t height_rows,
                   std::span<uint8_t> buffer, int16_t direction) {
  if (buffer.size() < PlaneCopyBytes(width_bytes, height_rows)) return;
  const bool save = direction == kCopySave;
  const uint32_t width = width_bytes > 0 ? static_cast<uint32_t>(width_bytes) : 0;
  const uint32_t rows = height_rows > 0 ? static_cast<uint32_t>(height_rows) : 0;
  if (save) {
    const auto width_px = static_cast<uint16_t>(width_bytes * 8);
    const auto height = static_cast<uint16_t>(height_rows);
    buffer[0] = static_cast<uint8_t>(width_px);
    buffer[1] = static_cast<uint8_t>(width_px >> 8);
    buffer[2] = static_cast<uint8_t>(height);
    buffer[3] = static_cast<uint8_t>(height >> 8);
  }
  // The buffer is linear memory, so passing a 64 KB boundary is just the next index.
  size_t at = kPlaneCopyHeaderBytes;
  uint16_t screen_row = RectOffset(column, row);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint8_t plane = 0; plane < 4; ++plane) {
      if (save) {
        Graphics(kGcReadMap, plane);
      } else {
        MapMask(static_cast<uint8_t>(1 << plane));
      }
      for (uint32_t i = 0; i < width; ++i, ++at) {
        const uint16_t on_screen = Offset(screen_row + static_cast<int32_t>(i));
        if (save) {
          buffer[at] = hw::Peek(kDisplaySegment, on_screen);
        } else {
          hw::Poke(kDisplaySegment, on_screen, buffer[at]);
        }
      }
    }
    screen_row = Offset(screen_row + kRowBytes);
  }
}

void RecolorByte(int16_t column, int16_t row, int16_t old_colour, int16_t new_colour) {
  const uint16_t offset = RectOffset(column, row);
  uint8_t match = 0xFF;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    Graphics(kGcReadMap, plane);
    const uint8_t bits = hw::Peek(kDisplaySegment, offset);
    match = static_cast<uint8_t>(match & (((old_colour >> plane) & 1) != 0 ? bits : ~bits));
  }
  // Write mode 2: the matching pixels take the new colour, the others keep theirs from the
  // latches the read loads.
  Graphics(kGcMode, kWriteMode2);
  Graphics(kGcBitMask, match);
  static_cast<void>(hw::Peek(kDisplaySegment, offset));
  hw::Poke(kDisplaySegment, offset, static_cast<uint8_t>(new_colour));
  Graphics(kGcBitMask, 0xFF);
  Graphics(kGcMode, kWriteMode0);
}

}  // namespace zrv
