#include "startup/startup.h"

#include <string>

#include "forms/formcfg.h"
#include "forms/formstart.h"
#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "shared/file_names.h"
#include "shared/next_action.h"
#include "shared/settings_load.h"
#include "shared/shared_state.h"
#include "startup/screens.h"
#include "support/filelayer.h"
#include "support/mouse.h"

namespace zrv::startup {

namespace {

void DeleteIfPresent(FileEntry entry) {
  const std::string name = FileName(entry);
  if (FileExists(name) != 0) rt::Kill(name);
}

}  // namespace

void StartupChecks() {
  SharedStateBlock& s = SharedState;
  // The defaults of the form library follow from the adapter and the command line; a Hercules
  // card without its driver does not get past this.
  const int16_t monitor = forms::StartFormLibrary();
  int16_t present = 0;
  MouseReset(present);
  if (monitor != forms::kMonitorVgaColour) {
    rt::Cls();
    rt::Locate(13, 12);
    rt::Print("*** Monitor is not capable of 16 color VGA graphics ***");
    rt::End(0);
  }
  rt::Screen(12);
  MouseReset(present);
  rt::Palette(6, rt::PaletteColour(0, 0, 42));
  LoadSettings();
  DeleteIfPresent(FileEntry::kWorkingTripFile);
  DeleteIfPresent(FileEntry::kWorkingItineraryFile);
  if (s.NextAction == kLauncherToStartup) TitleScreen();
  if (s.NextAction == kMapToExitScreen || s.NextAction == kSaveAndLeaveToExit) ExitScreen();
}

}  // namespace zrv::startup
