// A stand-in for the map program ZRV32 in whole runs: from the start-up program (121, 122) it
// reports what the launcher and the start-up program left in SharedState, leaves working files
// behind as the map would, and leaves for the exit screen with 211. Back from a trip dialog (a
// negative code) it reports the trip's shared values and whether the screen still shows the
// picture the test starter drew, and ends the system.
#include <cstdio>
#include <string>

#include "platform/runtime/files.h"
#include "platform/runtime/ticks.h"
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"
#include "tests/e2e/map_picture.h"

namespace {

// Whether the scenario asked for the probe points in colour 1.
bool BlueProbes() {
  bool probes = false;
  zrv::rt::Open("SCENARIO.TXT", zrv::rt::FileMode::kInput, 1);
  while (!zrv::rt::Eof(1)) {
    if (zrv::rt::LineInput(1) == "probes 1") probes = true;
  }
  zrv::rt::Close(1);
  return probes;
}

void ReportTrip() {
  const zrv::SharedStateBlock& s = zrv::SharedState;
  std::printf("ZRV32 got %d\n", s.NextAction);
  std::printf("ZRV32 ticks %d\n", zrv::rt::TickCount());
  std::printf("ZRV32 state %d file '%s' saved '%s' miles %d\n", s.TripState, s.TripFileName.c_str(),
              s.LastSavedTripName.c_str(), s.TripMiles);
  std::printf("ZRV32 zoom %d", s.ZoomLevel);
  for (int l = 1; l <= 4; ++l) {
    std::printf(" (%d,%d)-(%d,%d)", s.ZoomWindowX1(l), s.ZoomWindowY1(l), s.ZoomWindowX2(l),
                s.ZoomWindowY2(l));
  }
  std::printf("\n");
  const std::string differs = zrv::e2e::CheckMapPicture(BlueProbes());
  std::printf("ZRV32 screen %s\n", differs.empty() ? "as drawn" : differs.c_str());
  std::fflush(stdout);
}

void Report() {
  const zrv::SharedStateBlock& s = zrv::SharedState;
  if (s.NextAction < 0) {
    ReportTrip();
    return;
  }
  std::printf("ZRV32 got %d\n", s.NextAction);
  std::printf("ZRV32 speed %.2f flags %s\n", static_cast<double>(s.SpeedFactor),
              s.OptionFlags.c_str());
  std::printf("ZRV32 mouse %d poll %d zoom %d\n", s.MousePresent, s.ClickPollTicks, s.ZoomLevel);
  std::printf("ZRV32 monitor %d box colour %X list colour %X selected %X\n", s.FormConfig(31),
              s.FormConfig(75), s.FormConfig(76), s.FormConfig(78));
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
