#include "startup/startup.h"

#include <array>
#include <cstdio>
#include <string>

#include "forms/formcfg.h"
#include "platform/dos/dos.h"
#include "platform/keyboard/keyboard.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "shared/next_action.h"
#include "shared/records/settings.h"
#include "shared/shared_state.h"
#include "startup/screens.h"
#include "support/filelayer.h"
#include "support/mouse.h"
#include "support/video.h"

namespace zrv::startup {

namespace {

constexpr int kSettingsEntry = 44;          // ZRV32.DTA
constexpr int kWorkingTripEntry = 7;        // TRIP!!!!.TRP
constexpr int kWorkingItineraryEntry = 30;  // TRIP!!!!.TRI
constexpr int16_t kSettingsFile = 1;

std::string Trimmed(const Text& entry) {
  std::string name = entry;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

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
  rt::End(rt::kStatusRefused, "the resident Hercules graphics driver is not loaded");
}

// What the settings screen can save: the two option letters, the printer letter of a shipped
// file or of a save, and a speed percentage the speed field accepts.
constexpr int16_t kLowestSpeedPercent = 25;
constexpr int16_t kHighestSpeedPercent = 150;

bool Plausible(const records::SettingsRecord& r) {
  auto option = [](char c) { return c == records::kOptionOn || c == records::kOptionOff; };
  return r.SpeedPercent >= kLowestSpeedPercent && r.SpeedPercent <= kHighestSpeedPercent &&
         option(r.LabelOption) && option(r.HighwayOption) &&
         (r.PrinterKind == records::kLaserPrinter || r.PrinterKind == records::kSavedPrinterKind);
}

// Reads the settings record into OptionFlags and SpeedFactor. A missing, short or damaged file
// (letters the screen never writes, a speed the map would divide driving times by wrongly)
// gives the settings the system ships with; the next save of the settings screen writes it.
void LoadSettings() {
  records::SettingsRecord settings{kDefaultSpeedPercent, records::kOptionOn, records::kOptionOn,
                                   records::kSavedPrinterKind};
  const std::string name = Trimmed(SharedState.FileNameTable(kSettingsEntry));
  if (FileExists(name) != 0) {
    rt::Open(name, rt::FileMode::kRandom, kSettingsFile,
             static_cast<int16_t>(records::SettingsRecord::kSize));
    if (rt::Lof(kSettingsFile) >= static_cast<int32_t>(records::SettingsRecord::kSize)) {
      std::array<uint8_t, records::SettingsRecord::kSize> bytes{};
      rt::GetRecord(kSettingsFile, 1, bytes);
      const auto read = records::Decode<records::SettingsRecord>(bytes);
      if (read && Plausible(*read)) settings = *read;
    }
    rt::Close(kSettingsFile);
  }
  SharedState.OptionFlags = {settings.LabelOption, settings.HighwayOption, settings.PrinterKind};
  SharedState.SpeedFactor = static_cast<float>(settings.SpeedPercent) / 100.0f;
}

int g_delete_error = 0;

rt::ErrorAction NoteDeleteError(int number) {
  g_delete_error = number;
  return rt::ErrorAction::kResumeNext;
}

}  // namespace

// A working file left from the last trip that cannot be deleted stays; the map starts a fresh
// trip over it as it would over none.
void DeleteIfPresent(int entry) {
  const std::string name = Trimmed(SharedState.FileNameTable(entry));
  if (FileExists(name) == 0) return;
  g_delete_error = 0;
  rt::OnError(&NoteDeleteError);
  rt::Kill(name);
  rt::OffError();
  if (g_delete_error != 0) {
    std::string path = dos::HostPath(name);
    if (path.empty()) path = name;
    std::fprintf(stderr, "%s: the working file %s cannot be deleted (%s); it stays\n",
                 rt::CurrentProgram().c_str(), path.c_str(), rt::ErrorText(g_delete_error));
  }
}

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
    rt::End(rt::kStatusRefused, "Monitor is not capable of 16 color VGA graphics");
  }
  rt::Screen(12);
  MouseReset(present);
  rt::Palette(6, rt::PaletteColour(0, 0, 42));
  LoadSettings();
  DeleteIfPresent(kWorkingTripEntry);
  DeleteIfPresent(kWorkingItineraryEntry);
  if (s.NextAction == kLauncherToStartup) TitleScreen();
  if (s.NextAction == kMapToExitScreen || s.NextAction == kSaveAndLeaveToExit) ExitScreen();
}

}  // namespace zrv::startup
