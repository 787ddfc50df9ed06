#include "platform/runtime/graphics.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace zrv::rt {

void WindowScreen(float x1, float y1, float x2, float y2) {
  machine::GraphicsState& g = machine::M().runtime.graphics;
  g.window_set = 1;
  g.window_x1 = std::min(x1, x2);
  g.window_x2 = std::max(x1, x2);
  g.window_y1 = std::min(y1, y2);
  g.window_y2 = std::max(y1, y2);
}

void View(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  machine::GraphicsState& g = machine::M().runtime.graphics;
  g.view_set = 1;
  g.view_x1 = std::min(x1, x2);
  g.view_x2 = std::max(x1, x2);
  g.view_y1 = std::min(y1, y2);
  g.view_y2 = std::max(y1, y2);
}

}  // namespace zrv::rt
