// Stand-in for ZRV33, the itinerary: the screen left at once (371). Drop this file and its lines
// in CMakeLists.txt once the itinerary program is built.
#include "shared/next_action.h"
#include "standins/standin.h"

namespace {

void Body() {
  zrv::standin::Answer("ZRV33", {{zrv::kDispatchItinerary, zrv::kItineraryLeft}});
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV33", &Body);
}
