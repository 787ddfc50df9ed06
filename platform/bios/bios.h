// The video BIOS (interrupt 10h), its fields of the BIOS data area and the ROM fonts behind the
// interrupt 43h vector.
#pragma once

#include "platform/machine/machine.h"

namespace zrv::bios {

// Power-on state: text mode 03h set as the BIOS sets it at boot.
void PowerOn(machine::Machine& m);

// Program start: interrupt 10h and the font vector.
void Install();

}  // namespace zrv::bios
