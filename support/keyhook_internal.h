// Test access to the keyboard hook's per-program state.
//
// In the running system every program is a process of its own, so the hook state starts empty
// with each program. Tests start several programs in one process and call this at each start.
#pragma once

namespace zrv::internal {

// Forgets the saved vector and the key-down flag, as a freshly loaded program has them.
void ResetKeyHookState();

}  // namespace zrv::internal
