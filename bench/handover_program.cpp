// The two programs of the hand-over benchmark, built from this one source as ZRV32 and ZRV37
// (BENCH_PROGRAM names which). They hand over to each other, the map sending 273 to the
// dispatcher and the dispatcher sending -721 back, until the machine has seen the number of
// hand-overs in ZRV_BENCH_HANDOVERS. The last one ends the system with status 0 when the block
// arrived unchanged, 1 when it did not.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/full_state.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"

namespace {

uint32_t HandOversWanted() {
  const char* text = std::getenv("ZRV_BENCH_HANDOVERS");
  return text == nullptr ? 0 : static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

void Body() {
  if (zrv::machine::M().runtime.hand_overs < HandOversWanted()) {
    zrv::HandOver(std::string(BENCH_PROGRAM) == "ZRV32" ? zrv::kMapToTripMenu
                                                        : zrv::kDispatchBackToMap);
  }
  zrv::SharedStateBlock expected = zrv::bench::FullState();
  expected.NextAction = zrv::SharedState.NextAction;
  zrv::rt::End(zrv::SharedState == expected ? 0 : 1);
}

}  // namespace

int main() {
  return zrv::RunProgram(BENCH_PROGRAM, &Body);
}
