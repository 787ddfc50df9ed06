#include "platform/runtime/sound.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"

namespace zrv::rt {

void Beep() {
  machine::Machine& m = machine::M();
  const bool first = m.runtime.beeps == 0;
  ++m.runtime.beeps;
  if (m.header.config.headless == 0) return;

  const unsigned long long virtual_ms = m.clock.virtual_ns / 1'000'000;
  const std::string program = CurrentProgram();
  const std::string out_dir(m.header.config.out_dir,
                            strnlen(m.header.config.out_dir, sizeof m.header.config.out_dir));
  if (out_dir.empty()) {
    std::fprintf(stderr, "%s: beep at %llu ms\n", program.c_str(), virtual_ms);
    return;
  }
  // A log left by an earlier run in the same folder must not run on into this one.
  std::FILE* log = std::fopen((out_dir + "/beep.log").c_str(), first ? "w" : "a");
  if (log == nullptr) {
    std::fprintf(stderr, "%s: beep at %llu ms (beep.log cannot be written)\n", program.c_str(),
                 virtual_ms);
    return;
  }
  std::fprintf(log, "%s %llu\n", program.c_str(), virtual_ms);
  std::fclose(log);
}

}  // namespace zrv::rt
