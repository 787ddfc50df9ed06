#include "map/mapprint.h"

#include <string>

#include "map/layers.h"
#include "map/mapstate.h"
#include "map/status.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/lprint.h"
#include "platform/runtime/sound.h"
#include "shared/handover.h"
#include "shared/shared_state.h"
#include "support/printdump.h"

namespace zrv::map {

namespace {

constexpr char kEscape = 27;

bool g_given_up = false;

// The beep, the printer error message and a key; true unless the key is Esc.
bool PrintErrorWantsRetry() {
  rt::Beep();
  StatusText(Map.ErrorPrefix + " Printer error.  Ready printer, then press any key to continue." +
                 std::string(9, ' '),
             kErrorColour);
  const std::string key = rt::WaitKey();
  ClearStatusLine(kErrorColour);
  return !(key.size() == 1 && key[0] == kEscape);
}

rt::ErrorAction MapPrintErrorHandler(int number) {
  if (!rt::IsPrinterError(number)) return rt::ErrorAction::kReport;
  if (PrintErrorWantsRetry()) return rt::ErrorAction::kResume;
  g_given_up = true;
  return rt::ErrorAction::kResumeNext;
}

// The map of the level's stored window, in the colours PrintPending chooses.
void RedrawLevelWindow(int16_t level) {
  const SharedStateBlock& s = SharedState;
  RedrawMap(s.ZoomWindowX1(level), s.ZoomWindowY1(level), s.ZoomWindowX2(level),
            s.ZoomWindowY2(level), level);
}

}  // namespace

void PrintButton() {
  SharedStateBlock& s = SharedState;
  const int16_t level = s.ZoomLevel;
  s.PrintPending = 1;
  RedrawLevelWindow(level);
  if (level == 1) {
    // The national picture has no printer colours: the vector layers stand in for it.
    DrawStateAbbreviations();
    rt::WindowScreen(kNationalExtent.x1, kNationalExtent.y1, kNationalExtent.x2,
                     kNationalExtent.y2);
    rt::View(kMapViewX1, kMapViewY1, kMapViewX2, kMapViewY2);
    rt::Line(kNationalExtent.x1, kNationalExtent.y1, kNationalExtent.x2, kNationalExtent.y2, 0,
             rt::BoxKind::kBox);
  } else {
    rt::Line(s.ZoomWindowX1(level), s.ZoomWindowY1(level), s.ZoomWindowX2(level),
             s.ZoomWindowY2(level), 0, rt::BoxKind::kBox);
  }
  g_given_up = false;
  rt::OnError(&MapPrintErrorHandler);
  rt::Lprint("");
  const bool laser = s.OptionFlags.size() >= 3 && s.OptionFlags[2] == 'L';
  // A printer that stops taking the dump is reported as a fault of the line is, not passed over
  // as a print: a key sends the dump again, Esc gives it up.
  while (!g_given_up) {
    int16_t printer = 0x101;  // the first port, inverted
    if (laser)
      PrintScreenDump("075", printer, 0, 1, 1, 1);
    else
      PrintScreenDump("", printer, 0, 0, 0, 1);
    if (printer != -1 || !PrintErrorWantsRetry()) break;
  }
  rt::OffError();
  s.PrintPending = 0;
  RedrawLevelWindow(level);
  if (level == 1) DrawStateAbbreviations();
}

}  // namespace zrv::map
