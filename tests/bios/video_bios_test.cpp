// Interrupt 10h: mode sets and what they reset or keep, the BIOS data area, palette and DAC.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/bios/bios.h"
#include "platform/bios/default_dac.h"
#include "platform/machine/hw.h"
#include "platform/vga/vga.h"
#include "support/interrupt.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

using test::Int10;

void SetMode(uint8_t mode) {
  Int10(mode);
}

uint8_t Bda(uint16_t offset) {
  return hw::Peek(0x0040, offset);
}
uint16_t BdaW(uint16_t offset) {
  return hw::PeekW(0x0040, offset);
}

class VideoBiosTest : public testing::Test {
 protected:
  machine::VgaState& vga() { return tm_.m().vga; }
  test::TestMachine tm_;
};

struct ModeCase {
  uint8_t mode;
  uint16_t page_size;
  uint8_t rows_minus_one;
  uint8_t char_height;
  uint16_t width_px, height_px;
};

TEST_F(VideoBiosTest, EveryModeSetsItsBiosFieldsAndFont) {
  const ModeCase cases[] = {
      {0x12, 0xA000, 29, 16, 640, 480}, {0x10, 0x8000, 24, 14, 640, 350},
      {0x03, 0x1000, 24, 16, 640, 400}, {0x0F, 0x8000, 24, 14, 640, 350},
      {0x02, 0x1000, 24, 16, 640, 400},
  };
  for (const ModeCase& c : cases) {
    SetMode(c.mode);
    SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
    EXPECT_EQ(Bda(0x49), c.mode);
    EXPECT_EQ(BdaW(0x4A), 80);
    EXPECT_EQ(BdaW(0x4C), c.page_size);
    EXPECT_EQ(BdaW(0x63), 0x03D4);
    EXPECT_EQ(Bda(0x84), c.rows_minus_one);
    EXPECT_EQ(BdaW(0x85), c.char_height);
    EXPECT_EQ(Bda(0x87) & 0x80, 0);
    EXPECT_EQ(Bda(0x62), 0);
    const hw::Regs r = Int10(0x0F00, 0xFF00);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), 80);
    EXPECT_EQ(r.bh(), 0);
    EXPECT_EQ(hw::GetVector(0x43), bios::RomFontAddress(c.char_height));
    const vga::Geometry g = vga::GeometryOf(vga());
    EXPECT_EQ(g.width_px, c.width_px);
    EXPECT_EQ(g.height_px, c.height_px);
  }
}

TEST_F(VideoBiosTest, PowerOnLeavesTheTextModeWithABlankScreen) {
  const hw::Regs r = Int10(0x0F00);
  EXPECT_EQ(r.al(), 0x03);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(hw::PeekW(0xB800, 0), 0x0720);
  EXPECT_EQ(hw::PeekW(0xB800, 3998), 0x0720);
  EXPECT_EQ(vga::PixelColour(0, 0), 0);
}

TEST_F(VideoBiosTest, SelectingTheModeAlreadySetChangesNothing) {
  SetMode(0x12);
  vga::SetPixelDirect(100, 100, 9);
  hw::OutW(0x3C4, 0x0802);  // registers as a plane copy leaves them
  Int10(0x1000, 0x3F06);
  Int10(0x1010, 0x0014, 0x0102, 0x0300);
  const uint32_t vram = vga().vram_generation.load();
  const uint32_t palette = vga().palette_generation.load();
  const uint32_t mode = vga().mode_generation.load();
  SetMode(0x12);
  SetMode(0x92);
  EXPECT_EQ(vga::PixelColour(100, 100), 9);
  EXPECT_EQ(Int10(0x1007, 0x0006).bh(), 0x3F);
  const hw::Regs dac = Int10(0x1015, 0x0014);
  EXPECT_EQ(dac.dh(), 3);
  EXPECT_EQ(dac.ch(), 1);
  EXPECT_EQ(dac.cl(), 2);
  EXPECT_EQ(vga().seq[2], 0x08);
  EXPECT_EQ(vga().vram_generation.load(), vram);
  EXPECT_EQ(vga().palette_generation.load(), palette);
  EXPECT_EQ(vga().mode_generation.load(), mode);
  EXPECT_EQ(Int10(0x0F00).al(), 0x12);
}

