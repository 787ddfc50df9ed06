// A stand-in for the start-up program ZRV31 that hands over to the map at once with 121, as the
// title screen's Esc does, without checking the adapter: the map's own Hercules check is then
// the first one a run meets.
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"

namespace {

void Body() {
  zrv::SharedState.OptionFlags = "YYD";
  zrv::SharedState.SpeedFactor = 1.0f;
  zrv::HandOver(zrv::kTitleToMap);
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV31", &Body);
}
