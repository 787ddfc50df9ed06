// The form library at the itinerary screen's sizes.
//
//   BM_LoadForm125        LoadForm of a 125-field form shaped like the itinerary (a vertical bar,
//                         20 page rows of 6 text fields, 4 push buttons) with a help line per
//                         field, from the shipped data folder
//   BM_DrawFields125      DrawFields of all its fields over a picture with white field cells,
//                         every text field filled to its width
//   BM_ScrollBarPoll      one VScrollBarEvent call of a focused bar with no press and no key, as
//                         the editor makes it in every pass of its loop
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "forms/editform_draw.h"
#include "forms/formcfg.h"
#include "forms/frmfile.h"
#include "forms/scrollb.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "shared/shared_state.h"
#include "support/planar.h"
#include "support/video.h"

namespace {

using namespace zrv;
using namespace zrv::forms;

constexpr int kPageRows = 20;
constexpr int kRowFields = 6;
constexpr int kFieldCount = 1 + kPageRows * kRowFields + 4;
static_assert(kFieldCount == 125);
// Columns and widths of a page row's fields: day, city, miles, hours, arrival, notes.
constexpr int kColumns[kRowFields] = {2, 6, 28, 35, 42, 50};
constexpr int kWidths[kRowFields] = {3, 21, 6, 6, 7, 24};

FieldRecord Named(int16_t type, const std::string& name) {
  FieldRecord f;
  f.FieldType = type;
  f.FieldName.fill(' ');
  std::memcpy(f.FieldName.data(), name.data(), std::min<size_t>(name.size(), 8));
  f.CurrencySymbol.fill(' ');
  return f;
}

std::vector<FieldRecord> ItineraryFields() {
  std::vector<FieldRecord> out;
  FieldRecord bar = Named(kVBarField, "BAR");
  bar.FieldLeft = 600;
  bar.FieldRight = 618;
  bar.FieldTop = 64;
  bar.FieldBottom = 400;
  bar.ThumbPos = 80;
  bar.LowLimit = 1;
  bar.HighLimit = 200;
  bar.PageStep = 20;
  bar.LineStep = 1;
  bar.ColorOrValue = 1;
  bar.DataLength = 2;
  out.push_back(bar);
  for (int row = 0; row < kPageRows; ++row) {
    for (int k = 0; k < kRowFields; ++k) {
      FieldRecord f = Named(kTextField, "R" + std::to_string(row) + "C" + std::to_string(k));
      f.FieldTop = static_cast<int16_t>(5 + row);
      f.FieldLeft = static_cast<int16_t>(kColumns[k]);
      f.FieldRight = static_cast<int16_t>(kColumns[k] + kWidths[k] - 1);
      f.DataLength = static_cast<int16_t>(kWidths[k]);
      f.ColorOrValue = 0;
      out.push_back(f);
    }
  }
  for (int b = 0; b < 4; ++b) {
    FieldRecord f = Named(kButtonField, "B" + std::to_string(b));
    f.FieldLeft = static_cast<int16_t>(40 + 120 * b);
    f.FieldRight = static_cast<int16_t>(f.FieldLeft + 100);
    f.FieldTop = 420;
    f.FieldBottom = 450;
    f.ColorOrValue = static_cast<int16_t>(-60 - b);
    out.push_back(f);
  }
  return out;
}

std::string FormFileBytes(const std::vector<FieldRecord>& fields) {
  FieldRecord header;
  header.FieldCount() = static_cast<int16_t>(fields.size());
  header.DesignRow() = 19;
  header.DesignColumn() = 4;
  header.DesignCellHeight() = 16;
  header.ScreenMode() = 8;
  std::string out;
  const auto add = [&](const FieldRecord& r) {
    uint8_t bytes[kFieldRecordBytes];
    EncodeFieldRecord(r, std::span<uint8_t, kFieldRecordBytes>(bytes));
    out.append(reinterpret_cast<const char*>(bytes), kFieldRecordBytes);
  };
  add(header);
  for (const FieldRecord& f : fields) add(f);
  out += 'H';
  for (size_t i = 0; i < fields.size(); ++i) {
    out += "Help line of field " + std::to_string(i + 1) + ", as long as the real ones are.\r\n";
  }
  return out;
}

// A drive of the benchmark's own (the form in its data folder) and a machine in mode 12h with
// the form library's settings.
class FormDrive {
 public:
  bool Start(benchmark::State& state) {
    if (!root_.Create("forms")) {
      state.SkipWithError("cannot create a temporary folder");
      return false;
    }
    const std::filesystem::path& root = root_.path();
    std::filesystem::create_directories(root / "user");
    std::filesystem::create_directories(root / "data");
    std::ofstream(root / "data" / "ZRV33A.Frm", std::ios::binary)
        << FormFileBytes(ItineraryFields());
    machine::Config c = machine::DefaultConfig();
    std::snprintf(c.user_dir, sizeof c.user_dir, "%s", (root / "user").c_str());
    std::snprintf(c.data_dir, sizeof c.data_dir, "%s", (root / "data").c_str());
    if (!machine_.Create(c)) {
      state.SkipWithError(machine_.error().c_str());
      return false;
    }
    rt::StartAttached("BENCH");
    rt::Screen(12);
    ResetVgaRegisters();
    SharedState = SharedStateBlock{};
    ResetFormConfig(kAdapterVgaColour, "");
    SetFormScreenElements(false);
    return true;
  }

