// The screen routines at the sizes the programs use them: whole-screen pictures, the map's PAINT,
// lines and text.
//
//   BM_PcxDecodeFullScreen  PcxOpen and PcxDecodeToPlanes of a 640x480 16-colour picture of a
//                           drawn screen (buttons, boxes, text, and as many roads across the map
//                           as the argument says), from the user folder
//   BM_PcxSaveFullScreen    PcxSaveScreen of that screen into the user folder
//   BM_PaintMapViewport     rt::Paint of the whole map viewport inside a closed box border, in
//                           the map's own window; the argument is the number of short
//                           border-coloured strokes inside, which the fill has to go round
//   BM_DrawLine10000        10 000 DrawLine calls between random points (fixed seed)
//   BM_TextFullScreen       30 rows x 80 columns of DrawTextCell text; the argument is the
//                           characters per call (80: a row per call, 1: a cell per call)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "shared/handover.h"
#include "support/biostext.h"
#include "support/pcxload.h"
#include "support/pcxsave.h"
#include "support/planar.h"

namespace {

using zrv::bench::ScratchMachine;

constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 480;
constexpr size_t kScreenPlaneBytes = 80 * kScreenHeightPx;
constexpr uint32_t kSeed = 1989;

// A drive of the benchmark's own: a temporary user folder (the pictures go there) over an empty
// data folder, and a machine in mode 12h whose configuration points at them.
class ScreenDrive {
 public:
  bool Start(benchmark::State& state) {
    if (!root_.Create("screen")) {
      state.SkipWithError("cannot create a temporary folder");
      return false;
    }
    const std::filesystem::path& root = root_.path();
    std::filesystem::create_directories(root / "user");
    std::filesystem::create_directories(root / "data");
    zrv::machine::Config c = zrv::machine::DefaultConfig();
    std::snprintf(c.user_dir, sizeof c.user_dir, "%s", (root / "user").c_str());
    std::snprintf(c.data_dir, sizeof c.data_dir, "%s", (root / "data").c_str());
    if (!machine_.Create(c)) {
      state.SkipWithError(machine_.error().c_str());
      return false;
    }
    zrv::rt::StartAttached("BENCH");
    zrv::rt::Screen(12);
    zrv::ResetVgaRegisters();
    return true;
  }

 private:
  zrv::bench::TempFolder root_;
  ScratchMachine machine_;
};

// A number from 0 to range - 1 out of the fixed-seed generator.
int16_t Below(std::mt19937& random, int range) {
  return static_cast<int16_t>(random() % static_cast<std::mt19937::result_type>(range));
}

// A screen like the map's: a grey frame with a row of labelled buttons and a title, the map area
// crossed by `roads` roads of every colour, a few boxes and filled boxes, and text over it, so that
// the run-length coding meets short runs as well as long ones.
void DrawMapLikeScreen(int64_t roads) {
  zrv::DrawFilledBox(0, 0, kScreenWidthPx - 1, kScreenHeightPx - 1, 7);
  zrv::DrawTextCell(1, 20, "Zarvelin road-trip planner: national map", 0x0701);
  for (int b = 0; b < 11; ++b) {
    const auto x1 = static_cast<int16_t>(11 + b * 56);
    zrv::DrawFilledBox(x1, 28, static_cast<int16_t>(x1 + 50), 60, 8);
    zrv::DrawBox(x1, 28, static_cast<int16_t>(x1 + 50), 60, 15);
    zrv::DrawTextCell(3, static_cast<int16_t>(x1 / 8 + 2), "B" + std::to_string(b + 1), 0x080F);
  }
  zrv::DrawFilledBox(zrv::kMapViewX1, zrv::kMapViewY1, zrv::kMapViewX2, zrv::kMapViewY2, 3);
  std::mt19937 random(kSeed);
  for (int64_t i = 0; i < roads; ++i) {
    const auto x1 = static_cast<int16_t>(zrv::kMapViewX1 + Below(random, 618));
    const auto y1 = static_cast<int16_t>(zrv::kMapViewY1 + Below(random, 365));
    const auto x2 = static_cast<int16_t>(zrv::kMapViewX1 + Below(random, 618));
    const auto y2 = static_cast<int16_t>(zrv::kMapViewY1 + Below(random, 365));
    zrv::DrawLine(x1, y1, x2, y2, Below(random, 16));
  }
  for (int i = 0; i < 20; ++i) {
    const auto x = static_cast<int16_t>(zrv::kMapViewX1 + Below(random, 560));
    const auto y = static_cast<int16_t>(zrv::kMapViewY1 + Below(random, 320));
    zrv::DrawFilledBox(x, y, static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 30),
                       Below(random, 16));
    zrv::DrawBox(x, y, static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 30), 0);
  }
  for (int16_t row = 8; row <= 26; row += 3) {
    zrv::DrawTextCell(row, 4, "Springfield  Riverton  Lakeview  Fairmont  Cedar Falls", 0x030E);
  }
  zrv::DrawTextCell(29, 2, "Distance 1234 mi   Time 21:45   Stops 12   Fuel 37.5 gal", 0x0700);
}

