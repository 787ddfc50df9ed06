// The adapter's ports: register files, DAC, attribute controller, status, and what other layers
// read back (colours, snapshots), plus the state surviving a hand-over.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/machine/hw.h"
#include "platform/vga/vga.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

class VgaPortsTest : public testing::Test {
 protected:
  machine::VgaState& vga() { return tm_.m().vga; }
  test::TestMachine tm_;
};

uint8_t ReadIndexed(uint16_t port, uint8_t index) {
  hw::Out(port, index);
  return hw::In(static_cast<uint16_t>(port + 1));
}

TEST_F(VgaPortsTest, WordWritesSetIndexAndDataOfEveryRegister) {
  struct Case {
    uint16_t port;
    uint8_t index, value, read_back;
  };
  // Read-back shows which bits each register keeps.
  const Case cases[] = {
      {0x3CE, 0, 0xFA, 0x0A}, {0x3CE, 1, 0x0F, 0x0F}, {0x3CE, 2, 0x37, 0x07},
      {0x3CE, 3, 0xFF, 0x1F}, {0x3CE, 4, 0x07, 0x03}, {0x3CE, 5, 0x0B, 0x0B},
      {0x3CE, 6, 0x05, 0x05}, {0x3CE, 7, 0x0C, 0x0C}, {0x3CE, 8, 0x81, 0x81},
      {0x3C4, 2, 0x3A, 0x0A}, {0x3C4, 4, 0x06, 0x06}, {0x3D4, 0x13, 0x28, 0x28},
  };
  for (const Case& c : cases) {
    hw::OutW(c.port, static_cast<uint16_t>(c.index | (c.value << 8)));
    EXPECT_EQ(hw::In(c.port), c.index);
    EXPECT_EQ(ReadIndexed(c.port, c.index), c.read_back)
        << std::hex << c.port << " index " << int(c.index);
  }
}

TEST_F(VgaPortsTest, DacIndicesStepThroughAll256RegistersAndWrap) {
  hw::Out(0x3C8, 0);
  for (int i = 0; i < 256 * 3; ++i) hw::Out(0x3C9, static_cast<uint8_t>(i * 7 + 3));
  // Three more components wrap round to register 0.
  hw::Out(0x3C9, 0x3F);
  hw::Out(0x3C9, 0x00);
  hw::Out(0x3C9, 0x20);
  EXPECT_EQ(hw::In(0x3C8), 1);
  hw::Out(0x3C7, 0);
  for (int i = 0; i < 256 * 3; ++i) {
    const uint8_t want = i < 3 ? (i == 0   ? 0x3F
                                  : i == 1 ? 0x00
                                           : 0x20)
                               : static_cast<uint8_t>((i * 7 + 3) & 0x3F);
    ASSERT_EQ(hw::In(0x3C9), want) << "register " << i / 3 << " component " << i % 3;
  }
  EXPECT_EQ(vga::Dac(vga(), 255).b, (767 * 7 + 3) & 0x3F);
}

TEST_F(VgaPortsTest, SettingAnIndexRestartsTheComponents) {
  hw::Out(0x3C8, 10);
  hw::Out(0x3C9, 1);
  hw::Out(0x3C9, 2);
  hw::Out(0x3C8, 20);  // abandons register 10 after two components
  hw::Out(0x3C9, 4);
  hw::Out(0x3C9, 5);
  hw::Out(0x3C9, 6);
  EXPECT_EQ(vga::Dac(vga(), 20).r, 4);
  EXPECT_EQ(vga::Dac(vga(), 20).b, 6);
  hw::Out(0x3C7, 20);
  hw::In(0x3C9);
  hw::Out(0x3C7, 20);
  EXPECT_EQ(hw::In(0x3C9), 4);
}

TEST_F(VgaPortsTest, AttributeFlipFlopAlternatesAndStatusReadsResetIt) {
  hw::In(0x3DA);
  hw::Out(0x3C0, 0x05);
  hw::Out(0x3C0, 0x2A);
  EXPECT_EQ(vga::AttributeRegister(vga(), 5), 0x2A);
  // Half-way: an index written, then the status read puts the flip-flop back to index.
  hw::Out(0x3C0, 0x06);
  hw::In(0x3DA);
  hw::Out(0x3C0, 0x27);  // index 7 with the palette given back to the display
  hw::Out(0x3C0, 0x11);
  EXPECT_EQ(vga::AttributeRegister(vga(), 6), 0x14);  // untouched default
  EXPECT_EQ(vga::AttributeRegister(vga(), 7), 0x11);
  EXPECT_EQ(hw::In(0x3C0), 0x27);
  EXPECT_EQ(hw::In(0x3C1), 0x11);
  // 3BAh resets it as well on a VGA.
  hw::Out(0x3C0, 0x08);
  hw::In(0x3BA);
  hw::Out(0x3C0, 0x29);
  hw::Out(0x3C0, 0x15);
  EXPECT_EQ(vga::AttributeRegister(vga(), 9), 0x15);
  EXPECT_EQ(vga::AttributeRegister(vga(), 8), 0x38);
}

TEST_F(VgaPortsTest, PaletteChangesPassTheGenerationOn) {
  auto& gen = vga().palette_generation;
  uint32_t before = gen.load();
  hw::In(0x3DA);
  hw::Out(0x3C0, 0x03);
  EXPECT_EQ(gen.load(), before);
  hw::Out(0x3C0, 0x09);
  EXPECT_NE(gen.load(), before);
  before = gen.load();
  hw::Out(0x3C8, 3);
  hw::Out(0x3C9, 1);
  EXPECT_NE(gen.load(), before);
  before = gen.load();
  hw::Out(0x3C6, 0x0F);
  EXPECT_NE(gen.load(), before);
}

