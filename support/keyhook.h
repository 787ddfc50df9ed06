// The keyboard hook, the BIOS keyboard buffer and the BIOS tick count.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/hw.h"

namespace zrv {

// Hooks interrupt 9 once per program; the hook's removal goes on the exit-procedure list.
void KeyHookInstall();
// The interrupt entry: notes whether the scan code on port 60h is a key press, then chains.
void KeyHookHandler(hw::Regs& regs, void* buffer);
// Puts the saved vector back when interrupt 9 still points into this code segment.
void KeyHookRemove();
// -1 while the last scan code the hook saw was a key press, else 0.
int16_t KeyDownFlag();
// Replaces the BIOS keyboard buffer with the keys of the string (NUL + k = extended key k).
void StuffKeyboard(const std::string& keys);
// The BIOS tick count at 0040:006C, read in one access.
int32_t BiosTickCount();

}  // namespace zrv