TEST_F(VideoBiosTest, ARealModeChangeClearsAndLoadsTheDefaults) {
  SetMode(0x12);
  vga::SetPixelDirect(5, 5, 12);
  vga().planes[2][0xFFFF] = 0x55;  // off-screen memory is cleared too
  Int10(0x1000, 0x0106);
  Int10(0x1010, 0x0014, 0x0000, 0x0000);
  hw::OutW(0x3CE, 0x1803);
  const uint32_t mode = vga().mode_generation.load();
  SetMode(0x10);
  EXPECT_EQ(vga::PixelColour(5, 5), 0);
  EXPECT_EQ(vga().planes[2][0xFFFF], 0);
  EXPECT_EQ(Int10(0x1007, 0x0006).bh(), 0x14);
  const hw::Regs dac = Int10(0x1015, 0x0014);
  EXPECT_EQ(dac.dh(), 42);
  EXPECT_EQ(dac.ch(), 21);
  EXPECT_EQ(dac.cl(), 0);
  EXPECT_EQ(vga().gc[3], 0);
  EXPECT_EQ(vga().gc[8], 0xFF);
  EXPECT_EQ(vga().seq[2], 0x0F);
  EXPECT_NE(vga().mode_generation.load(), mode);
}

TEST_F(VideoBiosTest, Bit7KeepsDisplayMemoryButResetsTheRest) {
  SetMode(0x12);
  vga::SetPixelDirect(7, 7, 5);
  Int10(0x1000, 0x0105);
  SetMode(0x90);
  EXPECT_EQ(vga::PixelColour(7, 7), 5);
  EXPECT_EQ(Int10(0x1007, 0x0005).bh(), 0x05);
  EXPECT_EQ(Bda(0x49), 0x10);
  EXPECT_EQ(Bda(0x87) & 0x80, 0x80);
  // The mode query reports the kept memory in bit 7, as the hardware's BIOS does.
  EXPECT_EQ(Int10(0x0F00).al(), 0x90);
  SetMode(0x12);
  EXPECT_EQ(Int10(0x0F00).al(), 0x12);
  EXPECT_EQ(vga::PixelColour(7, 7), 0);
}

TEST_F(VideoBiosTest, UnknownModesAreIgnored) {
  SetMode(0x12);
  vga::SetPixelDirect(1, 1, 3);
  SetMode(0x13);
  SetMode(0x6A);
  EXPECT_EQ(Int10(0x0F00).al(), 0x12);
  EXPECT_EQ(vga::PixelColour(1, 1), 3);
}