using Planes = std::array<std::vector<uint8_t>, 4>;

Planes ScreenPlanes() {
  Planes out;
  const zrv::machine::VgaState& v = zrv::machine::M().vga;
  for (size_t p = 0; p < 4; ++p) out[p].assign(v.planes[p], v.planes[p] + kScreenPlaneBytes);
  return out;
}

void ClearPlanes() {
  zrv::machine::VgaState& v = zrv::machine::M().vga;
  for (auto& plane : v.planes) std::memset(plane, 0, kScreenPlaneBytes);
}

// Errors of the runtime's file statements end the benchmark instead of the process.
int g_file_error = 0;
zrv::rt::ErrorAction NoteFileError(int number) {
  if (g_file_error == 0) g_file_error = number;
  return zrv::rt::ErrorAction::kResumeNext;
}

// The size of a file on the drive, read through the runtime as a program would.
int32_t DriveFileBytes(const char* name) {
  g_file_error = 0;
  zrv::rt::OnError(&NoteFileError);
  zrv::rt::Open(name, zrv::rt::FileMode::kInput, 1);
  const int32_t bytes = g_file_error == 0 ? zrv::rt::Lof(1) : -1;
  zrv::rt::Close(1);
  zrv::rt::OffError();
  return bytes;
}

void BM_PcxDecodeFullScreen(benchmark::State& state) {
  ScreenDrive drive;
  if (!drive.Start(state)) return;
  DrawMapLikeScreen(state.range(0));
  const Planes picture = ScreenPlanes();
  constexpr const char* kName = "BENCHPIC.PCX";
  if (zrv::PcxSaveScreen(kName) != 0) {
    state.SkipWithError("cannot save the picture");
    return;
  }
  ClearPlanes();
  std::string header(zrv::kPcxHeaderBufferChars, '\0');
  for (auto _ : state) {
    if (zrv::PcxOpen(kName, header) != -1) {
      state.SkipWithError("cannot open the picture");
      break;
    }
    zrv::PcxDecodeToPlanes(0);
  }
  if (ScreenPlanes() != picture) state.SkipWithError("the decoded screen differs from the saved");
  state.counters["file_bytes"] = DriveFileBytes(kName);
}
BENCHMARK(BM_PcxDecodeFullScreen)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_PcxSaveFullScreen(benchmark::State& state) {
  ScreenDrive drive;
  if (!drive.Start(state)) return;
  DrawMapLikeScreen(state.range(0));
  constexpr const char* kName = "SCNSAVE2.PCX";
  for (auto _ : state) {
    if (zrv::PcxSaveScreen(kName) != 0) {
      state.SkipWithError("cannot save the screen");
      break;
    }
  }
  state.counters["file_bytes"] = DriveFileBytes(kName);
}
BENCHMARK(BM_PcxSaveFullScreen)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_PaintMapViewport(benchmark::State& state) {
  ScreenDrive drive;
  if (!drive.Start(state)) return;
  constexpr int16_t kBorder = 15;
  zrv::rt::View(zrv::kMapViewX1, zrv::kMapViewY1, zrv::kMapViewX2, zrv::kMapViewY2);
  const auto wx1 = static_cast<float>(zrv::kNationalWindowX1);
  const auto wy1 = static_cast<float>(zrv::kNationalWindowY1);
  const auto wx2 = static_cast<float>(zrv::kNationalWindowX2);
  const auto wy2 = static_cast<float>(zrv::kNationalWindowY2);
  zrv::rt::WindowScreen(wx1, wy1, wx2, wy2);
  zrv::rt::Line(wx1, wy1, wx2, wy2, kBorder, zrv::rt::BoxKind::kBox);
  // Short strokes of the border colour, as borders of counties or lakes would be: each one is a
  // hole the fill has to go round, and none is long enough to cut off much of the map.
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<float> x_of(wx1, wx2), y_of(wy1, wy2), step(-150, 150);
  for (int64_t i = 0; i < state.range(0); ++i) {
    const float x = x_of(random), y = y_of(random);
    zrv::rt::Line(x, y, x + step(random), y + step(random), kBorder);
  }
  const float seed_x = (wx1 + wx2) / 2, seed_y = (wy1 + wy2) / 2;
  int16_t paint = 1;
  for (auto _ : state) {
    zrv::rt::Paint(seed_x, seed_y, paint, kBorder);
    paint = static_cast<int16_t>(3 - paint);
  }
  if (zrv::rt::Point(seed_x, seed_y) != 3 - paint) state.SkipWithError("the seed was not painted");
}
BENCHMARK(BM_PaintMapViewport)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

