// libFuzzer target: any byte string as the five vector layer files at once, drawn as the map's
// redraw draws them (outlines, areas with their seeds, paint seeds, lines, time zones) in screen
// and printer colours, and the time-zone band of a point under it. Besides the sanitizers'
// findings, a run fails when a layer leaves its file open or a band falls outside 1 to 4.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/map_files.h"
#include "map/layers.h"
#include "platform/runtime/files.h"
#include "shared/records/map_layers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zrv;
  static fuzz::MapMachine* machine = new fuzz::MapMachine();
  machine->Serve(data, size, {"ZRV31.XYC", "ZRV32.XYC", "ZRV33.XYC", "ZRV34.XYC", "ZRV35.XYC"});
  for (int16_t printing = 0; printing <= 1; ++printing) {
    fuzz::MapMachine::MapView(2);
    SharedState.PrintPending = printing;
    map::RedrawMap(-5000, -2600, 4700, 3500, 1);
    map::DrawVectorLines(map::VectorKind::kTimeZones);
    if (rt::FreeFile() != 1) __builtin_trap();
  }
  SharedState.PrintPending = 0;
  std::vector<records::MapPointRecord> zones;
  for (size_t at = 0; at + 6 <= size; at += 6)
    zones.push_back(*records::Decode<records::MapPointRecord>(std::span(data + at, 6)));
  const int band = map::TimeZoneBand(zones, size > 0 ? data[0] : 0, size > 1 ? data[1] : 0);
  if (band < 1 || band > 4) __builtin_trap();
  map::TakeFileFault();
  return 0;
}
