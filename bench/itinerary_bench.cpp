// The itinerary program's work at its largest sizes, on the shipped location database and form.
//
//   BM_BuildItinerary49Legs  BuildItinerary of a 50-location trip (49 legs, 98 location
//                            lookups) whose stops are the last locations of ZRV32.DBF, so
//                            that every lookup reads the database nearly to its end
//   BM_ShowItineraryPage     ShowItineraryPage of a full page of the 147-row itinerary on
//                            form ZRV33A in mode 12h (twenty rows filled and drawn)
//   BM_Printout147Rows       PrintItinerary of the 147-row itinerary to a ready printer, every
//                            line through LPRINT into a job file
//   BM_SettleVirtualTime     the virtual time of the kScrollSettlePasses editor passes between
//                            the last move of the scroll bar's thumb and the page change, with
//                            the machine's default poll costs (counter settle_ms)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "forms/editform.h"
#include "forms/formcfg.h"
#include "forms/formstart.h"
#include "forms/formstate.h"
#include "forms/frmfile.h"
#include "itinerary/build.h"
#include "itinerary/printout.h"
#include "itinerary/screen.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "shared/launcher.h"
#include "shared/records/map_city.h"
#include "shared/records/trip.h"
#include "shared/shared_state.h"

namespace {

namespace fs = std::filesystem;
using namespace zrv;
using namespace zrv::itinerary;

constexpr int kLocations = 50;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The codes of the last `count` locations of the shipped database.
std::vector<std::string> LastCodes(size_t count) {
  const std::string bytes = ReadFile(fs::path(BENCH_DATA_DIR) / "ZRV32.DBF");
  const size_t records = bytes.size() / records::MapCityRecord::kSize;
  std::vector<std::string> codes;
  for (size_t k = records >= count ? records - count : 0; k < records; ++k) {
    codes.push_back(bytes.substr(k * records::MapCityRecord::kSize, 4));
  }
  return codes;
}

std::string TripBytes() {
  const std::vector<std::string> codes = LastCodes(kLocations);
  records::TripRecord t;
  for (size_t k = 0; k < codes.size(); ++k) {
    t.LocationCode[k] = codes[k];
    t.LegTime[k] = k == 0 ? "00:00" : "03:30";
    t.LegMiles[k] = k == 0 ? 0 : 206;
    t.LegHighways[k] = "I-35,";
  }
  t.LocationCode[codes.size()] = std::string(records::kEndOfStopsCode);
  t.RouteX[1] = records::kEndOfRouteX;
  t.TripView[records::kTripViewLevel] = 1;
  const auto image = records::Encode(t);
  return {image.begin(), image.end()};
}

// A machine over a temporary user folder holding the 50-location trip, the shipped data behind
// it, in mode 12h with the form library started, as the map leaves it for the itinerary.
class ItineraryDrive {
 public:
  bool Start(benchmark::State& state) {
    if (LastCodes(kLocations).size() != kLocations) {
      state.SkipWithError("the shipped ZRV32.DBF is missing or too small");
      return false;
    }
    if (!root_.Create("itinerary")) {
      state.SkipWithError("cannot create a temporary folder");
      return false;
    }
    const fs::path user = root_.path() / "user";
    const fs::path out = root_.path() / "out";
    fs::create_directories(user);
    fs::create_directories(out);
    std::ofstream(user / "TRIP!!!!.TRP", std::ios::binary) << TripBytes();
    machine::Config c = machine::DefaultConfig();
    std::snprintf(c.user_dir, sizeof c.user_dir, "%s", user.c_str());
    std::snprintf(c.data_dir, sizeof c.data_dir, "%s", BENCH_DATA_DIR);
    std::snprintf(c.out_dir, sizeof c.out_dir, "%s", out.c_str());
    c.headless = 0;  // the settling loop gives no input, which a headless run would refuse
    c.paced = 0;
    if (!machine_.Create(c)) {
      state.SkipWithError(machine_.error().c_str());
      return false;
    }
    rt::StartAttached("ZRV33");
    SharedState = SharedStateBlock{};
    SetFileNames();
    rt::Screen(12);
    forms::StartFormLibrary();
    forms::SetFormScreenElements(false);
    return true;
  }

  bool Build(benchmark::State& state, Itinerary& it) {
    const BuildResult built = BuildItinerary(it);
    if (!built.usable || it.ItineraryRowCount != kMaxRows) {
      state.SkipWithError(("the itinerary was not built: " + built.message).c_str());
      return false;
    }
    return true;
  }

