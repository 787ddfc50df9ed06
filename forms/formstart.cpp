#include "forms/formstart.h"

#include "forms/formcfg.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "shared/shared_state.h"
#include "support/gwmsgbox.h"
#include "support/video.h"

namespace zrv::forms {

namespace {

// The message box reads the settings in force at each call: a program changes the cell height
// after the start.
MessageBoxSettings FormConfigMessageBoxSettings() {
  const auto& cfg = SharedState.FormConfig;
  if (!cfg.allocated()) return {};
  return {cfg(CfgCellHeight), cfg(CfgBoxColor), cfg(CfgSaveSegment), cfg(CfgShadowColor)};
}

}  // namespace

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
  ResetChoiceLists();
}

void RefuseHerculesWithoutDriver() {
  rt::Cls();
  rt::Print("Please load the resident Hercules graphics driver before running this program.");
  rt::Print("Press any key to end.", rt::LineEnd::kStay);
  rt::WaitKey();
  rt::End(rt::kStatusRefused, "the resident Hercules graphics driver is not loaded");
}

int16_t StartFormLibrary() {
  AllocateFormArrays();
  const int16_t adapters = DetectAdapters();
  ResetFormConfig(adapters, rt::Command());
  SetMessageBoxSettingsSource(&FormConfigMessageBoxSettings);
  const int16_t monitor = SharedState.FormConfig(CfgMonitorType);
  // A VGA that also answers as a Hercules card is a VGA: only a card found as Hercules alone
  // needs the driver.
  if (monitor == MonitorCodeFor(kAdapterHercules) && HerculesDriverPresent() == 0) {
    RefuseHerculesWithoutDriver();
  }
  return monitor;
}

}  // namespace zrv::forms
