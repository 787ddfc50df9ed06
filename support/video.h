// Video modes, palette and adapter detection: thin routines over interrupt 10h and the BIOS data
// area.
//
// Two pieces of state are private to the program that links these routines: the adapter mask
// found by the first DetectAdapters call that found anything, and the BIOS mode last set or read
// here (the "recorded mode", which VideoClearMemory sizes its clear by). Both start empty with
// every program.
#pragma once

#include <cstdint>

namespace zrv {

// Bits of the adapter mask DetectAdapters returns.
enum AdapterBit : int16_t {
  kAdapterHercules = 0x0001,  // retrace bit of port 3BAh toggles
  kAdapterCga = 0x0002,
  kAdapterEgaMono = 0x0004,       // EGA with a monochrome display
  kAdapterEgaColour = 0x0008,     // EGA with a colour display
  kAdapterVgaMono = 0x0010,       // VGA with a monochrome display
  kAdapterVgaColour = 0x0020,     // VGA with a colour display: the only one the system runs on
  kAdapterMcgaMono = 0x0040,      // MCGA, display code 0Bh
  kAdapterMcgaColour = 0x0080,    // MCGA, any other display code
  kAdapterEgaSwitches6 = 0x0100,  // EGA-class BIOS, colour, switch settings with bits 1 and 2 set
  kAdapterVgaMonoOnColour = 0x0200,  // analog monochrome display code on a colour controller
};

// The display adapters present, as a mask of AdapterBit values. The first non-zero answer is kept
// and returned from then on without touching the hardware; a 0 (nothing recognised) is not kept,
// so the next call looks again.
int16_t DetectAdapters();

// -1 when a resident Hercules graphics driver answers interrupt 10h function EFh, else 0.
int16_t HerculesDriverPresent();

// Mode, page and columns as the BIOS reports them (function 0Fh), the page size in bytes from the
// BIOS data area, and the text rows: 25 on the monochrome controller or without an EGA-class
// BIOS, otherwise the BIOS's row count.
void VideoState(int16_t& mode, int16_t& page, int16_t& page_size, int16_t& rows, int16_t& columns);

// Display memory in 64 KB units (1 to 4); 0 without an EGA-class BIOS.
int16_t VideoMemoryBanks();

// Attribute-controller palette register (low byte of `reg`) = low byte of `value`.
void PaletteSet(int16_t reg, int16_t value);
// The palette register's value, 0-255.
int16_t PaletteGet(int16_t reg);

// One DAC register, components 0-63.
void DacSet(int16_t reg, int16_t red, int16_t green, int16_t blue);
void DacGet(int16_t reg, int16_t& red, int16_t& green, int16_t& blue);

// Mode switches. Only the low byte of `keep` counts: non-zero keeps display memory.
// 80 x 25 text (mode 2, then mode 3); records mode 3.
void VideoTextMode(int16_t keep);
// 640 x 350 in 16 colours; records 10h.
void VideoMode10(int16_t keep);
// 640 x 350 monochrome graphics; records 0Fh.
void VideoMode0F(int16_t keep);

// The text rows of a graphics screen: the ROM font of `cell_height` (8, 14, or else 16) goes
// behind interrupt 43h with `rows` rows (function 11h, 22h to 24h). The runtime's SCREEN keeps
// the mode's own rows; a form designed for another cell height sets its rows here.
void VideoGraphicsRows(int16_t rows, int16_t cell_height);

// The BIOS mode byte, which is also recorded.
int16_t VideoGetMode();

// Clears display memory from A000:0000 with zero bytes through the registers in force, as much
// as the recorded mode shows (reading the mode first when none is recorded; mode 0 clears
// nothing).
void VideoClearMemory();

}  // namespace zrv
