// A stand-in for the map program ZRV32 in whole runs of the start-up: it reports what the
// launcher and the start-up program left in SharedState, leaves working files behind as the
// map would, and leaves for the exit screen with 211.
#include <cstdio>
#include <string>

#include "platform/runtime/files.h"
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"

namespace {

void Report() {
  const zrv::SharedStateBlock& s = zrv::SharedState;
  std::printf("ZRV32 got %d\n", s.NextAction);
  std::printf("ZRV32 speed %.2f flags %s\n", static_cast<double>(s.SpeedFactor),
              s.OptionFlags.c_str());
  std::printf("ZRV32 mouse %d poll %d zoom %d\n", s.MousePresent, s.ClickPollTicks, s.ZoomLevel);
  std::printf("ZRV32 monitor %d list colour %X selected %X\n", s.FormConfig(31), s.FormConfig(76),
              s.FormConfig(78));
  std::printf("ZRV32 glyph A %d z %d\n", s.GlyphsUpper(1, 1), s.GlyphsLower(26, 20));
  std::fflush(stdout);
  for (const char* name : {"TRIP!!!!.TRP", "TRIP!!!!.TRI", "TEMPSAVE.TMP"}) {
    zrv::rt::Open(name, zrv::rt::FileMode::kOutput, 1);
    zrv::rt::Print(1, "working file");
    zrv::rt::Close(1);
  }
  zrv::HandOver(zrv::kMapToExitScreen);
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV32", &Report);
}
