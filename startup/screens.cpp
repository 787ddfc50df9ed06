#include "startup/screens.h"

#include <string>

#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"
#include "support/filelayer.h"
#include "support/keyhook.h"

namespace zrv::startup {

namespace {

constexpr int kWorkFileEntry = 15;  // TEMPSAVE.TMP

std::string Trimmed(const Text& entry) {
  std::string name = entry;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

void TitleScreen() {
  KeyHookRemove();
  HandOver(kTitleToMap);
}

void ExitScreen() {
  EndOfSystem();
}

void EndOfSystem() {
  KeyHookRemove();
  const std::string work_file = Trimmed(SharedState.FileNameTable(kWorkFileEntry));
  if (FileExists(work_file) != 0) rt::Kill(work_file);
  rt::Screen(0);
  rt::End(0);
}

}  // namespace zrv::startup
