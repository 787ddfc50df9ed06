// ZRV35, the city map.
#include "city/citymap.h"
#include "shared/handover.h"

int main() {
  return zrv::RunProgram("ZRV35", &zrv::city::CityMapStart);
}
