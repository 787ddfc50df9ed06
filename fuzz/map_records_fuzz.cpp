// libFuzzer target: any byte string as the location database, the segment file and both link
// indexes at once (so every record number in a list may point anywhere), searched and drawn as
// the map searches and draws them at levels 1 to 4. Besides the sanitizers' findings, a run
// fails when a search leaves a file open or builds a polyline beyond its 200 points.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/map_files.h"
#include "map/layers.h"
#include "map/markers.h"
#include "map/picking.h"
#include "platform/runtime/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zrv;
  static fuzz::MapMachine* machine = new fuzz::MapMachine();
  machine->Serve(data, size, {"ZRV32.DBF", "ZRV33.DBF", "ZRV31.IDX", "ZRV32.IDX"});
  for (int16_t level = 1; level <= 4; ++level) {
    fuzz::MapMachine::MapView(level);
    map::SetLabelBounds(-5000, -2600, 4700, 3500);
    map::DrawHighways("ZRV33.DBF", level == 2 ? "ZRV31.IDX" : "ZRV32.IDX");
    map::DrawLocations();
    int16_t x = size >= 2 ? static_cast<int16_t>(data[0] | data[1] << 8) : 0;
    int16_t y = size >= 4 ? static_cast<int16_t>(data[2] | data[3] << 8) : 0;
    std::string code, name;
    int16_t kind = 0;
    map::LocationHit("ZRV32.DBF", x, y, code, name, kind);
    map::NeighbourHit("ZRV32.DBF", x, y, code, name, kind);
    map::HighwayHit("ZRV33.DBF", "ZRV31.IDX", x, y, kind);
    if (map::Map.FollowedPieceCount > map::kFollowedPoints - 1) __builtin_trap();
    map::HighwayHitCurrent("ZRV33.DBF", "ZRV32.IDX", x, y, kind);
    int16_t done = 0;
    map::FollowedLinkHit(x, y, done);
    std::string picked;
    map::LocationNameFromCode("ZRV32.DBF", code, picked);
    if (rt::FreeFile() != 1) __builtin_trap();
    map::TakeFileFault();
  }
  return 0;
}
