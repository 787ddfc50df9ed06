#include "startup/screens.h"

#include <string>

#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "shared/file_names.h"
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"
#include "support/filelayer.h"
#include "support/keyhook.h"

namespace zrv::startup {

void TitleScreen() {
  KeyHookRemove();
  HandOver(kTitleToMap);
}

void ExitScreen() {
  EndOfSystem();
}

void EndOfSystem() {
  KeyHookRemove();
  const std::string work_file = FileName(FileEntry::kWorkFile);
  if (FileExists(work_file) != 0) rt::Kill(work_file);
  rt::Screen(0);
  rt::End(0);
}

}  // namespace zrv::startup
