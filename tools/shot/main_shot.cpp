// zrv-shot: writes a PNG of what a running (or finished) PC shows.
//
//   zrv-shot [MACHINE] OUT.png
//
// MACHINE is a machine file: the one zrv was given with --machine, OUT/machine.zrv of a headless
// run, or, when left out, the newest interactive one in $XDG_RUNTIME_DIR (or /tmp). The picture
// is indexed like the headless dumps: colour numbers with the palette the screen shows. The
// mouse cursor is not in it, as it is not in display memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/machine/machine.h"
#include "platform/screenshot/screenshot.h"

namespace {

namespace fs = std::filesystem;

std::string NewestMachine() {
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  const fs::path dir = runtime_dir != nullptr && *runtime_dir == '/' ? runtime_dir : "/tmp";
  std::error_code ec;
  std::string best;
  fs::file_time_type best_time{};
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("zrv-machine-", 0) != 0 || !e.is_regular_file(ec)) continue;
    const fs::file_time_type t = e.last_write_time(ec);
    if (ec) continue;
    if (best.empty() || t > best_time) {
      best = e.path().string();
      best_time = t;
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: zrv-shot [MACHINE] OUT.png\n");
    return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 64;
  }
  std::string machine_path = argc == 3 ? argv[1] : NewestMachine();
  const std::string out = argv[argc - 1];
  if (machine_path.empty()) {
    std::fprintf(stderr, "zrv-shot: no running zrv found; name its machine file\n");
    return 1;
  }
  zrv::machine::Machine* m = nullptr;
  const std::string why = zrv::machine::MapFile(machine_path, &m);
  if (!why.empty()) {
    std::fprintf(stderr, "zrv-shot: %s\n", why.c_str());
    return 1;
  }
  const std::string failed = zrv::screenshot::DumpScreen(*m, out, "");
  zrv::machine::Unmap(m);
  if (!failed.empty()) {
    std::fprintf(stderr, "zrv-shot: %s\n", failed.c_str());
    return 1;
  }
  return 0;
}
