// The map view a trip file was saved with, made the map's current view.
#pragma once

#include "shared/records/trip.h"

namespace zrv::tripfiles {

// True when the record's view can be shown: a zoom level of 1 to 4 and, above level 1, a window
// whose first corner lies above and left of its second. A damaged file must not set a level the
// map has no window for.
bool TripViewUsable(const records::TripRecord& trip);

// Sets ZoomLevel and ZoomWindow from the record's TripView: element 1 the national window, the
// saved level's element the saved window, and at level 3 element 2 a level-2 window of 3120 by
// 1850 units around the same centre, so that zooming out returns to the trip's region. The view
// must be usable.
void ApplyTripView(const records::TripRecord& trip);

}  // namespace zrv::tripfiles