TEST_F(VideoBiosTest, DefaultPaletteRegistersOfThe16ColourModes) {
  constexpr uint8_t kDefaults[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (const uint8_t mode : {uint8_t{0x12}, uint8_t{0x10}, uint8_t{0x03}}) {
    SetMode(mode);
    for (uint8_t reg = 0; reg < 16; ++reg) {
      EXPECT_EQ(Int10(0x1007, reg).bh(), kDefaults[reg]) << int(mode) << " register " << int(reg);
    }
  }
}

TEST_F(VideoBiosTest, DefaultDacHoldsTheEgaColoursThenThe256ColourSet) {
  SetMode(0x12);
  struct Entry {
    uint8_t index, r, g, b;
  };
  const Entry entries[] = {
      {0x00, 0, 0, 0},    {0x01, 0, 0, 42},   {0x06, 42, 42, 0},  {0x07, 42, 42, 42},
      {0x14, 42, 21, 0},  {0x38, 21, 21, 21}, {0x39, 21, 21, 63}, {0x3C, 63, 21, 21},
      {0x3F, 63, 63, 63}, {0x3A, 21, 63, 21}, {64, 63, 31, 31},   {80, 45, 45, 63},
      {104, 0, 0, 28},    {112, 28, 0, 0},    {200, 8, 8, 16},    {247, 11, 12, 16},
      {248, 0, 0, 0},     {255, 0, 0, 0},
  };
  for (const Entry& e : entries) {
    const hw::Regs r = Int10(0x1015, e.index);
    EXPECT_EQ(r.dh(), e.r) << "DAC " << int(e.index);
    EXPECT_EQ(r.ch(), e.g) << "DAC " << int(e.index);
    EXPECT_EQ(r.cl(), e.b) << "DAC " << int(e.index);
  }
  // Each EGA colour is two thirds of a primary plus one third of a secondary component.
  for (int i = 0; i < 64; ++i) {
    const hw::Regs r = Int10(0x1015, static_cast<uint16_t>(i));
    EXPECT_EQ(r.dh(), 42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1)) << i;
    EXPECT_EQ(r.ch(), 42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1)) << i;
    EXPECT_EQ(r.cl(), 42 * (i & 1) + 21 * ((i >> 3) & 1)) << i;
  }
}

TEST(Default256Colours, SixteenColoursGreysAndHueCircle) {
  struct Entry {
    uint8_t index, r, g, b;
  };
  const Entry entries[] = {
      {6, 42, 21, 0},   {8, 21, 21, 21},   {15, 63, 63, 63}, {16, 0, 0, 0},   {20, 14, 14, 14},
      {31, 63, 63, 63}, {32, 0, 0, 63},    {36, 63, 0, 63},  {40, 63, 0, 0},  {44, 63, 63, 0},
      {48, 0, 63, 0},   {52, 0, 63, 63},   {55, 0, 16, 63},  {33, 16, 0, 63}, {56, 31, 31, 63},
      {176, 0, 0, 16},  {224, 11, 11, 16},
  };
  for (const Entry& e : entries) {
    const vga::Rgb c = bios::Default256Colour(e.index);
    EXPECT_EQ(c.r, e.r) << int(e.index);
    EXPECT_EQ(c.g, e.g) << int(e.index);
    EXPECT_EQ(c.b, e.b) << int(e.index);
  }
  for (int i = 17; i < 32; ++i) {
    EXPECT_GT(bios::Default256Colour(static_cast<uint8_t>(i)).r,
              bios::Default256Colour(static_cast<uint8_t>(i - 1)).r);
  }
}

TEST_F(VideoBiosTest, PaletteRegistersSetAndReadBack) {
  SetMode(0x12);
  for (uint8_t reg = 0; reg < 16; ++reg) {
    const auto value = static_cast<uint8_t>((reg * 5 + 1) & 0x3F);
    Int10(0x1000, static_cast<uint16_t>(reg | (value << 8)));
    EXPECT_EQ(Int10(0x1007, reg).bh(), value);
  }
  // Registers past the palette are not reached by 1000h, and 1007h leaves BH alone there.
  Int10(0x1000, 0x7F10);
  EXPECT_EQ(Int10(0x1007, 0x0010).bh(), 0x01);  // mode control of the graphics modes
  EXPECT_EQ(Int10(0x1007, 0xAB20).bh(), 0xAB);
  // Values keep their six bits.
  Int10(0x1000, 0xFF03);
  EXPECT_EQ(Int10(0x1007, 0x0003).bh(), 0x3F);
}

