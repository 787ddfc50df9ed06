// The resident mouse driver behind interrupt 33h.
//
// Its state lives in the machine file (MouseDriverState), so it survives hand-overs as a
// resident driver would. Host input arrives as events at poll points: absolute positions by
// default (the host pointer maps onto the driver's virtual screen), relative motion with the
// mickey ratio when the machine is in relative mode.
//
// Functions (AX in; registers the driver leaves behind):
//
//   00h  reset             AX = FFFFh, BX = 3 buttons; cursor hidden, default arrow, centred,
//                          ranges = virtual screen of the BIOS mode, ratio 8/16, counts cleared
//   01h  show cursor       hide counter + 1, never above 0 (0 = visible)
//   02h  hide cursor       hide counter - 1
//   03h  status            BX buttons, CX x, DX y
//   04h  set position      CX x, DX y, clamped into the ranges
//   05h  press info        BX button index in; AX buttons, BX presses since the last 05h for
//                          that button (then cleared), CX, DX position of its last press
//   06h  release info      as 05h for releases
//   07h  horizontal range  CX min, DX max (swapped when reversed; the cursor is pulled in)
//   08h  vertical range    CX min, DX max
//   09h  graphics cursor   BX hot-spot x, CX hot-spot y, ES:DX 64 bytes: 16 screen-mask words
//                          then 16 cursor-mask words, little-endian, bit 15 leftmost
//   0Ah  text cursor       accepted, no effect
//   0Bh  motion counters   CX = DX = 0
//   0Ch  event handler     accepted, no effect
//   0Dh, 0Eh light pen     accepted, no effect
//   0Fh  mickey ratio      CX horizontal, DX vertical, mickeys per 8 pixels (at least 1)
//
// Every call, whatever the function, counts in MouseDriverState::calls and is a poll point.
#pragma once

#include <cstdint>

#include "platform/machine/hw.h"
#include "platform/machine/machine.h"

namespace zrv::mouse {

// Where the driver and the dummy handler sit. Both offsets are non-zero, so that a program
// testing the vector's offset word finds "something there" in both cases.
inline constexpr hw::FarPtr kDriverEntry{0x0010, hw::kMouseDriverSegment};
inline constexpr hw::FarPtr kDummyEntry{0x0200, hw::kMouseDriverSegment};

inline constexpr uint8_t kVector = 0x33;
inline constexpr int16_t kDefaultRatioX = 8;
inline constexpr int16_t kDefaultRatioY = 16;

// The driver's virtual screen for a BIOS video mode: 640 wide in every mode; 480 rows in modes
// 11h and 12h, 350 in 0Fh and 10h, 200 in the text modes and the other graphics modes.
struct VirtualScreen {
  int16_t width;
  int16_t height;
};
VirtualScreen VirtualScreenFor(uint8_t bios_mode);

// Power-on state: as after a reset in text mode 03h (virtual screen 640 x 200), cursor hidden.
void PowerOn(machine::Machine& m);

// Program start: registers the driver (or the dummy handler) and points interrupt 33h at it as
// the machine's mouse profile says; with no driver the vector stays 0000:0000. Also takes the
// mouse events of the host.
void Install();

// The reset the driver performs for function 00h, for the given BIOS video mode.
void ResetDriver(machine::MouseDriverState& s, uint8_t bios_mode);

// The driver's entry point (what interrupt 33h reaches with the driver installed).
void DriverEntry(hw::Regs& regs, void* buffer);

// Applies one host event to the driver state (the event sinks call this at poll points).
void ApplyHostEvent(machine::MouseDriverState& s, const machine::HostEvent& event);

}  // namespace zrv::mouse
