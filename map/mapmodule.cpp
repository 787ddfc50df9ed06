// The one copy of the map program's module variables, shared by the map's drawing and the rest
// of the program; ResetMapModule (mapstate.cpp) belongs to the program.
#include "map/mapstate.h"

namespace zrv::map {

MapModule Map;

}  // namespace zrv::map
