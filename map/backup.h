// The route on the map and its backup: the route drawn again with its stop markers whenever the
// map is redrawn at zoom levels 2 to 4 and when a trip is loaded, and the backup button's cut of
// the route back to one of its stops, with the map, the totals, the status line and the working
// itinerary's kept rows brought in line.
#pragma once

#include <cstdint>
#include <string>

namespace zrv::map {

// Draws the route of Route.WorkingTrip and its stop markers: at zoom level 2 only the stops
// stored negative, at level 3 every stop, at level 4 none. Leaves the last point drawn as the
// route's last point.
void DrawRoute();

// The backup button's work: asks for a stop, waits for a click, and cuts the route back to the
// latest stop within the search radius of the click (a miss is refused and changes nothing). The
// caller has checked that a route exists and the zoom level is above 1.
void BackupRoute();

// Cuts the route after stop k (1 to NextLocation - 1): the stops after it go, the totals of the
// legs kept (stop 1's leg time not counted) come back. Only the start left: the working
// itinerary file is deleted.
void CutRouteAtStop(int16_t k, int16_t& miles, float& hours);

// Cuts after the first stop with the code; false (nothing cut) when no stop has it.
bool CutRouteAtCode(const std::string& code, int16_t& miles, float& hours);

// Cuts after the first stop whose route point is (x, y) and finds the highway there again, so
// that a highway click goes on along it; false when no stop is there.
bool CutRouteAtUserPoint(int16_t x, int16_t y, int16_t& miles, float& hours);

}  // namespace zrv::map
