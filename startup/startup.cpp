#include "startup/startup.h"

#include <array>
#include <string>

#include "forms/formcfg.h"
#include "platform/keyboard/keyboard.h"
#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "shared/file_names.h"
#include "shared/next_action.h"
#include "shared/records/settings.h"
#include "shared/shared_state.h"
#include "startup/screens.h"
#include "support/filelayer.h"
#include "support/mouse.h"
#include "support/video.h"

namespace zrv::startup {

namespace {

constexpr int16_t kSettingsFile = 1;

void AllocateFormArrays() {
  ReservedFormArraySet& r = SharedState.ReservedFormArrays;
  r.texts_a.Dim(0, 1, 0, 1);
  r.integers_a.Dim(0, 1, 0, 1);
  r.list_a.Dim(0, 1);
  r.texts_b.Dim(0, 1, 0, 1);
  r.integers_b.Dim(0, 1, 0, 1);
  r.list_b.Dim(0, 1);
  r.names_a.Dim(0, 1);
  r.names_b.Dim(0, 1);
  forms::ResetChoiceLists();
}

// Ends the program in text mode after telling the user to load the Hercules driver.
[[noreturn]] void RefuseHerculesWithoutDriver() {
  rt::Cls();
  rt::Print("Please load the resident Hercules graphics driver before running this program.");
  rt::Print("Press any key to end.", rt::LineEnd::kStay);
  keyboard::WaitKey();
  rt::End(0);
}

// Reads the settings record into OptionFlags and SpeedFactor. A missing or short file, or one
// whose speed percentage is not positive (the map divides driving times by it), gives the
// settings the system ships with; the next save of the settings screen writes the file.
void LoadSettings() {
  records::SettingsRecord settings{kDefaultSpeedPercent, records::kOptionOn, records::kOptionOn,
                                   records::kSavedPrinterKind};
  const std::string name = FileName(FileEntry::kSettingsFile);
  if (FileExists(name) != 0) {
    rt::Open(name, rt::FileMode::kRandom, kSettingsFile,
             static_cast<int16_t>(records::SettingsRecord::kSize));
    if (rt::Lof(kSettingsFile) >= static_cast<int32_t>(records::SettingsRecord::kSize)) {
      std::array<uint8_t, records::SettingsRecord::kSize> bytes{};
      rt::GetRecord(kSettingsFile, 1, bytes);
      const auto read = records::Decode<records::SettingsRecord>(bytes);
      if (read && read->SpeedPercent > 0) settings = *read;
    }
    rt::Close(kSettingsFile);
  }
  SharedState.OptionFlags = {settings.LabelOption, settings.HighwayOption, settings.PrinterKind};
  SharedState.SpeedFactor = static_cast<float>(settings.SpeedPercent) / 100.0f;
}

void DeleteIfPresent(FileEntry entry) {
  const std::string name = FileName(entry);
  if (FileExists(name) != 0) rt::Kill(name);
}

}  // namespace

void StartupChecks() {
  SharedStateBlock& s = SharedState;
  AllocateFormArrays();
  // The defaults of the form library follow from the adapter and the command line; element 31
  // holds the monitor code.
  const int16_t adapters = DetectAdapters();
  forms::ResetFormConfig(adapters, rt::Command());
  const int16_t monitor = s.FormConfig(forms::CfgMonitorType);
  if (monitor == forms::MonitorCodeFor(kAdapterHercules) && HerculesDriverPresent() == 0) {
    RefuseHerculesWithoutDriver();
  }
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
