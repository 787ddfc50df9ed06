// A stand-in program that starts as every program does (attach, read SharedState) and ends the
// system at once. As ZRV31 (the default) a run of zrv times the launcher and its hand-over and
// nothing of the start-up screens; as ZRV32 it is the map a trip dialog's run ends in.
#include "shared/handover.h"

#ifndef BENCH_PROGRAM_NAME
#define BENCH_PROGRAM_NAME "ZRV31"
#endif

namespace {

void Body() {}

}  // namespace

int main() {
  return zrv::RunProgram(BENCH_PROGRAM_NAME, &Body);
}