  // Form ZRV33A loaded into `fields` and `texts`.
  bool LoadItineraryForm(benchmark::State& state, forms::FieldArray& fields,
                         forms::FormTextArray& texts) {
    const int16_t count = forms::FormFieldCount("ZRV33A");
    if (count < kLastPageField) {
      state.SkipWithError("the shipped form ZRV33A is missing");
      return false;
    }
    fields.Dim(0, count);
    texts.Dim(0, count, 0, 2);
    forms::LoadForm("ZRV33A", 0, fields, texts);
    return true;
  }

  const fs::path& root() const { return root_.path(); }

 private:
  bench::TempFolder root_;
  bench::ScratchMachine machine_;
};

// The drive with the 147-row itinerary built and form ZRV33A loaded, as the screen starts.
struct ItineraryScreenDrive {
  bool Start(benchmark::State& state) {
    return drive.Start(state) && drive.Build(state, it) &&
           drive.LoadItineraryForm(state, fields, texts);
  }
  ItineraryDrive drive;
  Itinerary it;
  forms::FieldArray fields;
  forms::FormTextArray texts;
};

void BM_BuildItinerary49Legs(benchmark::State& state) {
  ItineraryDrive drive;
  if (!drive.Start(state)) return;
  Itinerary it;
  for (auto _ : state) {
    SharedState.ItineraryRowsStored = 0;
    if (!drive.Build(state, it)) return;
  }
  state.counters["rows"] = it.ItineraryRowCount;
}
BENCHMARK(BM_BuildItinerary49Legs)->Unit(benchmark::kMillisecond);

void BM_ShowItineraryPage(benchmark::State& state) {
  ItineraryScreenDrive screen;
  if (!screen.Start(state)) return;
  Itinerary& it = screen.it;
  forms::FieldArray& fields = screen.fields;
  forms::FormTextArray& texts = screen.texts;
  int top_row = 1;
  for (auto _ : state) {
    ShowItineraryPage(it, top_row, texts, fields);
    top_row = top_row == 1 ? kMaxRows - kPageRows + 1 : 1;
  }
}
BENCHMARK(BM_ShowItineraryPage)->Unit(benchmark::kMicrosecond);

void BM_Printout147Rows(benchmark::State& state) {
  ItineraryDrive drive;
  Itinerary it;
  if (!drive.Start(state) || !drive.Build(state, it)) return;
  SharedState.TripMiles = 49 * 206;
  SharedState.TripHours = 49 * 3.5f;
  for (auto _ : state) {
    if (!PrintItinerary(it)) {
      state.SkipWithError("the printout was given up");
      return;
    }
    state.PauseTiming();
    printer::EndJob();
    for (uint32_t n = 1; fs::exists(printer::JobPath(machine::M(), n)); ++n) {
      fs::remove(printer::JobPath(machine::M(), n));
    }
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(
      ItineraryPrintLines(it, SharedState.TripMiles, SharedState.TripHours).size());
}
BENCHMARK(BM_Printout147Rows)->Unit(benchmark::kMillisecond);

// The screen's loop as the program runs it, with no input: the editor's pass and the watch.
// The thumb's last move comes just before the first pass.
void BM_SettleVirtualTime(benchmark::State& state) {
  ItineraryScreenDrive screen;
  if (!screen.Start(state)) return;
  Itinerary& it = screen.it;
  forms::FieldArray& fields = screen.fields;
  forms::FormTextArray& texts = screen.texts;
  forms::FieldRecord& bar = fields(kBarField);
  bar.LowLimit = 0.0;
  bar.HighLimit = kBarHighLimit;
  ShowItineraryPage(it, 1, texts, fields);
  forms::FormState form_state;
  int16_t action = -1;
  forms::EditForm(texts, fields, form_state, action);
  uint64_t virtual_ns = 0;
  int passes = 0;
  for (auto _ : state) {
    // The thumb's last move: the watch last saw another value than the bar now holds.
    ScrollWatch watch(bar.ColorOrValue + 1);
    const uint64_t start = machine::M().clock.virtual_ns;
    passes = 0;
    for (std::optional<int> top; !top; ++passes) {
      forms::EditForm(texts, fields, form_state, action);
      top = watch.Pass(bar.ColorOrValue, it.ItineraryRowCount);
    }
    virtual_ns = machine::M().clock.virtual_ns - start;
  }
  state.counters["passes"] = passes;
  state.counters["settle_ms"] = static_cast<double>(virtual_ns) / 1e6;
}
BENCHMARK(BM_SettleVirtualTime)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
