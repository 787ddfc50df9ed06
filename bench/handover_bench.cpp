// The cost of one hand-over, and of the pieces a program start is made of.
//
//   BM_HandOver        ZRV32 and ZRV37 hand over to each other K times in a fresh machine,
//                      with the full SharedState; the time shown is the wall time of the whole
//                      chain divided by K (the first start and the last end are spread over it)
//   BM_EncodeDecode    shared::Encode and shared::Decode of the full block, in this process
//   BM_StartInProcess  what a program does at start and at its hand-over apart from the exec:
//                      attach the machine, install the devices, decode the block, encode it back
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_util.h"
#include "bench/full_state.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "shared/shared_state.h"

extern char** environ;

namespace {

using zrv::bench::FullState;
using zrv::bench::ScratchMachine;

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

zrv::machine::Config HeadlessConfig() {
  zrv::machine::Config c = zrv::machine::DefaultConfig();
  c.headless = 1;
  c.paced = 0;
  std::snprintf(c.program_dir, sizeof c.program_dir, "%s", BENCH_PROGRAM_DIR);
  return c;
}

// Stores the block in the machine as a program's hand-over does.
void StoreBlock(zrv::machine::Machine& m, const zrv::SharedStateBlock& block) {
  const std::string bytes = zrv::shared::Encode(block);
  std::memcpy(m.shared.bytes, bytes.data(), bytes.size());
  m.shared.length = static_cast<uint32_t>(bytes.size());
}

void BM_HandOver(benchmark::State& state) {
  const auto hand_overs = static_cast<uint32_t>(state.range(0));
  const std::string first = std::string(BENCH_PROGRAM_DIR) + "/ZRV32";
  for (auto _ : state) {
    ScratchMachine machine;
    if (!machine.Create(HeadlessConfig())) {
      state.SkipWithError(machine.error().c_str());
      break;
    }
    StoreBlock(zrv::machine::M(), FullState());
    setenv(zrv::machine::kMachineEnv, machine.path().c_str(), 1);
    setenv("ZRV_BENCH_HANDOVERS", std::to_string(hand_overs).c_str(), 1);
    char* argv[] = {const_cast<char*>("ZRV32"), nullptr};

    const double start = MonotonicSeconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, first.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start ZRV32");
      break;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    const double elapsed = MonotonicSeconds() - start;

    if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
      state.SkipWithError("the chain failed or the block arrived changed");
      break;
    }
    if (zrv::machine::M().runtime.hand_overs != hand_overs) {
      state.SkipWithError("the chain made a different number of hand-overs");
      break;
    }
    state.SetIterationTime(elapsed / hand_overs);
  }
  state.counters["block_bytes"] = static_cast<double>(zrv::shared::Encode(FullState()).size());
}
BENCHMARK(BM_HandOver)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_EncodeDecode(benchmark::State& state) {
  const zrv::SharedStateBlock full = FullState();
  zrv::SharedStateBlock decoded;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string stored = zrv::shared::Encode(full);
    const std::string why = zrv::shared::Decode(reinterpret_cast<const uint8_t*>(stored.data()),
                                                stored.size(), decoded);
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    bytes = stored.size();
    benchmark::DoNotOptimize(decoded);
  }
  if (!(decoded == full)) state.SkipWithError("the block changed on the way");
  state.counters["block_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond);

void BM_StartInProcess(benchmark::State& state) {
  ScratchMachine machine;
  if (!machine.Create(HeadlessConfig())) {
    state.SkipWithError(machine.error().c_str());
    return;
  }
  StoreBlock(zrv::machine::M(), FullState());
  for (auto _ : state) {
    const std::string why = zrv::machine::AttachPath(machine.path());
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    zrv::rt::StartAttached("ZRV32");
    zrv::shared::LoadAtStart();
    StoreBlock(zrv::machine::M(), zrv::SharedState);
  }
}
BENCHMARK(BM_StartInProcess)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
