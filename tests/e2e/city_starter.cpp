// A starter for whole runs of the city screens, in place of the launcher: it builds the shared
// block as the launcher and the map do, picks the city named in CITY.TXT (first line the code,
// second the option letters) and presses the map's city button: 271 to the dispatcher.
#include <string>

#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "shared/handover.h"
#include "support/filelayer.h"
#include "tools/citystart/citystart.h"

namespace {

using namespace zrv;

void Start() {
  std::string code = "TXAU", options = "YYL";
  if (FileExists("CITY.TXT") != 0) {
    rt::Open("CITY.TXT", rt::FileMode::kInput, 1);
    code = rt::LineInput(1);
    if (!rt::Eof(1)) options = rt::LineInput(1);
    rt::Close(1);
  }
  citystart::PrepareSharedState(code, options);
  rt::Screen(12);
  citystart::PressCityButton();
}

}  // namespace

int main() {
  return RunProgram("ZRV", &Start);
}
