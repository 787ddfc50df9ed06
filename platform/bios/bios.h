// The video BIOS (interrupt 10h), its fields of the BIOS data area and the ROM fonts behind the
// interrupt 43h vector.
//
// Interrupt 10h functions served (registers as the BIOS has them):
//   00h        set mode AL: 02h, 03h (80 x 25 text), 0Fh (640 x 350 monochrome), 10h (640 x 350),
//              12h (640 x 480); bit 7 keeps display memory. Setting the mode already set changes
//              nothing at all; other mode numbers are ignored.
//   0Fh        AL mode (bit 7 = memory was kept at the last set), AH columns, BH page
//   1000h      palette register BL (0-15) = BH          1007h  BH = attribute register BL
//   1010h      DAC register BX = DH, CH, CL (0-63)      1015h  DH, CH, CL = DAC register BL
//   1122h/1123h/1124h  graphics font 8x14 / 8x8 / 8x16 behind interrupt 43h; BL rows:
//              0 = DL, 1 = 14, 2 = 25, 3 = 43 (0040:0084 and 0040:0085 follow)
//   1130h      font information: BH 0 = vector 1Fh, 1 = vector 43h, 2 = 8x14, 3 = 8x8,
//              4 = 8x8 upper half, 5/7 = empty alternate table, 6 = 8x16; ES:BP the table,
//              CX the current character height, DL rows - 1
//   12h BL=10h EGA information: BH 0 colour / 1 mono, BL 3 (256 KB), CL switch settings
//   1A00h      display combination: AL 1Ah, BL 08h colour / 07h mono analog display
//   EFh        answered only by a resident Hercules driver (DL changes)
// What detection sees follows the machine's adapter profile: an EGA has no 1A00h, a CGA and a
// Hercules card answer neither 1A00h nor 12h, Hercules profiles keep the CRT controller at 3B4h.
#pragma once

#include <cstdint>

#include "platform/machine/hw.h"
#include "platform/machine/machine.h"

namespace zrv::bios {

// Power-on state: text mode 03h set as the BIOS sets it at boot.
void PowerOn(machine::Machine& m);

// Program start: interrupt 10h, the font vectors 43h and 1Fh and the font ROM.
void Install();

// The interrupt 10h entry (what vector 10h points at).
void Int10(hw::Regs& regs, void* buffer);

// The ROM fonts, code page 437, 256 glyphs of `height` bytes each (bit 7 the leftmost pixel):
// heights 8, 14 and 16; any other height gives nullptr.
const uint8_t* RomFont(uint8_t height);

// Where a ROM font lies in the PC's address space (readable with hw::Peek); a height other than
// 8 or 14 gives the 8x16 font. The video ROM sits in the B400h window, which the colour modes
// leave unused, because the bus hands only A0000h-BFFFFh to the adapter.
inline constexpr uint16_t kRomSegment = 0xB400;
hw::FarPtr RomFontAddress(uint8_t height);

}  // namespace zrv::bios
