// The test's own driver of the hand-overs, standing in for the launcher ZRV, the map ZRV32 and
// the start-up program ZRV31 at once (one binary under the three names). As the launcher it
// fills the file names and sends the code given on the system's command line; as the map or
// the start-up program it reports the code it got and ends the system. So a run crosses one
// hand-over of a program there and back: "zrv ... 273" gives ZRV -> ZRV37 -> ZRV34 -> ZRV32.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/runtime.h"
#include "shared/handover.h"
#include "shared/launcher.h"
#include "shared/shared_state.h"

namespace {

std::string g_name;

void Body() {
  if (g_name == "ZRV") {
    zrv::SetFileNames();
    zrv::SharedState.ClickPollTicks = 5;
    zrv::SharedState.ZoomLevel = 1;
    const std::string code = zrv::rt::Command();
    zrv::HandOver(static_cast<int16_t>(std::atoi(code.c_str())));
  }
  std::printf("%s got %d\n", g_name.c_str(), zrv::SharedState.NextAction);
  std::fflush(stdout);
  zrv::rt::End(0);
}

}  // namespace

int main(int, char** argv) {
  g_name = argv[0];
  const size_t slash = g_name.rfind('/');
  if (slash != std::string::npos) g_name = g_name.substr(slash + 1);
  return zrv::RunProgram(g_name.c_str(), &Body);
}
