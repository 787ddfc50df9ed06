#include "map/mapstate.h"

namespace zrv::map {

MapModule Map;

void ResetMapModule() {
  Map = MapModule{};
}

}  // namespace zrv::map
