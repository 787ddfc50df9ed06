// An interrupt call as the routines make it: AX to DX loaded, an optional buffer, the registers
// as the handler left them.
#pragma once

#include <cstdint>

#include "platform/machine/hw.h"

namespace zrv::test {

inline hw::Regs CallInterrupt(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                              uint16_t dx = 0, void* buffer = nullptr) {
  hw::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  hw::Int(vector, r, buffer);
  return r;
}

// The video BIOS.
inline hw::Regs Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  return CallInterrupt(0x10, ax, bx, cx, dx);
}

}  // namespace zrv::test
