// The one projection every map file shares, and the small geometry the compiler works with.
//
// World coordinates are integer units at 3 to the mile, x growing eastwards and y southwards
// (downwards on the screen). The projection is an equal-area conic on a sphere of the Earth's
// mean radius, with standard parallels 28.9 N and 49.9 N and central meridian 102.5 W; the
// point (102.5 W, 39.5 N) lies at world (-1063, 483). Those values place the 48 fixed state
// abbreviation cells of the national picture inside their states (the narrowest, Vermont and
// West Virginia, still hold more than half of their cells) while keeping the scale error below
// 1.7 % everywhere between 24.5 N and 49.5 N, so straight world distances divided by 3 stay
// within 2 % of great-circle miles across the country.
#pragma once

#include <cstdint>
#include <vector>

#include "map/layers.h"

namespace zrv::atlas {

inline constexpr double kUnitsPerMile = 3.0;
inline constexpr double kEarthRadiusMiles = 3958.8;

struct LonLat {
  double lon = 0;
  double lat = 0;
};

// A world point before rounding.
struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A world point as the files store it.
struct IntPoint {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct Rect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // x1 <= x2, y1 <= y2
  bool Contains(Point p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
};

// The part of the world the national picture shows in its viewport (11,76)-(629,441): the
// map's own.
inline constexpr Rect kNationalExtent{map::kNationalExtent.x1, map::kNationalExtent.y1,
                                      map::kNationalExtent.x2, map::kNationalExtent.y2};
// Where the compiler keeps every point it writes: inside the extent and inside the windows
// the recentring leaves possible.
inline constexpr Rect kKeepInside{-4950, -2150, 4655, 3475};
// The level-1 click window, which the map also redraws level 1 in.
inline constexpr Rect kLevelOneWindow{map::kLevelOneWindow.x1, map::kLevelOneWindow.y1,
                                      map::kLevelOneWindow.x2, map::kLevelOneWindow.y2};

Point Project(LonLat p);
double GreatCircleMiles(LonLat a, LonLat b);

// Rounded to the nearest unit; (0,0) means "no point" to the programs, so it becomes (1,0).
IntPoint ToInt(Point p);
Point ToPoint(IntPoint p);

double Distance(Point a, Point b);
double Distance(IntPoint a, IntPoint b);
// Distance from p to the segment a-b.
double SegmentDistance(Point p, Point a, Point b);
double PolylineLength(const std::vector<Point>& line);

// Douglas-Peucker: the points of `line` that keep it within `tolerance` units; both ends kept.
std::vector<Point> Simplify(const std::vector<Point>& line, double tolerance);

// Even-odd test against a closed ring (first point repeated last, or not).
bool InsideRing(const std::vector<Point>& ring, Point p);

// The pieces of a polyline that lie inside `box`, cut exactly at its edges.
std::vector<std::vector<Point>> ClipPolyline(const std::vector<Point>& line, const Rect& box);

}  // namespace zrv::atlas
