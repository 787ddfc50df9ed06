// The DAC contents a mode set loads.
//
// Registers 0-63 hold the 64 colours of the EGA's 6-bit colour numbers (bits 0-2 blue, green,
// red at two thirds, bits 3-5 the same at one third), which the 16-colour and text modes reach
// through their palette registers (colour 6 through register 14h gives 42, 21, 0). Registers
// 64-255 hold the rest of the 256-colour set: 16 colours, 16 greys, then nine rows of 24 hues
// (three brightnesses by three saturations, each going round blue, magenta, red, yellow, green,
// cyan) and eight blacks.
#pragma once

#include <cstdint>

#include "platform/machine/state.h"
#include "platform/vga/vga.h"

namespace zrv::bios {

// Entry `index` of the 256-colour set, 6-bit components.
vga::Rgb Default256Colour(uint8_t index);

// Entry `index` (0-63) of the EGA colour set, 6-bit components.
vga::Rgb EgaColour(uint8_t index);

// Loads all 256 registers as a mode set does.
void LoadDefaultDac(machine::VgaState& vga);

}  // namespace zrv::bios
