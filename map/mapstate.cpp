#include "map/mapstate.h"

#include "map/route.h"

namespace zrv::map {

MapModule Map;

void ResetMapModule() {
  Map = MapModule{};
  ResetRoute();
}

}  // namespace zrv::map
