// Placing location names and highway numbers so that none overlaps another or a marker.
//
// Windows of one zoom level always have the same size (the zoom box and the recentring keep
// it), so a level has one fixed scale and collisions can be worked out once, in the level's
// pixels: a world point (x, y) sits at pixel (x * sx, y * sy) up to the window's rounding.
//
// A name label's cell row starts at the location's pixel row + 16 * LabelOffsetY and its first
// column at byte column px \ 8 + LabelOffsetX + 3 of the viewport pixel px. Relative to the marker
// centre on the screen (viewport left edge 11) the text's left edge therefore lies between
// 8 * LabelOffsetX - 2 and 8 * LabelOffsetX + 5 pixels, depending on the window's position; the
// placer reserves that whole range, and one pixel more all round for rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "map/markers.h"
#include "tools/atlas/geo.h"

namespace zrv::atlas {

// Pixels per world unit of the windows of zoom levels 2 and 3 (3123 x 1847 and 1259 x 755
// units in the 618 x 365 pixel span of the viewport).
struct LevelScale {
  double sx = 0;
  double sy = 0;
};
LevelScale ScaleOfLevel(int level);

// Marker radius in world units at a level (the larger one at level 3, for cities): the map's.
inline constexpr int kMarkerRadiusLevel2 = map::kMarkerRadiusLevel2;
inline constexpr int kCityMarkerRadiusLevel3 = map::kCityMarkerRadiusLevel3;
inline constexpr int kMarkerRadiusLevel3 = map::kMarkerRadiusLevel3;

struct LabelOffset {
  int16_t x = 0;  // text columns
  float y = 0;    // text rows
  friend bool operator==(const LabelOffset&, const LabelOffset&) = default;
};

// A label box in the level's pixels.
struct PixelBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Overlaps(const PixelBox& o) const {
    return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2;
  }
};

class LabelPlacer {
 public:
  explicit LabelPlacer(int level);

  PixelBox MarkerBox(IntPoint at, int radius_units) const;
  PixelBox NameBox(IntPoint at, int length, LabelOffset offset) const;
  // The box of a highway number label drawn at level 3 for the label point `at`.
  PixelBox HighwayNumberBox(IntPoint at, int length) const;

  bool Free(const PixelBox& box) const;
  void Add(const PixelBox& box);

  // The first of the candidate positions around the marker where a name of `length`
  // characters hits nothing placed so far nor the location's own marker box, or nothing.
  std::optional<LabelOffset> FindNamePlace(IntPoint at, int length, const PixelBox& own) const;

 private:
  static constexpr double kCell = 64;
  void ForCells(const PixelBox& box, auto&& visit) const;

  LevelScale scale_;
  std::vector<PixelBox> boxes_;
  std::unordered_map<int64_t, std::vector<size_t>> grid_;
};

}  // namespace zrv::atlas
