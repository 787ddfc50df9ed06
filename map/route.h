// The route builder as far as the map's first part needs it: the click hand-over, the highway
// pick that records where the route joined a highway, the route's drawing and the trip state at
// start. Only a new trip (no route yet) is known so far: nothing is laid or drawn.
#pragma once

#include <cstdint>

namespace zrv::map {

// A map click while route mode is on, in world units (button 1 left, 2 right).
void RouteClick(int16_t button, int16_t& x, int16_t& y);

// A highway search found piece `piece` of the polyline in FollowedX/FollowedY at (x, y): the
// piece and the point are recorded for the route builder; nothing is drawn.
void SelectHighway(int16_t piece, int16_t x, int16_t y);

// The route follows the highway to the clicked location: recorded, nothing drawn; done = 0.
void FollowToLinkEnd(int16_t x, int16_t y, int16_t& done);

// The route of the working trip on the map (nothing while there is none).
void DrawRoute();

// Sets the route up as TripState asks at start; every state reads as a new trip for now.
void LoadTripState();

// Save (1) or restore (0) the followed-highway state in TEMPSAVE.TMP.
void FollowedHighwaySaveLoad(int16_t mode);

}  // namespace zrv::map
