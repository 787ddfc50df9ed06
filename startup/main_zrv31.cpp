// ZRV31, the start-up program.
#include "shared/handover.h"
#include "startup/startup.h"

int main() {
  return zrv::RunProgram("ZRV31", &zrv::startup::StartupChecks);
}
