// ZRV36, the points of interest and city data.
#include "city/cityscr.h"
#include "shared/handover.h"

int main() {
  return zrv::RunProgram("ZRV36", &zrv::city::CityScreenStart);
}
