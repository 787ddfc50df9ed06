// The resident mouse driver behind interrupt 33h.
//
// Its state lives in the machine file (MouseDriverState), so it survives hand-overs as a
// resident driver would. Host input arrives as events at poll points: absolute positions by
// default (the host pointer maps onto the driver's virtual screen), relative motion with the
// mickey ratio when the machine is in relative mode.
#pragma once

#include "platform/machine/machine.h"

namespace zrv::mouse {

// Power-on state: as after a reset in text mode 03h (virtual screen 640 x 200), cursor hidden.
void PowerOn(machine::Machine& m);

// Program start: registers the driver (or the dummy handler) and points interrupt 33h at it as
// the machine's mouse profile says; with no driver the vector stays 0000:0000. Also takes the
// mouse events of the host.
void Install();

// The reset the driver performs for function 00h, for the given BIOS video mode.
void ResetDriver(machine::MouseDriverState& s, uint8_t bios_mode);

}  // namespace zrv::mouse
