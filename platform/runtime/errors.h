// Runtime errors of the general facilities, numbered as the old BASIC runtimes numbered them.
//
// An error that the program does not trap is reported in the terminal zrv was started from and
// ends the system with kStatusRuntimeError.
#pragma once

#include <cstdint>

namespace zrv::rt {

inline constexpr int kErrorOutOfMemory = 7;
inline constexpr int kErrorSubscriptOutOfRange = 9;

// The runtime's own wording for an error number ("Subscript out of range").
const char* ErrorText(int number);

// Raises runtime error `number` in the running program.
[[noreturn]] void RaiseError(int number);

}  // namespace zrv::rt
