// zrv: the command that starts the planner.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/runner.h"
#include "platform/machine/machine.h"

int main(int argc, char** argv) {
  // zrv is never one of the programs: found in place of a missing launcher (the hand-over looks
  // names up without regard to case), it stops instead of starting a PC inside the PC.
  if (std::getenv(zrv::machine::kMachineEnv) != nullptr) {
    std::fprintf(stderr, "zrv: the program %s is missing from the program folder\n",
                 argc > 0 ? argv[0] : "ZRV");
    return zrv::machine::kStatusHandOverFailed;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  zrv::host::RunOptions options;
  bool help = false;
  const std::string why = zrv::host::ParseOptions(args, options, help);
  if (help) {
    std::fputs(zrv::host::UsageText(), stdout);
    return 0;
  }
  if (!why.empty()) {
    std::fprintf(stderr, "zrv: %s\n%s", why.c_str(), zrv::host::UsageText());
    return zrv::host::kStatusUsage;
  }
  return zrv::host::Run(options);
}
