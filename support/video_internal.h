// Test access to the video routines' per-program state.
//
// In the running system every program is a process of its own, so the cached adapter mask and
// the recorded mode start empty with each program. Tests start several programs in one process
// and call this at each start.
#pragma once

#include <cstdint>

namespace zrv::internal {

// Forgets the cached adapter mask and the recorded mode.
void ResetVideoState();

// The recorded mode (0 = none), so that tests can see what the mode switches recorded.
uint8_t RecordedVideoMode();

}  // namespace zrv::internal
