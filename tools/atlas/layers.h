// The five vector layers of the map, built from the geometry sources.
//
//   ZRV31.XYC outlines  the national outline (mainland first), the islands, every interstate
//                       border and the foreign shores: every colour-10 line the fills stop at
//   ZRV32.XYC lines     the rivers
//   ZRV33.XYC areas     the lakes other than the Great Lakes, each at most 100 points with up to
//                       5 seeds; an island comes before its lake, unfilled, so the lake's fill
//                       stops at its shore
//   ZRV34.XYC time zones the three boundary lines, each with y rising strictly, spanning the map
//   ZRV35.XYC seeds     paint seeds for the seas, the Great Lakes and the land of Canada and
//                       Mexico
//
// Seeds are placed on a raster of the outlines: every region that is not United States land
// gets seeds about 250 units apart, each at least 12 units from any line, so a seed pixel lies
// inside its region at any position of a level-2 window (5 units to the pixel) and every
// level-3 view of the region holds one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/layers.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/geo.h"
#include "tools/atlas/sources.h"

namespace zrv::atlas {

// The map's colours; the foreign land's is the paint seeds' own.
inline constexpr int16_t kLandColour = map::kLandColour;
inline constexpr int16_t kWaterColour = map::kWaterColour;
inline constexpr int16_t kForeignColour = 7;
inline constexpr int16_t kLineColour = map::kLineColour;

// What a world point is, as far as the fills go.
enum class Ground : uint8_t { kWall, kLand, kWater, kLake, kForeign };

class GroundMap {
 public:
  GroundMap() = default;
  Ground At(Point p) const;
  // Cells are 2 world units over kNationalExtent.
  static constexpr double kCell = 2.0;
  int width = 0, height = 0;
  std::vector<Ground> cells;
};

struct LayerReport {
  std::vector<std::string> notes;  // fixes made to the sources
  int lakes = 0, islands = 0, unfilled_lakes = 0;
  int water_seeds = 0, foreign_seeds = 0;
  int outline_pieces = 0, river_pieces = 0;
};

// A location the time-zone lines must put in its own zone.
struct ZonedPoint {
  IntPoint at;
  int zone = 0;  // 1..4
  std::string name;
};

// Builds outlines, lines, areas and seeds into `atlas` and the ground map the seeds came from.
std::string BuildLayers(const Sources& sources, Atlas& atlas, GroundMap& ground,
                        LayerReport& report);

// Builds the time-zone lines so that every point falls in its own zone's band, bending a line
// around the points the simplified boundaries put on the wrong side.
std::string BuildTimeZones(const Sources& sources, const std::vector<ZonedPoint>& points,
                           Atlas& atlas, LayerReport& report);

// The band of a point under three boundary lines, found by the map's own rule: 1 west of line
// 1, ..., 4 east of line 3. `time_zones` is ZRV34.XYC's records.
inline int TimeZoneBand(const std::vector<records::MapPointRecord>& time_zones, IntPoint p) {
  return map::TimeZoneBand(time_zones, p.x, p.y);
}

// The polygons of ZRV33.XYC as the area layer's grammar reads them.
struct AreaPolygon {
  std::vector<IntPoint> points;
  std::vector<IntPoint> seeds;  // as stored (an unfilled polygon has the seed (0,0))
  int16_t fill_colour = 0;
  int16_t line_style = 0;
  bool Filled() const;
};
// Empty and `error` set when the records break the grammar.
std::vector<AreaPolygon> ReadAreas(const std::vector<records::MapPointRecord>& areas,
                                   std::string& error);
std::vector<records::MapPointRecord> WriteAreas(const std::vector<AreaPolygon>& polygons);

// The polylines of an outline, line or time-zone layer (markers dropped).
std::vector<std::vector<IntPoint>> ReadPolylines(const std::vector<records::MapPointRecord>& layer);

}  // namespace zrv::atlas
