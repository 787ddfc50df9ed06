#include "tools/citystart/citystart.h"

#include "forms/formstart.h"
#include "platform/runtime/graphics.h"
#include "shared/handover.h"
#include "shared/launcher.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"

namespace zrv::citystart {

void PrepareSharedState(const std::string& code, const std::string& options) {
  SharedStateBlock& s = SharedState;
  s.GlyphsUpper.Dim(0, 26, 0, 20);
  s.GlyphsLower.Dim(0, 26, 0, 20);
  s.GlyphsDigit.Dim(0, 10, 0, 20);
  CheckMouse();
  SetFileNames();
  LoadLabelGlyphs();
  s.ClickPollTicks = 5;
  s.ZoomLevel = 2;
  s.ZoomWindowX1(2) = -1000;
  s.ZoomWindowY1(2) = -500;
  s.ZoomWindowX2(2) = 2123;
  s.ZoomWindowY2(2) = 1347;
  s.OptionFlags = options;
  s.SelectedCityCode = code;
  s.SelectedCityName = "Picked city          ";
  forms::StartFormLibrary();
}

void PressCityButton() {
  // The map's palette and a map-like view: land with a lake, under the map's viewport.
  rt::Palette(6, rt::PaletteColour(0, 0, 42));
  rt::View(kMapViewX1, kMapViewY1, kMapViewX2, kMapViewY2);
  rt::Line(0, 0, kMapViewX2 - kMapViewX1, kMapViewY2 - kMapViewY1, 2, rt::BoxKind::kFilled);
  rt::Line(100, 100, 200, 160, 6, rt::BoxKind::kFilled);
  rt::ViewOff();
  SetMapWindowAndView();
  HandOver(kMapToCityMap);
}

}  // namespace zrv::citystart