TEST_F(VgaPortsTest, StatusShowsVerticalRetraceComingAndGoing) {
  int retrace_reads = 0;
  int edges = 0;
  bool last = (hw::In(0x3DA) & 0x08) != 0;
  for (int i = 0; i < 1000; ++i) {
    const bool now = (hw::In(0x3DA) & 0x08) != 0;
    retrace_reads += now ? 1 : 0;
    edges += now != last ? 1 : 0;
    last = now;
  }
  EXPECT_GT(retrace_reads, 0);
  EXPECT_LT(retrace_reads, 500);
  EXPECT_GE(edges, 20);
}

TEST_F(VgaPortsTest, ColourNumbersShowThroughPaletteRegisterAndDac) {
  // Default palette after mode 03h: colour 6 reaches DAC 14h (brown), colour 8 DAC 38h.
  EXPECT_EQ(vga::DacIndexOf(6), 0x14);
  EXPECT_EQ(vga::DacIndexOf(8), 0x38);
  const vga::Rgb brown = vga::DacRgb(vga::DacIndexOf(6));
  EXPECT_EQ(brown.r, 0xAA);
  EXPECT_EQ(brown.g, 0x55);
  EXPECT_EQ(brown.b, 0x00);
  // Colour select supplies bits 7-6, and bits 5-4 when the mode control register asks.
  hw::In(0x3DA);
  hw::Out(0x3C0, 0x34);
  hw::Out(0x3C0, 0x0B);  // colour select: bits 3-2 = 2, bits 1-0 = 3
  EXPECT_EQ(vga::DacIndexOf(6), 0x94);
  hw::Out(0x3C0, 0x30);
  hw::Out(0x3C0, static_cast<uint8_t>(vga::AttributeRegister(vga(), 0x10) | 0x80));
  EXPECT_EQ(vga::DacIndexOf(6), 0xB4);
  // Plane enable masks the colour number first.
  hw::Out(0x3C0, 0x32);
  hw::Out(0x3C0, 0x03);
  EXPECT_EQ(vga::DacIndexOf(6), 0xB2);  // colour 2's register 02h under the select bits
  // The pel mask masks the DAC index.
  hw::Out(0x3C8, 0x05);
  hw::Out(0x3C9, 63);
  hw::Out(0x3C9, 0);
  hw::Out(0x3C9, 63);
  hw::Out(0x3C6, 0x0F);
  EXPECT_EQ(vga::DacRgb(0x45).r, 255);
  EXPECT_EQ(vga::DacRgb(0x45).b, 255);
}

TEST_F(VgaPortsTest, SnapshotCopiesMemoryAndResolvedColours) {
  vga::SetPixelDirect(17, 3, 6);
  vga::SetPixelDirect(639, 479, 15);
  hw::Poke(0xB800, 0, 'K');
  auto frame = std::make_unique<vga::Frame>();
  ASSERT_TRUE(vga::Snapshot(tm_.m(), *frame));
  EXPECT_EQ(frame->PixelColour(17, 3), 6);
  EXPECT_EQ(frame->PixelColour(639, 479), 15);
  EXPECT_EQ(frame->PixelColour(16, 3), 0);
  EXPECT_EQ(frame->text_memory[0], 'K');
  EXPECT_EQ(frame->colours[6].r, 0xAA);
  EXPECT_EQ(frame->colours[6].g, 0x55);
  EXPECT_EQ(frame->colours[15].b, 0xFF);
  EXPECT_EQ(frame->vram_generation, vga().vram_generation.load());
  EXPECT_EQ(frame->bios_mode, 0x03);
  EXPECT_TRUE(frame->geometry.text);
  EXPECT_EQ(frame->geometry.height_px, 400);
}

TEST_F(VgaPortsTest, DeviceStateSurvivesAHandOver) {
  hw::OutW(0x3CE, 0x0105);  // write mode 1
  hw::OutW(0x3C4, 0x0602);  // map mask 06h
  hw::OutW(0x3CE, 0x0304);
  vga().planes[0][0x2000] = 0x11;
  vga().planes[1][0x2000] = 0x22;
  vga().planes[2][0x2000] = 0x33;
  vga().planes[3][0x2000] = 0x44;
  hw::Peek(0xA000, 0x2000);  // latches 11 22 33 44
  hw::Out(0x3C8, 200);
  hw::Out(0x3C9, 1);
  hw::Out(0x3C9, 2);
  hw::Out(0x3C9, 3);
  tm_.Restart("NEXT");
  // Display memory is served again, with the registers and latches as they were.
  EXPECT_EQ(hw::Peek(0xA000, 0x2000), 0x44);  // read map 3; reloads the same latches
  hw::Poke(0xA000, 0x2001, 0x00);
  EXPECT_EQ(vga().planes[0][0x2001], 0x00);
  EXPECT_EQ(vga().planes[1][0x2001], 0x22);
  EXPECT_EQ(vga().planes[2][0x2001], 0x33);
  EXPECT_EQ(vga().planes[3][0x2001], 0x00);
  hw::Out(0x3C7, 200);
  EXPECT_EQ(hw::In(0x3C9), 1);
  EXPECT_EQ(hw::In(0x3C9), 2);
  EXPECT_EQ(hw::In(0x3C9), 3);
}

}  // namespace
}  // namespace zrv
