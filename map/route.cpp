#include "map/route.h"

#include "map/mapstate.h"

namespace zrv::map {

void RouteClick(int16_t /*button*/, int16_t& /*x*/, int16_t& /*y*/) {}

void SelectHighway(int16_t piece, int16_t x, int16_t y) {
  Map.SelectedPiece = piece;
  Map.SelectedX = x;
  Map.SelectedY = y;
}

void FollowToLinkEnd(int16_t x, int16_t y, int16_t& done) {
  Map.SelectedX = x;
  Map.SelectedY = y;
  done = 0;
}

void DrawRoute() {}

void LoadTripState() {
  Map.RouteHasPoint = false;
  Map.LastRouteX = 0;
  Map.LastRouteY = 0;
}

void FollowedHighwaySaveLoad(int16_t /*mode*/) {}

int16_t NextLocation() {
  return 1;
}

bool CloseTrip(const char* /*first_leg_time*/) {
  return true;
}

void BackupRoute() {}

}  // namespace zrv::map
