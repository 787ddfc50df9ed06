// The VGA adapter: four 64 KB planes with latches and the logic unit, the sequencer, graphics
// controller, attribute controller and DAC, behind display memory A000h and the I/O ports.
#pragma once

#include "platform/machine/machine.h"

namespace zrv::vga {

// Power-on state (text mode 03h registers, default palette and DAC).
void PowerOn(machine::Machine& m);

// Program start: serves display memory and the VGA ports.
void Install();

}  // namespace zrv::vga
