/*
 * Projects longitude and latitude onto a flat map with an Albers equal-area conic and supplies the
 * plane geometry used on the result: distances, line simplification, point-in-ring tests and
 * clipping to a box. Degrees enter through Project, whose output is in map units, while
 * great-circle miles are taken straight from the degrees. The functions keep no state between
 * calls apart from the projection constants, which are computed once.
 */
#include "tools/atlas/geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zrv::atlas {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kParallel1 = 28.9;
constexpr double kParallel2 = 49.9;
constexpr double kCentralMeridian = -102.5;
constexpr double kCentreLatitude = 39.5;
constexpr Point kCentreAt{-1063, 483};

struct Conic {
  double n, c, rho0;
};

// Built on the first call and shared afterwards, so a change to the parallels or the centre moves
// all projected points together.
const Conic& TheConic() {
  static const Conic conic = [] {
    Conic k{};
    k.n = (std::sin(kParallel1 * kDegree) + std::sin(kParallel2 * kDegree)) / 2;
    k.c = std::cos(kParallel1 * kDegree) * std::cos(kParallel1 * kDegree) +
          2 * k.n * std::sin(kParallel1 * kDegree);
    k.rho0 =
        kEarthRadiusMiles * std::sqrt(k.c - 2 * k.n * std::sin(kCentreLatitude * kDegree)) / k.n;
    return k;
  }();
  return conic;
}

// Douglas-Peucker step: marks the point farthest from the chord first-last and recurses on both
// halves. The caller must already have marked the two ends. The split point lies strictly between
// them, so the ranges shrink and the recursion ends.
void SimplifyRange(const std::vector<Point>& line, size_t first, size_t last, double tolerance,
                   std::vector<bool>& keep) {
  if (last <= first + 1) return;
  double worst = -1;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const double d = SegmentDistance(line[i], line[first], line[last]);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  // A point exactly at the tolerance is dropped.
  if (worst <= tolerance) return;
  keep[at] = true;
  SimplifyRange(line, first, at, tolerance, keep);
  SimplifyRange(line, at, last, tolerance, keep);
}

}  // namespace

// The centre, longitude -102.5 and latitude 39.5, gives theta 0 and rho equal to rho0, so it lands
// on (-1063, 483). Y grows southward, because rho grows as latitude falls. Longitude is not
// wrapped: 181 and -179 give different points.
Point Project(LonLat p) {
  const Conic& k = TheConic();
  const double rho = kEarthRadiusMiles * std::sqrt(k.c - 2 * k.n * std::sin(p.lat * kDegree)) / k.n;
  const double theta = k.n * (p.lon - kCentralMeridian) * kDegree;
  return Point{kUnitsPerMile * rho * std::sin(theta) + kCentreAt.x,
               kUnitsPerMile * (rho * std::cos(theta) - k.rho0) + kCentreAt.y};
}

double GreatCircleMiles(LonLat a, LonLat b) {
  const double p1 = a.lat * kDegree, p2 = b.lat * kDegree;
  const double dp = p2 - p1, dl = (b.lon - a.lon) * kDegree;
  const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                   std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  // Rounding can push the root just above 1 for opposite points, where asin would return NaN.
  return 2 * kEarthRadiusMiles * std::asin(std::min(1.0, std::sqrt(h)));
}

// Rounds halves away from zero and never returns (0, 0): (0.4, -0.3) becomes (1, 0). Rounded
// coordinates must fit in 16 bits.
IntPoint ToInt(Point p) {
  IntPoint q{static_cast<int16_t>(std::lround(p.x)), static_cast<int16_t>(std::lround(p.y))};
  if (q.x == 0 && q.y == 0) q.x = 1;
  return q;
}

Point ToPoint(IntPoint p) {
  return Point{static_cast<double>(p.x), static_cast<double>(p.y)};
}

double Distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}
double Distance(IntPoint a, IntPoint b) {
  return Distance(ToPoint(a), ToPoint(b));
}

double SegmentDistance(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  // A segment of zero length takes t = 0, which gives the distance to a. Clamping t measures from
  // the nearer end when p lies beyond it: for (0, 0)-(10, 0), the point (13, 4) has t = 1.3, cut
  // to 1, and distance 5.
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * vx - p.x, a.y + t * vy - p.y);
}

double PolylineLength(const std::vector<Point>& line) {
  double total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += Distance(line[i - 1], line[i]);
  return total;
}

std::vector<Point> Simplify(const std::vector<Point>& line, double tolerance) {
  // Also keeps empty input away from front() and size() - 1 below.
  if (line.size() <= 2) return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  SimplifyRange(line, 0, line.size() - 1, tolerance, keep);
  std::vector<Point> out;
  for (size_t i = 0; i < line.size(); ++i)
    if (keep[i]) out.push_back(line[i]);
  return out;
}

// Even-odd rule: counts the edges crossed by a ray going right from p. The ring may be given open,
// since j starts at the last point and closes it.
bool InsideRing(const std::vector<Point>& ring, Point p) {
  bool inside = false;
  const size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point a = ring[i], b = ring[j];
    // The uneven comparison counts a vertex shared by two edges once when the ring passes through
    // its height, and skips horizontal edges, so the division below never has a zero divisor.
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) inside = !inside;
    }
  }
  return inside;
}

// Returns the parts inside the box in line order, starting a new piece whenever the line
// re-enters. A line of fewer than two points yields nothing.
std::vector<std::vector<Point>> ClipPolyline(const std::vector<Point>& line, const Rect& box) {
  std::vector<std::vector<Point>> pieces;
  std::vector<Point> current;
  auto flush = [&] {
    if (current.size() >= 2) pieces.push_back(current);
    current.clear();
  };
  for (size_t i = 1; i < line.size(); ++i) {
    const Point a = line[i - 1], b = line[i];
    // Liang-Barsky: the part of a-b inside the box, as parameters t0..t1.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x1, box.x2 - a.x, a.y - box.y1, box.y2 - a.y};
    bool visible = true;
    for (int k = 0; k < 4 && visible; ++k) {
      // The segment runs parallel to this side, so it is either wholly beyond it or not limited by
      // it.
      if (p[k] == 0) {
        if (q[k] < 0) visible = false;
      } else {
        const double t = q[k] / p[k];
        // Negative p means the segment is heading in across this side, which raises t0; positive
        // means heading out, which lowers t1. With x from 0 to 10, a segment from (-5, 5) to (15,
        // 5) gets t0 = 0.25 and t1 = 0.75, hence (0, 5) to (10, 5).
        if (p[k] < 0) {
          t0 = std::max(t0, t);
        } else {
          t1 = std::min(t1, t);
        }
        if (t0 > t1) visible = false;
      }
    }
    if (!visible) {
      flush();
      continue;
    }
    const Point from{a.x + t0 * dx, a.y + t0 * dy};
    const Point to{a.x + t1 * dx, a.y + t1 * dy};
    if (current.empty() || t0 > 0) {
      flush();
      current.push_back(from);
    }
    current.push_back(to);
    // The segment left the box before its end, so the next visible one must start a new piece.
    if (t1 < 1) flush();
  }
  flush();
  return pieces;
}

}  // namespace zrv::atlas
