// zrv: the command that starts the planner.
#include <cstdio>
#include <string>
#include <vector>

#include "host/runner.h"

int main(int argc, char** argv) {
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
