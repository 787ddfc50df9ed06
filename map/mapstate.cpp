#include "map/mapstate.h"

#include "map/route.h"

namespace zrv::map {

void ResetMapModule() {
  Map = MapModule{};
  ResetRoute();
}

}  // namespace zrv::map
