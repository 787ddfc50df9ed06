// Stand-in for ZRV34, the trip file manager: the trip menu left without a trip (-421), the
// delete and copy dialog ended (-422), and the save dialog of the leave button done (411). Drop this file and its lines in CMakeLists.txt
// once the trip file program is built.
#include "shared/next_action.h"
#include "standins/standin.h"

namespace {

void Body() {
  zrv::standin::Answer("ZRV34", {{zrv::kDispatchTripMenu, zrv::kTripMenuToMapNew},
                                 {zrv::kDispatchTripMenuNational, zrv::kTripMenuToMapNew},
                                 {zrv::kMapToDeleteCopy, zrv::kTripDialogToMap},
                                 {zrv::kMapToSaveAndLeave, zrv::kSaveAndLeaveToExit}});
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV34", &Body);
}
