// ZRV31, the start-up program: started at system start (111) and again at its end (211, 411).
// Its checks run first both times; then the title screen or the exit screen.
#pragma once

#include <cstdint>

namespace zrv::startup {

// The program's module-level code: form arrays, adapter check, colour scheme, graphics mode,
// settings, working files, then the screen the code asks for.
void StartupChecks();

// Deletes the file of FileNameTable entry `entry` when it exists. One that cannot be deleted
// (a read-only user folder) is named in the terminal and stays; the program goes on.
void DeleteIfPresent(int entry);

// The settings the shipped file would give when ZRV32.DTA is missing or too short.
inline constexpr int16_t kDefaultSpeedPercent = 100;

}  // namespace zrv::startup
