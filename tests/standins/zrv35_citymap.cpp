// Stand-in for ZRV35, the city map, with its city data screen: both left at once, back to the
// map (-621). Drop this file and its lines in CMakeLists.txt once the city programs are built.
#include "shared/next_action.h"
#include "standins/standin.h"

namespace {

void Body() {
  zrv::standin::Answer("ZRV35", {{zrv::kDispatchCityMap, zrv::kPointsToMap}});
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV35", &Body);
}
