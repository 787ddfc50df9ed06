// zrv-formc: compiles form descriptions into NAME.Frm and NAME.PCX.
//
//   zrv-formc --out DIR DESCRIPTION...
//
// Each description is compiled by itself: one that has an error is reported with its file and
// line, and the others are still written. The status is 1 when any failed.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/atlas/forms.h"

int main(int argc, char** argv) {
  std::string out_dir;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::printf("usage: zrv-formc --out DIR DESCRIPTION...\n");
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "zrv-formc: unknown option %s\n", a.c_str());
      return 2;
    } else {
      sources.push_back(a);
    }
  }
  if (out_dir.empty() || sources.empty()) {
    std::fprintf(stderr, "usage: zrv-formc --out DIR DESCRIPTION...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& source : sources) {
    const std::string error = zrv::atlas::WriteForm(source, out_dir);
    if (!error.empty()) {
      std::fprintf(stderr, "zrv-formc: %s\n", error.c_str());
      status = 1;
    }
  }
  return status;
}
