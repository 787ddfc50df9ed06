// The city screens on the shipped data folder.
//
//   BM_CityMapScreen    ZRV35's work from 751 to 561: the search of ZRV31.DBF for its last
//                       city and the whole screen drawn from the record
//   BM_PointsToList     ZRV36's work from 561 to its list: the form loaded and shown, the scan
//                       of the three point files for a city of the last one, the markers and
//                       the list box opened
//   BM_CityDataChart    the city data loaded and the chart drawn over the map, then put back
//   BM_CityCompile      the city part of the data compile (sources read, records and street
//                       maps built with their seeds); counters give the files' sizes
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "bench/bench_util.h"
#include "city/citychart.h"
#include "city/citydb.h"
#include "city/citymap.h"
#include "city/citypoi.h"
#include "forms/formcfg.h"
#include "forms/frmfile.h"
#include "forms/gdisplay.h"
#include "platform/runtime/graphics.h"
#include "shared/launcher.h"
#include "shared/shared_state.h"
#include "support/planar.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/cities.h"
#include "tools/atlas/sources.h"

namespace {

using namespace zrv;

// A machine on the shipped data folder with the launcher's shared block.
class CityMachine {
 public:
  bool Start(benchmark::State& state) {
    if (!user_.Create("city")) {
      state.SkipWithError("no temporary folder");
      return false;
    }
    machine::Config config = machine::DefaultConfig();
    config.headless = 1;
    std::strncpy(config.data_dir, ZRV_DATA_DIR, sizeof config.data_dir - 1);
    std::strncpy(config.user_dir, user_.path().c_str(), sizeof config.user_dir - 1);
    if (!machine_.Create(config)) {
      state.SkipWithError(machine_.error().c_str());
      return false;
    }
    rt::StartAttached("BENCH");
    rt::Screen(12);
    SharedState = SharedStateBlock{};
    SetFileNames();
    SharedState.GlyphsUpper.Dim(0, 26, 0, 20);
    SharedState.GlyphsDigit.Dim(0, 10, 0, 20);
    SharedState.GlyphsLower.Dim(0, 26, 0, 20);
    LoadLabelGlyphs();
    forms::ResetFormConfig(0x20, "");
    forms::SetFormScreenElements(false);
    SharedState.ClickPollTicks = 5;
    return true;
  }

 private:
  bench::TempFolder user_;
  bench::ScratchMachine machine_;
};

void BM_CityMapScreen(benchmark::State& state) {
  CityMachine m;
  if (!m.Start(state)) return;
  for (auto _ : state) {
    rt::ViewOff();
    rt::View(11, 76, 629, 441);
    const auto record = city::FindCityRecord("OHCI");
    if (!record) {
      state.SkipWithError("no OHCI record");
      return;
    }
    city::DrawCityMapScreenOnly(*record);
  }
}
BENCHMARK(BM_CityMapScreen)->Unit(benchmark::kMillisecond);

// Cincinnati's street map on the screen and its code selected, as the points screen finds them.
bool ShowCincinnati(benchmark::State& state) {
  const auto record = city::FindCityRecord("OHCI");
  if (!record) {
    state.SkipWithError("no OHCI record");
    return false;
  }
  city::DrawCityMapScreenOnly(*record);
  SharedState.SelectedCityCode = "OHCI";
  return true;
}

void BM_PointsToList(benchmark::State& state) {
  CityMachine m;
  if (!m.Start(state) || !ShowCincinnati(state)) return;
  for (auto _ : state) {
    const int16_t count = forms::FormFieldCount("ZRV36");
    forms::FieldArray fields;
    forms::FormTextArray texts;
    fields.Dim(0, count);
    texts.Dim(0, count, 0, 2);
    forms::LoadForm("ZRV36", 0, fields, texts);
    int16_t row = 365, page = 0, result = 0;
    forms::ShowFormPicture("ZRV36", fields, row, 3, page, result);
    city::ShowCityPOIs(1);
  }
}
BENCHMARK(BM_PointsToList)->Unit(benchmark::kMillisecond);

void BM_CityDataChart(benchmark::State& state) {
  CityMachine m;
  if (!m.Start(state) || !ShowCincinnati(state)) return;
  for (auto _ : state) {
    LatchCopyRect(28, 75, 53, 380, static_cast<int16_t>(0xAA00), 0);
    city::LoadCityData();
    city::DrawChartOnly(city::ChartTexts());
    LatchCopyRect(28, 75, 53, 380, static_cast<int16_t>(0xAA00), -1);
  }
}
BENCHMARK(BM_CityDataChart)->Unit(benchmark::kMillisecond);

void BM_CityCompile(benchmark::State& state) {
  const std::string src = std::string(ZRV_SOURCE_DIR) + "/data/src";
  atlas::Sources sources;
  if (auto why = atlas::LoadSources(src, sources); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  atlas::Atlas atlas_records;
  if (auto why = atlas::ReadAtlas(ZRV_DATA_DIR, atlas_records); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    atlas::CitySources city_sources;
    atlas::CityData data;
    if (auto why = atlas::LoadCitySources(src, city_sources); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    if (auto why = atlas::BuildCityData(city_sources, sources, atlas_records, data); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  namespace fs = std::filesystem;
  for (const char* name : {"ZRV31.DBF", "ZRV33.DTC", "ZRV33.DTW", "ZRV33.DTE"})
    state.counters[std::string(name) + "_bytes"] =
        static_cast<double>(fs::file_size(fs::path(ZRV_DATA_DIR) / name));
}
BENCHMARK(BM_CityCompile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
