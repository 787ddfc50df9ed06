#include "support/biostext.h"

#include "platform/machine/hw.h"

namespace zrv {

namespace {

constexpr uint16_t kDisplaySegment = 0xA000;
constexpr int32_t kRowBytes = 80;
constexpr int32_t kLastColumn = 80;

constexpr uint8_t kFontVector = 0x43;
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kBdaCharHeight = 0x85;

constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint8_t kSeqMapMask = 2;
constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint8_t kGcEnableSetReset = 1;
constexpr uint8_t kGcFunction = 3;
constexpr uint8_t kGcMode = 5;
constexpr uint8_t kGcColourDontCare = 7;
constexpr uint8_t kGcBitMask = 8;
constexpr uint8_t kWriteMode0 = 0x00;
constexpr uint8_t kWriteMode2 = 0x02;

void Graphics(uint8_t index, uint8_t value) {
  hw::OutW(kGraphicsPort, static_cast<uint16_t>((value << 8) | index));
}

// Write mode 2: every pixel the bit mask selects takes `colour`, the others keep what the read
// loaded into the latches.
void PaintPixels(uint16_t offset, uint8_t mask, uint8_t colour) {
  Graphics(kGcBitMask, mask);
  static_cast<void>(hw::Peek(kDisplaySegment, offset));
  hw::Poke(kDisplaySegment, offset, colour);
}

// Draws the text with the first cell's top at pixel row `top_row` and byte column `column`.
void DrawText(int32_t top_row, int32_t column, const std::string& text, uint16_t colour) {
  const hw::FarPtr font = hw::GetVector(kFontVector);
  const uint16_t height = hw::PeekW(kBiosDataSegment, kBdaCharHeight);
  const auto foreground = static_cast<uint8_t>(colour);
  const auto background = static_cast<uint8_t>(colour >> 8);
  for (const char ch : text) {
    // A cell that would lie past column 80 starts the next band of cells instead.
    if (column > kLastColumn) {
      column = 1;
      top_row += height;
    }
    const auto code = static_cast<uint8_t>(ch);
    const auto glyph = static_cast<uint16_t>(font.offset + code * height);
    Graphics(kGcMode, kWriteMode2);
    hw::OutW(kSequencerPort, static_cast<uint16_t>(0x0F00 | kSeqMapMask));
    auto offset = static_cast<uint16_t>(top_row * kRowBytes + column - 1);
    for (uint16_t line = 0; line < height; ++line) {
      PaintPixels(offset, 0xFF, background);
      PaintPixels(offset, hw::Peek(font.segment, static_cast<uint16_t>(glyph + line)), foreground);
      offset = static_cast<uint16_t>(offset + kRowBytes);
    }
    ++column;
  }
  Graphics(kGcBitMask, 0xFF);
  Graphics(kGcMode, kWriteMode0);
  Graphics(kGcFunction, 0x00);
  Graphics(kGcColourDontCare, 0x0F);
}

}  // namespace

void DrawTextCell(int16_t row, int16_t column, const std::string& text, int16_t colour) {
  if (text.empty()) return;
  const uint16_t height = hw::PeekW(kBiosDataSegment, kBdaCharHeight);
  DrawText((row - 1) * height, column, text, static_cast<uint16_t>(colour));
  Graphics(kGcEnableSetReset, 0x00);
}

void DrawTextAtY(int16_t y, int16_t column, const std::string& text, int16_t colour) {
  if (text.empty()) return;
  DrawText(y, column, text, static_cast<uint16_t>(colour));
}

}  // namespace zrv
