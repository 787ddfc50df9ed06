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

// The modes of FollowedHighwaySaveLoad.
inline constexpr int16_t kFollowedSave = 0;
inline constexpr int16_t kFollowedRestore = 1;
// Save (kFollowedSave) or restore (any other mode) the followed-highway state in TEMPSAVE.TMP.
void FollowedHighwaySaveLoad(int16_t mode);

// What the button bar asks of the route before its hand-overs and for the backup button.

// The slot of the next stop in the working trip: 1 for an empty route, 3 once it holds two.
int16_t NextLocation();
// Closes the working trip for a hand-over: "****" after the last stop, 9999 after the last route
// point, leg 1 with 0 miles and `first_leg_time` ("12:00" when leaving, else "00:00"), then
// WriteWorkingTrip. False, with the error naming the file shown and the route kept, when the
// working trip could not be written.
bool CloseTrip(const char* first_leg_time);
// Backs the route up to a stop the user picks (the backup button).
void BackupRoute();

}  // namespace zrv::map
