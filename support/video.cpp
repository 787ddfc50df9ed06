#include "support/video.h"

#include "platform/machine/hw.h"
#include "support/video_internal.h"

namespace zrv {

namespace {

constexpr uint8_t kVideoInterrupt = 0x10;

// BIOS data area, segment 0040h.
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kBdaPageSize = 0x4C;
constexpr uint16_t kBdaCrtcPortLow = 0x63;
constexpr uint16_t kBdaRowsMinusOne = 0x84;
constexpr uint8_t kMonoCrtcLow = 0xB4;  // CRT controller at 3B4h

constexpr uint16_t kHerculesStatusPort = 0x3BA;
constexpr uint8_t kRetraceBit = 0x80;
constexpr int kHerculesExtraReads = 32768;

constexpr uint8_t kEgaInfoQuery = 0x10;  // BL of function 12h; an EGA-class BIOS replaces it
constexpr uint8_t kDisplayCombinationAnswer = 0x1A;
constexpr uint8_t kDisplayVgaMono = 0x07;
constexpr uint8_t kDisplayVgaColour = 0x08;
constexpr uint8_t kDisplayMcgaMono = 0x0B;

constexpr uint16_t kDisplaySegment = 0xA000;
constexpr uint16_t kClearBytes350 = 28000;
constexpr uint16_t kClearBytes480 = 38400;
constexpr uint16_t kClearBytesLarge = 64000;

struct VideoModuleState {
  int16_t adapter_mask;   // 0: nothing cached
  uint8_t recorded_mode;  // 0: none recorded
};
VideoModuleState g_video{};

hw::Regs Call(hw::Regs r) {
  hw::Int(kVideoInterrupt, r);
  return r;
}

bool MonoController() {
  return hw::Peek(kBiosDataSegment, kBdaCrtcPortLow) == kMonoCrtcLow;
}

hw::Regs DisplayCombination() {
  hw::Regs r;
  r.ax = 0x1A00;
  return Call(r);
}

hw::Regs EgaInformation() {
  hw::Regs r;
  r.set_ah(0x12);
  r.set_bl(kEgaInfoQuery);
  return Call(r);
}

// A Hercules card's status port shows vertical retrace in bit 7; on every other adapter that bit
// stands still. A frame is far shorter than the reads allowed, so a card is never missed.
bool HerculesRetraceToggles() {
  const uint8_t first = hw::In(kHerculesStatusPort) & kRetraceBit;
  for (int i = 0; i < kHerculesExtraReads; ++i) {
    if ((hw::In(kHerculesStatusPort) & kRetraceBit) != first) return true;
  }
  return false;
}

// Without an EGA answer: a plain monochrome adapter adds nothing; otherwise the display
// combination call tells a CGA (which does not know it) from an MCGA.
int16_t AdapterWithoutEgaBios() {
  if (MonoController()) return 0;
  const hw::Regs r = DisplayCombination();
  if (r.al() == 0x00) return kAdapterCga;
  return r.bl() == kDisplayMcgaMono ? kAdapterMcgaMono : kAdapterMcgaColour;
}

int16_t PrimaryAdapter() {
  const hw::Regs dcc = DisplayCombination();
  if (dcc.al() == kDisplayCombinationAnswer) {
    if (dcc.bl() == kDisplayVgaMono) {
      return MonoController() ? kAdapterVgaMono : kAdapterVgaMonoOnColour;
    }
    if (dcc.bl() == kDisplayVgaColour) {
      return MonoController() ? kAdapterVgaMono : kAdapterVgaColour;
    }
  }
  const hw::Regs ega = EgaInformation();
  if (ega.bl() == kEgaInfoQuery) return AdapterWithoutEgaBios();
  const bool mono_display = ega.bh() != 0;
  if ((ega.cl() & 0x06) == 0x06) {
    if (!mono_display) return kAdapterEgaSwitches6;
    return AdapterWithoutEgaBios();
  }
  return mono_display ? kAdapterEgaMono : kAdapterEgaColour;
}

void SetMode(uint8_t mode) {
  hw::Regs r;
  r.set_al(mode);
  Call(r);
}

// Only the low byte of keep decides.
uint8_t KeepBit(int16_t keep) {
  return (keep & 0xFF) != 0 ? 0x80 : 0x00;
}

}  // namespace

namespace internal {
void ResetVideoState() {
  g_video = VideoModuleState{};
}
uint8_t RecordedVideoMode() {
  return g_video.recorded_mode;
}
}  // namespace internal

int16_t DetectAdapters() {
  if (g_video.adapter_mask != 0) return g_video.adapter_mask;
  int16_t mask = 0;
  if (HerculesRetraceToggles()) mask = static_cast<int16_t>(mask | kAdapterHercules);
  mask = static_cast<int16_t>(mask | PrimaryAdapter());
  g_video.adapter_mask = mask;
  return mask;
}

int16_t HerculesDriverPresent() {
  hw::Regs r;
  r.set_ah(0xEF);
  r.set_dl(0xFF);
  r = Call(r);
  return r.dl() != 0xFF ? -1 : 0;
}

void VideoState(int16_t& mode, int16_t& page, int16_t& page_size, int16_t& rows, int16_t& columns) {
  hw::Regs r;
  r.set_ah(0x0F);
  r = Call(r);
  mode = r.al();
  columns = r.ah();
  page = r.bh();
  page_size = static_cast<int16_t>(hw::PeekW(kBiosDataSegment, kBdaPageSize));
  if (MonoController() || EgaInformation().bl() == kEgaInfoQuery) {
    rows = 25;
  } else {
    rows = static_cast<int16_t>(hw::Peek(kBiosDataSegment, kBdaRowsMinusOne) + 1);
  }
}

int16_t VideoMemoryBanks() {
  const hw::Regs r = EgaInformation();
  if (r.bl() == kEgaInfoQuery) return 0;
  return static_cast<int16_t>(r.bl() + 1);
}

void PaletteSet(int16_t reg, int16_t value) {
  hw::Regs r;
  r.ax = 0x1000;
  r.set_bl(static_cast<uint8_t>(reg));
  r.set_bh(static_cast<uint8_t>(value));
  Call(r);
}

int16_t PaletteGet(int16_t reg) {
  hw::Regs r;
  r.ax = 0x1007;
  r.set_bl(static_cast<uint8_t>(reg));
  return Call(r).bh();
}

void DacSet(int16_t reg, int16_t red, int16_t green, int16_t blue) {
  hw::Regs r;
  r.ax = 0x1010;
  r.bx = static_cast<uint16_t>(reg);
  r.set_dh(static_cast<uint8_t>(red));
  r.set_ch(static_cast<uint8_t>(green));
  r.set_cl(static_cast<uint8_t>(blue));
  Call(r);
}

void DacGet(int16_t reg, int16_t& red, int16_t& green, int16_t& blue) {
  hw::Regs r;
  r.ax = 0x1015;
  r.bx = static_cast<uint16_t>(reg);
  r = Call(r);
  red = r.dh();
  green = r.ch();
  blue = r.cl();
}

void VideoTextMode(int16_t keep) {
  const uint8_t keep_bit = KeepBit(keep);
  SetMode(static_cast<uint8_t>(0x02 | keep_bit));
  SetMode(static_cast<uint8_t>(0x03 | keep_bit));
  g_video.recorded_mode = 0x03;
}

void VideoMode10(int16_t keep) {
  SetMode(static_cast<uint8_t>(0x10 | KeepBit(keep)));
  g_video.recorded_mode = 0x10;
}

void VideoMode0F(int16_t keep) {
  SetMode(static_cast<uint8_t>(0x0F | KeepBit(keep)));
  g_video.recorded_mode = 0x0F;
}

void VideoGraphicsRows(int16_t rows, int16_t cell_height) {
  hw::Regs r;
  r.ax = cell_height == 8 ? 0x1123 : cell_height == 14 ? 0x1122 : 0x1124;
  r.bx = 0;  // rows in DL
  r.dx = static_cast<uint16_t>(static_cast<uint8_t>(rows));
  Call(r);
}

int16_t VideoGetMode() {
  hw::Regs r;
  r.set_ah(0x0F);
  g_video.recorded_mode = Call(r).al();
  return g_video.recorded_mode;
}

void VideoClearMemory() {
  if (g_video.recorded_mode == 0 && VideoGetMode() == 0) return;
  // Compared as a signed byte: a mode read back with its keep bit set counts as a small mode.
  const auto mode = static_cast<int8_t>(g_video.recorded_mode);
  uint16_t bytes = kClearBytesLarge;
  if (mode <= 0x10) {
    bytes = kClearBytes350;
  } else if (mode <= 0x12) {
    bytes = kClearBytes480;
  }
  for (uint16_t offset = 0; offset < bytes; ++offset) hw::Poke(kDisplaySegment, offset, 0x00);
}

}  // namespace zrv
