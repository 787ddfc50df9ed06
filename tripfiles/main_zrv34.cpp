// ZRV34, the trip file program.
#include "shared/handover.h"
#include "tripfiles/tripfiles.h"

int main() {
  return zrv::RunProgram("ZRV34", &zrv::tripfiles::TripFilesStart);
}