 private:
  bench::TempFolder root_;
  bench::ScratchMachine machine_;
};

void BM_LoadForm125(benchmark::State& state) {
  FormDrive drive;
  if (!drive.Start(state)) return;
  const int16_t n = FormFieldCount("ZRV33A");
  if (n != kFieldCount) {
    state.SkipWithError("the form did not load");
    return;
  }
  FieldArray fields;
  FormTextArray texts;
  fields.Dim(0, n);
  texts.Dim(0, n, 0, 2);
  for (auto _ : state) {
    LoadForm("ZRV33A", 0, fields, texts);
    benchmark::DoNotOptimize(fields(n).DataStart);
  }
}
BENCHMARK(BM_LoadForm125)->Unit(benchmark::kMicrosecond);

void BM_DrawFields125(benchmark::State& state) {
  FormDrive drive;
  if (!drive.Start(state)) return;
  FieldArray fields;
  FormTextArray texts;
  fields.Dim(0, kFieldCount);
  texts.Dim(0, kFieldCount, 0, 2);
  LoadForm("ZRV33A", 0, fields, texts);
  DrawFilledBox(0, 0, 639, 479, 7);
  for (int i = 1; i <= kFieldCount; ++i) {
    const FieldRecord& f = fields(i);
    if (f.FieldType != kTextField) continue;
    DrawFilledBox(
        static_cast<int16_t>(8 * (f.FieldLeft - 1)), static_cast<int16_t>(16 * (f.FieldTop - 1)),
        static_cast<int16_t>(8 * f.FieldRight - 1), static_cast<int16_t>(16 * f.FieldTop - 1), 15);
    texts(i, kShownText) = std::string(static_cast<size_t>(f.DataLength), 'M');
  }
  int16_t vertical = 9;
  const FieldRecord& bar = fields(1);
  DrawScrollBar(bar.FieldLeft, bar.FieldTop, bar.FieldRight, bar.FieldBottom, vertical, 15, 7, 8,
                7);
  for (auto _ : state) {
    int16_t first = 0;
    int16_t last = 0;
    DrawFields(first, last, texts, fields);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_DrawFields125)->Unit(benchmark::kMicrosecond);

void BM_ScrollBarPoll(benchmark::State& state) {
  FormDrive drive;
  if (!drive.Start(state)) return;
  ScrollBarRecord bar;
  bar.BarLeft = 600;
  bar.BarRight = 618;
  bar.BarTop = 64;
  bar.BarBottom = 400;
  bar.ThumbPos = 80;
  bar.PageStep = 20;
  bar.LineStep = 1;
  bar.BarMin = 1;
  bar.BarMax = 200;
  bar.BarValue = 1;
  int16_t vertical = -1;
  DrawScrollBar(bar.BarLeft, bar.BarTop, bar.BarRight, bar.BarBottom, vertical, 15, 7, 8, 7);
  ReadScrollBarColors(bar, vertical);
  bar.BarScale = static_cast<float>(ScrollScale(bar.BarTop, bar.BarBottom, bar.BarMin, bar.BarMax));
  bar.BarStarted = 1;
  bar.BarFocus = -1;
  const std::string no_key;
  for (auto _ : state) {
    int16_t button = 0;
    VScrollBarEvent(button, 300, 300, no_key, bar, 0);
    benchmark::DoNotOptimize(bar.BarValue);
  }
}
BENCHMARK(BM_ScrollBarPoll)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
