// The trip file program and the title screen.
//
//   BM_ListTripFiles/50   ListTripFiles over a user folder of 50 trip files (with their
//                         itineraries and the working pair beside them)
//   BM_CopyFileWords      CopyFileWords of a 9114-byte itinerary (4557 records of 2 bytes)
//   BM_TripMenuRun/<case> `zrv --headless` from a starter in the launcher's place to a map
//                         program that ends at once: `menu` hands over to the trip menu (741),
//                         which is drawn and left with Esc (-421); `direct` hands over to the
//                         map (-421) without it. Wall time of the whole command, median of runs.
//   BM_TitleRun/<case>    `zrv --headless` with the real launcher: `title` is the real start-up
//                         program, its title screen drawn and left with Esc (121) for the map
//                         program that ends at once; `standin` is a start-up program that ends
//                         the system as soon as it has started.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "shared/shared_state.h"
#include "tripfiles/file_copy.h"
#include "tripfiles/trip_names.h"

namespace {

namespace fs = std::filesystem;
using zrv::bench::ReadText;
using zrv::bench::TimeZrvRuns;

constexpr size_t kItineraryBytes = 9114;

// A user folder and a machine attached to it.
class TripDrive {
 public:
  bool Start(benchmark::State& state) {
    if (!root_.Create("trips")) {
      state.SkipWithError("cannot create a temporary folder");
      return false;
    }
    fs::create_directories(user());
    fs::create_directories(root_.path() / "data");
    zrv::machine::Config c = zrv::machine::DefaultConfig();
    std::snprintf(c.user_dir, sizeof c.user_dir, "%s", user().c_str());
    std::snprintf(c.data_dir, sizeof c.data_dir, "%s", (root_.path() / "data").c_str());
    if (!machine_.Create(c)) {
      state.SkipWithError(machine_.error().c_str());
      return false;
    }
    zrv::rt::StartAttached("BENCH");
    return true;
  }
  fs::path user() const { return root_.path() / "user"; }

 private:
  zrv::bench::TempFolder root_;
  zrv::bench::ScratchMachine machine_;
};

void BM_ListTripFiles(benchmark::State& state) {
  TripDrive drive;
  if (!drive.Start(state)) return;
  const auto trips = static_cast<int>(state.range(0));
  for (int i = 0; i < trips; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "TRIP%04d", i);
    std::ofstream(drive.user() / (std::string(name) + ".TRP")) << "trip";
    std::ofstream(drive.user() / (std::string(name) + ".TRI")) << "itinerary";
  }
  std::ofstream(drive.user() / "TRIP!!!!.TRP") << "working";
  std::ofstream(drive.user() / "TRIP!!!!.TRI") << "working";
  zrv::SharedState.ChoiceLists.Dim(0, zrv::tripfiles::kMaxListedTrips, 0, 0);
  int16_t count = 0;
  for (auto _ : state) {
    zrv::tripfiles::ListTripFiles(count);
    benchmark::DoNotOptimize(count);
  }
  if (count != std::min(trips, zrv::tripfiles::kMaxListedTrips)) {
    state.SkipWithError(("listed " + std::to_string(count) + " trips").c_str());
  }
}
BENCHMARK(BM_ListTripFiles)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_CopyFileWords(benchmark::State& state) {
  TripDrive drive;
  if (!drive.Start(state)) return;
  std::string bytes(kItineraryBytes, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::ofstream(drive.user() / "ROME.TRI", std::ios::binary) << bytes;
  int error = 0;
  for (auto _ : state) {
    error = zrv::tripfiles::CopyFileWords("ROME.TRI", "OSLO.TRI");
    if (error != 0) break;
  }
  if (error != 0) {
    state.SkipWithError(("the copy failed with error " + std::to_string(error)).c_str());
  } else if (ReadText(drive.user() / "OSLO.TRI") != bytes) {
    state.SkipWithError("the copy differs from its source");
  }
  state.counters["records"] = static_cast<double>(kItineraryBytes / 2);
}
BENCHMARK(BM_CopyFileWords)->Unit(benchmark::kMillisecond);

// Runs of zrv over a programs folder of links; Time is the wall time of one whole command.
// `expected` must be the last line of the hand-over log.
void TimeRuns(benchmark::State& state, const std::vector<std::pair<fs::path, std::string>>& links,
              const std::string& script, const std::string& expected) {
  zrv::bench::TempFolder root;
  if (!root.Create("run")) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const fs::path programs = root.path() / "programs", out = root.path() / "out";
  fs::create_directories(programs);
  for (const auto& [target, name] : links) fs::create_symlink(target, programs / name);
  std::ofstream(root.path() / "script.txt") << script;
  const std::vector<std::string> args = {
      ZRV_COMMAND, "--headless", "--script",   (root.path() / "script.txt").string(),
      "--out",     out.string(), "--programs", programs.string(),
      "--data",    ZRV_DATA_DIR};
  TimeZrvRuns(state, args, root.path(), out);
  const std::string log = ReadText(out / "handover.log");
  if (!state.error_occurred() && log.find(expected + "\n") == std::string::npos) {
    state.SkipWithError(("the hand-over log is not as expected: " + log).c_str());
  }
}

void BM_TripMenuRun(benchmark::State& state, const char* variant) {
  const bool menu = std::string(variant) == "menu";
  TimeRuns(state,
           {{fs::path(BENCH_TRIP_DIR) / variant / "ZRV", "ZRV"},
            {fs::path(ZRV_PROGRAM_DIR) / "ZRV34", "ZRV34"},
            {fs::path(BENCH_TRIP_DIR) / "ZRV32", "ZRV32"}},
           menu ? "key Esc\n" : "", menu ? "ZRV34 ZRV32 -421" : "ZRV ZRV32 -421");
}
BENCHMARK_CAPTURE(BM_TripMenuRun, menu, "menu")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TripMenuRun, direct, "direct")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_TitleRun(benchmark::State& state, const char* variant) {
  const bool title = std::string(variant) == "title";
  TimeRuns(state,
           {{fs::path(ZRV_PROGRAM_DIR) / "ZRV", "ZRV"},
            {fs::path(title ? ZRV_PROGRAM_DIR : BENCH_STANDIN_DIR) / "ZRV31", "ZRV31"},
            {fs::path(BENCH_TRIP_DIR) / "ZRV32", "ZRV32"}},
           title ? "key Esc\n" : "", title ? "ZRV31 ZRV32 121" : "ZRV ZRV31 111");
}
BENCHMARK_CAPTURE(BM_TitleRun, title, "title")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TitleRun, standin, "standin")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
