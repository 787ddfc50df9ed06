// The clock's cost: what a paced wait burns on the host, and how fast an unpaced headless run
// gets through its poll points.
//
//   BM_PacedWait100Ticks  waits 100 BIOS ticks (about 5.5 s) in a polling loop on a paced
//                         machine; cpu_pct is the process's CPU time as a share of the wall time
//   BM_UnpacedPolls       100 000 tick poll points on an unpaced headless machine
//   BM_UnpacedTickLoop    100 000 reads of the BIOS tick count, each one a poll point
//   BM_HostSleep1ms       the host alone: 1000 sleeps of 1 ms, the floor under a wait that is
//                         paced in 1 ms steps
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>

#include "bench/bench_util.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "support/keyhook.h"

namespace {

using zrv::bench::ScratchMachine;

constexpr int kPolls = 100'000;

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// User and system time of the whole process: a sleeping poll loop spends part of its cost in
// the kernel.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// A machine as zrv makes it: paced when interactive, unpaced with a wall limit when headless.
bool StartMachine(ScratchMachine& machine, bool paced, benchmark::State& state) {
  zrv::machine::Config c = zrv::machine::DefaultConfig();
  c.paced = paced ? 1 : 0;
  c.headless = paced ? 0 : 1;
  if (!paced) c.limit_wall_ns = 3600ull * 1'000'000'000;
  if (!machine.Create(c)) {
    state.SkipWithError(machine.error().c_str());
    return false;
  }
  zrv::rt::StartAttached("BENCH");
  return true;
}

void BM_PacedWait100Ticks(benchmark::State& state) {
  ScratchMachine machine;
  if (!StartMachine(machine, true, state)) return;
  double cpu_s = 0, wall_s = 0;
  for (auto _ : state) {
    const double cpu_start = ProcessCpuSeconds(), wall_start = MonotonicSeconds();
    const int32_t start = zrv::BiosTickCount();
    while (zrv::BiosTickCount() - start < 100) {
    }
    cpu_s += ProcessCpuSeconds() - cpu_start;
    wall_s += MonotonicSeconds() - wall_start;
  }
  state.counters["wall_s"] = wall_s;
  state.counters["cpu_pct"] = wall_s > 0 ? 100 * cpu_s / wall_s : 0;
}
BENCHMARK(BM_PacedWait100Ticks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HostSleep1ms(benchmark::State& state) {
  double cpu_s = 0, wall_s = 0;
  for (auto _ : state) {
    const double cpu_start = ProcessCpuSeconds(), wall_start = MonotonicSeconds();
    for (int i = 0; i < 1000; ++i) {
      timespec ts{0, 1'000'000};
      nanosleep(&ts, nullptr);
    }
    cpu_s += ProcessCpuSeconds() - cpu_start;
    wall_s += MonotonicSeconds() - wall_start;
  }
  state.counters["cpu_pct"] = wall_s > 0 ? 100 * cpu_s / wall_s : 0;
}
BENCHMARK(BM_HostSleep1ms)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UnpacedPolls(benchmark::State& state) {
  ScratchMachine machine;
  if (!StartMachine(machine, false, state)) return;
  for (auto _ : state) {
    for (int i = 0; i < kPolls; ++i) zrv::machine::Poll(zrv::machine::PollKind::kTick);
  }
  state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(kPolls),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UnpacedPolls)->Unit(benchmark::kMillisecond);

void BM_UnpacedTickLoop(benchmark::State& state) {
  ScratchMachine machine;
  if (!StartMachine(machine, false, state)) return;
  for (auto _ : state) {
    int32_t ticks = 0;
    for (int i = 0; i < kPolls; ++i) ticks = zrv::BiosTickCount();
    benchmark::DoNotOptimize(ticks);
  }
  state.counters["polls_per_s"] = benchmark::Counter(static_cast<double>(kPolls),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UnpacedTickLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