TEST_F(VideoBiosTest, DacRegistersSetAndReadBackAllOf256) {
  SetMode(0x12);
  for (int i = 0; i < 256; ++i) {
    const auto red = static_cast<uint8_t>(i & 0x3F);
    const auto green = static_cast<uint8_t>((i * 3) & 0x3F);
    const auto blue = static_cast<uint8_t>(63 - (i & 0x3F));
    Int10(0x1010, static_cast<uint16_t>(i), static_cast<uint16_t>((green << 8) | blue),
          static_cast<uint16_t>(red << 8));
  }
  for (int i = 0; i < 256; ++i) {
    const hw::Regs r = Int10(0x1015, static_cast<uint16_t>(i), 0xFFFF, 0xFFFF);
    ASSERT_EQ(r.dh(), i & 0x3F) << i;
    ASSERT_EQ(r.ch(), (i * 3) & 0x3F) << i;
    ASSERT_EQ(r.cl(), 63 - (i & 0x3F)) << i;
    ASSERT_EQ(r.dl(), 0xFF) << i;  // only the component registers are written
  }
  // A register holding 63, 0, 32 reads back as those values; components above 63 lose bits 6-7.
  Int10(0x1010, 0x0021, 0x0020, 0x3F00);
  hw::Regs r = Int10(0x1015, 0x0021);
  EXPECT_EQ(r.dh(), 63);
  EXPECT_EQ(r.ch(), 0);
  EXPECT_EQ(r.cl(), 32);
  Int10(0x1010, 0x0022, 0xC1C2, 0xC300);
  r = Int10(0x1015, 0x0022);
  EXPECT_EQ(r.dh(), 3);
  EXPECT_EQ(r.ch(), 1);
  EXPECT_EQ(r.cl(), 2);
}

TEST_F(VideoBiosTest, GraphicsFontCallsSetTheRowCountAndHeight) {
  SetMode(0x12);
  Int10(0x1123, 0x0000, 0, 60);  // 8x8 font, 60 rows
  EXPECT_EQ(Bda(0x84), 59);
  EXPECT_EQ(BdaW(0x85), 8);
  EXPECT_EQ(hw::GetVector(0x43), bios::RomFontAddress(8));
  hw::Regs info = Int10(0x1130, 0x0100);
  EXPECT_EQ(info.cx, 8);
  EXPECT_EQ(info.dl(), 59);
  EXPECT_EQ(info.es, bios::kRomSegment);
  EXPECT_EQ(info.bp, bios::RomFontAddress(8).offset);
  Int10(0x1124, 0x0002);  // 8x16, 25 rows
  EXPECT_EQ(Bda(0x84), 24);
  EXPECT_EQ(BdaW(0x85), 16);
  Int10(0x1122, 0x0003);  // 8x14, 43 rows
  EXPECT_EQ(Bda(0x84), 42);
  EXPECT_EQ(BdaW(0x85), 14);
  EXPECT_EQ(hw::GetVector(0x43), bios::RomFontAddress(14));
  // An unknown row code changes nothing.
  Int10(0x1123, 0x0009, 0, 60);
  EXPECT_EQ(BdaW(0x85), 14);
  // The mode's own font returns with the next real mode set.
  SetMode(0x10);
  SetMode(0x12);
  EXPECT_EQ(Bda(0x84), 29);
  EXPECT_EQ(BdaW(0x85), 16);
}

TEST_F(VideoBiosTest, VideoStateSurvivesAHandOver) {
  SetMode(0x12);
  Int10(0x1000, 0x2A04);
  Int10(0x1123, 0x0000, 0, 60);
  vga::SetPixelDirect(320, 240, 14);
  tm_.Restart("ZRV32");
  EXPECT_EQ(Int10(0x0F00).al(), 0x12);
  EXPECT_EQ(Int10(0x1007, 0x0004).bh(), 0x2A);
  EXPECT_EQ(hw::GetVector(0x43), bios::RomFontAddress(8));
  EXPECT_EQ(hw::GetVector(0x10).segment, hw::kBiosSegment);
  EXPECT_EQ(BdaW(0x85), 8);
  EXPECT_EQ(vga::PixelColour(320, 240), 14);
  // The next program selecting the same mode draws over the inherited screen.
  SetMode(0x12);
  EXPECT_EQ(vga::PixelColour(320, 240), 14);
}

}  // namespace
}  // namespace zrv
