// zrv-atlas: compiles the map data of data/src into the data folder the programs read.
//
//   zrv-atlas --src DIR --out DIR [--preview DIR]
//
// Exits with 1 and a message on the first fault: a source that does not read, a rule of the
// data the output breaks (all of them are listed in atlas-report.txt), a file that cannot be
// written.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/atlas/atlas.h"

int main(int argc, char** argv) {
  zrv::atlas::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--src" && has_value) {
      options.src_dir = argv[++i];
    } else if (arg == "--out" && has_value) {
      options.out_dir = argv[++i];
    } else if (arg == "--preview" && has_value) {
      options.preview_dir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: zrv-atlas --src DIR --out DIR [--preview DIR]\n");
      return 2;
    }
  }
  if (options.src_dir.empty() || options.out_dir.empty()) {
    std::fprintf(stderr, "usage: zrv-atlas --src DIR --out DIR [--preview DIR]\n");
    return 2;
  }
  const std::string why = zrv::atlas::Compile(options);
  if (!why.empty()) {
    std::fprintf(stderr, "zrv-atlas: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
