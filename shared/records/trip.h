// TripRecord: a whole trip, record 1 of a trip file (TRIP!!!!.TRP, NAME.TRP), 2240 bytes.
// Arrays hold slot k (1-based, as the trip's stops and route points are counted) at [k - 1];
// TripView is indexed by its element number directly.
//
//   offset  size  type          field               meaning
//   0       204   51 x text 4   LocationCode        stop codes: a MapCityCode or a stored user
//                                                   point ("*UC" / "*HC" and a time-zone digit
//                                                   1..4); "****" follows the last stop
//   204     102   51 x int16    LocationRoutePoint  route point slot of each stop; negative when
//                                                   stored at zoom level 2 or a level-2 place
//   306     102   51 x int16    LegMiles            miles of the leg ending at stop k; [0] = 0
//   408     255   51 x text 5   LegTime             driving time of the leg ending at stop k:
//                                                   hours, ":", two-digit minutes; [0] holds
//                                                   no leg
//   663     765   51 x text 15  LegHighways         highways of the leg ("I-35," items)
//   1428    400   200 x int16   RouteX              world x of route points; 9999 follows the
//                                                   last point
//   1828    400   200 x int16   RouteY              world y of the same points
//   2228    12    6 x int16     TripView            [0] unused; [1..4] map window x1, y1, x2,
//                                                   y2 at the save; [5] its zoom level
//
// Slots after the "****" and after the 9999 are not part of the trip; their bytes are kept as
// they are, like every other byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shared/records/codec.h"

namespace zrv::records {

// Route codes that are not database locations. The stops "*UC*" and "*HC*" are stored with
// their fourth character replaced by the time-zone digit; "*IP*" and "*HI*" are never stored.
inline constexpr std::string_view kUserCityCode = "*UC*";             // user point off highways
inline constexpr std::string_view kUserHighwayCode = "*HC*";          // user point on a highway
inline constexpr std::string_view kIntermediatePointCode = "*IP*";    // point off the highways
inline constexpr std::string_view kIntermediateHighwayCode = "*HI*";  // point on a highway
inline constexpr std::string_view kUserCityPrefix = "*UC";
inline constexpr std::string_view kUserHighwayPrefix = "*HC";
inline constexpr std::string_view kEndOfStopsCode = "****";
inline constexpr std::string_view kNoLocationCode = "    ";

inline constexpr int16_t kEndOfRouteX = 9999;
// A stored trip holds at most 50 stops (the 51st slot then takes "****") and 199 route
// points (the 200th slot then takes 9999).
inline constexpr int kMaxTripStops = 50;
inline constexpr int kMaxRoutePoints = 199;

// Element numbers of TripView.
inline constexpr size_t kTripViewX1 = 1;
inline constexpr size_t kTripViewY1 = 2;
inline constexpr size_t kTripViewX2 = 3;
inline constexpr size_t kTripViewY2 = 4;
inline constexpr size_t kTripViewLevel = 5;

struct TripRecord {
  static constexpr size_t kSize = 2240;
  static constexpr size_t kStopSlots = 51;
  static constexpr size_t kRouteSlots = 200;

  std::array<std::string, kStopSlots> LocationCode;  // 4 each
  std::array<int16_t, kStopSlots> LocationRoutePoint{};
  std::array<int16_t, kStopSlots> LegMiles{};
  std::array<std::string, kStopSlots> LegTime;      // 5 each
  std::array<std::string, kStopSlots> LegHighways;  // 15 each
  std::array<int16_t, kRouteSlots> RouteX{};
  std::array<int16_t, kRouteSlots> RouteY{};
  std::array<int16_t, 6> TripView{};

  friend bool operator==(const TripRecord&, const TripRecord&) = default;
};

std::array<uint8_t, TripRecord::kSize> Encode(const TripRecord& record);
template <>
std::optional<TripRecord> Decode<TripRecord>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
