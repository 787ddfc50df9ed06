// The program's redraw of the viewport: the window's layers as the map library draws them, the
// route over them, and the mouse pointer hidden meanwhile.
#include "map/backup.h"
#include "map/layers.h"
#include "map/mapstate.h"
#include "support/mouse.h"

namespace zrv::map {

void RedrawMap(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t level) {
  MouseHide();
  DrawMapWindow(x1, y1, x2, y2, level);
  if (level != 1 && Map.LastButton != 9) DrawRoute();
  MouseSetPosition(320, 80);
  MouseShow();
}

}  // namespace zrv::map
