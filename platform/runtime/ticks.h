// Waits on the BIOS tick count, the time base of the programs' pauses and click polls.
//
// The count at 0040:006C grows about 18.2 times a second and restarts at 0 at midnight, after
// 1 573 040 ticks. Every wait here counts the ticks passed modulo a day, so a wait that spans
// midnight ends after as many ticks as one that does not, instead of never (the count fell) or at
// once (a naive "count >= start + n" with a start near the end of the day).
//
// The waits keep polling: host input, the headless script and the screen dumps are served while
// they run, and in an interactive run they take their time on the wall clock without using the
// processor.
#pragma once

#include <cstdint>

namespace zrv::rt {

inline constexpr int32_t kTicksPerDay = 1573040;

// Whole ticks in `seconds` (18 for one second, 36 for two), as the pauses count them.
constexpr int32_t TicksForSeconds(int32_t seconds) {
  return static_cast<int32_t>((int64_t{seconds} * kTicksPerDay + 43200) / 86400);
}

// The BIOS tick count, read in one access (a poll point).
int32_t TickCount();

// Ticks from `start` to `now`, two readings of the count, across midnight too: 0 to a day - 1.
int32_t TicksElapsed(int32_t start, int32_t now);

// Waits until the count has advanced by `ticks` since the reading `start`; returns at once when
// it already has. A wait of a day or more is cut to a day less one tick, the longest a reading
// can tell apart.
void WaitTicksFrom(int32_t start, int32_t ticks);

// Waits `ticks` ticks from now: the pauses of a second or two between a message and what follows.
void DelayTicks(int32_t ticks);

}  // namespace zrv::rt
