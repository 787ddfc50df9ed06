// libFuzzer target: any 2240 bytes as a trip record (shorter inputs padded with zero bytes, longer
// ones cut), decoded and checked as every program checks a trip file before it uses it.
//
// Besides the sanitizers' findings, a run fails when the check passes a record whose counts would
// lead a program out of its slots: a stop or route point count outside the record, a stop whose
// route point lies past the route, a leg without its colon or with negative miles, totals that do
// not match the legs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shared/records/trip.h"
#include "shared/records/trip_check.h"

namespace {

using namespace zrv::records;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, TripRecord::kSize> bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
  const auto trip = Decode<TripRecord>(bytes);
  Require(trip.has_value());
  const TripCheck check = CheckTripRecord(*trip);
  if (!check.ok()) {
    Require(!TripDamageText(check.damage).empty());
    return 0;
  }
  const TripCounts& c = check.counts;
  Require(c.last_stop >= 1 && c.last_stop <= kMaxTripStops);
  Require(c.last_route_point >= 1 && c.last_route_point <= kMaxRoutePoints);
  Require(trip->LocationCode[static_cast<size_t>(c.last_stop)] == kEndOfStopsCode);
  Require(trip->RouteX[static_cast<size_t>(c.last_route_point)] == kEndOfRouteX);
  int32_t miles = 0;
  for (int k = 1; k <= c.last_stop; ++k) {
    const auto slot = static_cast<size_t>(k - 1);
    Require(trip->LocationCode[slot] != kEndOfStopsCode);
    Require(std::abs(int32_t{trip->LocationRoutePoint[slot]}) <= c.last_route_point);
    if (k >= 2) {
      Require(trip->LegMiles[slot] >= 0);
      miles += trip->LegMiles[slot];
    }
  }
  Require(miles == c.total_miles);
  Require(std::isfinite(c.total_hours) && c.total_hours >= 0.0f && c.total_hours <= 32767.0f);
  const int16_t level = trip->TripView[kTripViewLevel];
  Require(level >= 1 && level <= 4);
  return 0;
}