struct Segment {
  int16_t x1, y1, x2, y2, colour;
};

void BM_DrawLine10000(benchmark::State& state) {
  ScreenDrive drive;
  if (!drive.Start(state)) return;
  constexpr int kLines = 10'000;
  std::mt19937 random(kSeed);
  std::vector<Segment> lines(kLines);
  for (Segment& s : lines) {
    s.x1 = Below(random, kScreenWidthPx);
    s.y1 = Below(random, kScreenHeightPx);
    s.x2 = Below(random, kScreenWidthPx);
    s.y2 = Below(random, kScreenHeightPx);
    s.colour = Below(random, 16);
  }
  for (auto _ : state) {
    for (const Segment& s : lines) zrv::DrawLine(s.x1, s.y1, s.x2, s.y2, s.colour);
  }
  state.counters["per_call"] = benchmark::Counter(
      kLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawLine10000)->Unit(benchmark::kMillisecond);

void BM_TextFullScreen(benchmark::State& state) {
  ScreenDrive drive;
  if (!drive.Start(state)) return;
  constexpr int kRows = 30, kColumns = 80;
  const auto per_call = static_cast<int>(state.range(0));
  // The calls of one screen, made before the timing so that only the drawing is timed.
  struct Call {
    int16_t row, column;
    std::string text;
  };
  std::vector<Call> calls;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; column += per_call) {
      std::string text;
      for (int i = 0; i < per_call; ++i) {
        text.push_back(static_cast<char>(' ' + (row * 7 + column + i) % 95));
      }
      calls.push_back(Call{static_cast<int16_t>(row), static_cast<int16_t>(column), text});
    }
  }
  for (auto _ : state) {
    for (const Call& c : calls) zrv::DrawTextCell(c.row, c.column, c.text, 0x0701);
  }
  state.counters["calls"] = static_cast<double>(calls.size());
  state.counters["per_cell"] =
      benchmark::Counter(kRows * kColumns, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextFullScreen)->Arg(80)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
