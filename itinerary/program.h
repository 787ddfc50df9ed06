// ZRV33, the itinerary program: started by the dispatcher after the map's itinerary button, it
// builds the itinerary from the trip, runs the itinerary screen and hands back with 371.
#pragma once

#include <string>

#include "itinerary/build.h"

namespace zrv::itinerary {

// The program: mouse reset, the build, the screen; never returns. A trip that cannot be read
// is reported in a message box and the program leaves at once, having written nothing.
[[noreturn]] void ItineraryStart();

// Set-up, event loop and hand-over of the screen; `message` (when not empty) is shown once
// the page is on the screen. Never returns.
[[noreturn]] void ItineraryScreen(Itinerary& itinerary, const std::string& message);

}  // namespace zrv::itinerary
