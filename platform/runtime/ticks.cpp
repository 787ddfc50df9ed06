#include "platform/runtime/ticks.h"

#include <algorithm>

#include "platform/machine/hw.h"
#include "platform/machine/machine.h"

namespace zrv::rt {

namespace {

static_assert(kTicksPerDay == static_cast<int32_t>(machine::kTicksPerDay));

constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kTickCountOffset = 0x6C;
// Between two readings the clock moves on by a millisecond, with host input delivered; a tick is
// about 55 ms, so a wait ends within a millisecond of its tick.
constexpr uint64_t kWaitStepNs = 1'000'000;

}  // namespace

int32_t TickCount() {
  return static_cast<int32_t>(hw::PeekD(kBiosDataSegment, kTickCountOffset));
}

int32_t TicksElapsed(int32_t start, int32_t now) {
  const int64_t diff = (int64_t{now} - int64_t{start}) % kTicksPerDay;
  return static_cast<int32_t>(diff < 0 ? diff + kTicksPerDay : diff);
}

void WaitTicksFrom(int32_t start, int32_t ticks) {
  const int32_t wanted = std::min(ticks, kTicksPerDay - 1);
  while (TicksElapsed(start, TickCount()) < wanted) machine::AdvanceTime(kWaitStepNs);
}

void DelayTicks(int32_t ticks) {
  WaitTicksFrom(TickCount(), ticks);
}

}  // namespace zrv::rt
