// Zoom and pan: the window arithmetic, the zoom box the user places with the magnifier cursor,
// zooming out level by level, and recentring the window on a clicked point with the four-arrow
// cursor.
#pragma once

#include <cstdint>

#include "map/flow.h"

namespace zrv::map {

// The larger (the first when equal) and the smaller (the first when equal).
int16_t MapMaxInt(int16_t a, int16_t b);
int16_t MapMinInt(int16_t a, int16_t b);

// A world window, top-left and bottom-right.
struct ZoomRect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const ZoomRect&, const ZoomRect&) = default;
};

// The window a zoom box with its top-left pixel at (bx, by) and the size of the level entered
// covers in the current window (MapWindowX1 .. MapWindowHeight).
ZoomRect ZoomBoxWindow(int16_t bx, int16_t by, int16_t box_width, int16_t box_height);

// Where the box goes for a click at (x, y): centred on it, kept inside the viewport.
void PlaceZoomBox(int16_t x, int16_t y, int16_t width, int16_t height, int16_t& bx, int16_t& by);

// The window of size w x h centred on (px, py), kept inside -4950..4655 and -2150..3500.
ZoomRect RecentredWindow(int16_t px, int16_t py, int16_t w, int16_t h);

// Zoom in to the next level: the box, the new window, the redraw.
void ZoomIn();
// Lets the user place the zoom box from (box_x, box_y); new_x, new_y receive the chosen box's
// top-left pixel.
void ZoomBoxSelect(int16_t centre_x, int16_t centre_y, int16_t& new_x, int16_t& new_y,
                   int16_t& box_x, int16_t& box_y);
// What follows the zoom box's choice of its top-left pixel (bx, by) for the level entered: the
// new window stored for the level, set, and drawn.
void ApplyZoomBox(int16_t bx, int16_t by);
// The previous level with its stored window; to level 1 a restart of the set-up.
Flow ZoomOut();
// A window of the same size centred on a clicked point, then the redraw.
void RecentreMap();

}  // namespace zrv::map
