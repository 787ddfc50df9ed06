// The launcher's place in the trip menu benchmark: the shared values the map would have left
// (file names, form settings, zoom level 2 with its window), a cleared graphics screen, then
// the hand-over with BENCH_START_CODE.
#include "forms/formcfg.h"
#include "platform/runtime/graphics.h"
#include "shared/handover.h"
#include "shared/launcher.h"
#include "shared/shared_state.h"
#include "support/video.h"

namespace {

void Start() {
  zrv::SharedStateBlock& s = zrv::SharedState;
  zrv::CheckMouse();
  zrv::SetFileNames();
  s.ClickPollTicks = 5;
  s.ZoomLevel = 2;
  s.ZoomWindowX2(2) = 3120;
  s.ZoomWindowY2(2) = 1850;
  s.FormConfig.Dim(0, zrv::forms::kFormConfigLast);
  zrv::forms::ResetFormConfig(zrv::DetectAdapters(), "");
  zrv::forms::ResetChoiceLists();
  zrv::rt::Screen(12);
  zrv::HandOver(BENCH_START_CODE);
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV", &Start);
}
