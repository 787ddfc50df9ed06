// ZRV32, the map and route planner.
#include "map/mapprog.h"
#include "shared/handover.h"

int main() {
  return zrv::RunProgram("ZRV32", &zrv::map::MapProgramStart);
}
