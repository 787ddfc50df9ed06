// Plays the map's part around the itinerary in whole runs: started first (as ZRV) it sets up
// SharedState as the launcher and the map would, draws a stand-in map and hands over to the
// dispatcher with 272; started again as ZRV32 after the itinerary it reports what came back.
//
// Command tail words (the tail arrives upper-cased, as DOS gives it): rows=N
// (ItineraryRowsStored), name=NAME (TripFileName, "_" for a blank), miles=N, hours=H (TripMiles,
// TripHours).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "forms/formstart.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/runtime.h"
#include "shared/handover.h"
#include "shared/launcher.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"

namespace {

using zrv::SharedState;

void Report() {
  // One poll point, so that a script waiting for this hand-over sees it met.
  (void)zrv::rt::InKey();
  const zrv::SharedStateBlock& s = SharedState;
  std::printf("ZRV32 got %d trip state %d rows stored %d name [%s]\n", s.NextAction, s.TripState,
              s.ItineraryRowsStored, s.TripFileName.c_str());
  std::fflush(stdout);
  zrv::rt::End(0);
}

void Start() {
  if (SharedState.NextAction == zrv::kDispatchBackToMap) Report();
  zrv::SetFileNames();
  SharedState.ClickPollTicks = 5;
  SharedState.ZoomLevel = 2;
  SharedState.MousePresent = -1;
  SharedState.TripState = 1;
  zrv::forms::StartFormLibrary();
  std::istringstream words(zrv::rt::Command());
  for (std::string word; words >> word;) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = word.substr(0, eq);
    std::string value = word.substr(eq + 1);
    if (key == "ROWS")
      SharedState.ItineraryRowsStored = static_cast<int16_t>(std::atoi(value.c_str()));
    if (key == "MILES") SharedState.TripMiles = static_cast<int16_t>(std::atoi(value.c_str()));
    if (key == "HOURS") SharedState.TripHours = std::strtof(value.c_str(), nullptr);
    if (key == "NAME") {
      for (char& c : value) c = c == '_' ? ' ' : c;
      SharedState.TripFileName = value;
    }
  }
  zrv::rt::Screen(12);
  zrv::rt::FillPixels(0, 0, 639, 479, 2);  // the map, green
  zrv::HandOver(zrv::kMapToItinerary);
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV", &Start);
}
