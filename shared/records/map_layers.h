// Records of the map's vector layer files.
//
// MapPointRecord, 6 bytes: ZRV31.XYC (outlines), ZRV32.XYC (lines), ZRV33.XYC (areas) and
// ZRV34.XYC (time-zone boundaries).
//
//   offset  size  type   field   meaning
//   0       2     int16  spare   not read
//   2       2     int16  x       world x, or one of the markers below
//   4       2     int16  y       world y, or a value the file's layout gives meaning to
//
// PaintSeedRecord, 8 bytes: ZRV35.XYC (paint seeds, no end marker: the file ends the list;
// a seed at (0,0) is skipped).
//
//   offset  size  type   field       meaning
//   0       2     int16  spare       not read
//   2       2     int16  x           seed world x
//   4       2     int16  y           seed world y
//   6       2     int16  fill_color  palette attribute the seed is flood-filled with
//
// How the layers use the markers:
//   outlines   first outline, 7777, then outlines separated by 8888, then 9999
//   lines      polylines separated by 8888, then 9999
//   areas      per polygon: up to 100 points; header (7777, seed count k, 7777 counting as 1);
//              k seeds (at most 5); style (fill colour, line style); one spare record;
//              9999 where a point is expected ends the file
//   time zones three boundary lines west to east within records 1 to 200, each ended by
//              8888; 9999 after the last
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "shared/records/codec.h"

namespace zrv::records {

// Markers in the x of a MapPointRecord.
inline constexpr int16_t kFirstOutlineEndX = 7777;  // outline layer: ends the first outline
inline constexpr int16_t kSeedHeaderX = 7777;       // area layer: the polygon's seed header
inline constexpr int16_t kPenUpX = 8888;            // ends a polyline, outline or boundary line
inline constexpr int16_t kLayerEndX = 9999;         // ends the file

// A seed header whose y is 7777 announces one seed.
inline constexpr int16_t kSeedCountOfOne = 7777;
inline constexpr int kMaxPolygonPoints = 100;
inline constexpr int kMaxPolygonSeeds = 5;

// Line styles in the y of an area's style record (a 16-bit dash pattern).
inline constexpr int16_t kSolidLineStyle = 0;
inline constexpr int16_t kUnfilledLineStyle = 0x1111;  // such a polygon is never filled

// The time-zone boundary lines lie within the first 200 records of ZRV34.XYC.
inline constexpr int kTimeZoneLineRecords = 200;

struct MapPointRecord {
  static constexpr size_t kSize = 6;
  int16_t spare = 0;
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const MapPointRecord&, const MapPointRecord&) = default;
};

struct PaintSeedRecord {
  static constexpr size_t kSize = 8;
  int16_t spare = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t fill_color = 0;
  friend bool operator==(const PaintSeedRecord&, const PaintSeedRecord&) = default;
};

std::array<uint8_t, MapPointRecord::kSize> Encode(const MapPointRecord& record);
template <>
std::optional<MapPointRecord> Decode<MapPointRecord>(std::span<const uint8_t> bytes);

std::array<uint8_t, PaintSeedRecord::kSize> Encode(const PaintSeedRecord& record);
template <>
std::optional<PaintSeedRecord> Decode<PaintSeedRecord>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
