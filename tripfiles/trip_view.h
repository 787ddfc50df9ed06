// The map view a trip file was saved with, made the map's current view.
#pragma once

#include "shared/records/trip.h"

namespace zrv::tripfiles {

// Sets ZoomLevel and ZoomWindow from the record's TripView: element 1 the national window, the
// saved level's element the saved window, and at level 3 element 2 a level-2 window of 3120 by
// 1850 units around the same centre, so that zooming out returns to the trip's region. The view
// must have passed the trip record check, which keeps the level within 1 to 4.
void ApplyTripView(const records::TripRecord& trip);

}  // namespace zrv::tripfiles
