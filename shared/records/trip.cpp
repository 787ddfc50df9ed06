#include "shared/records/trip.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

constexpr Field kLocationCode{0, 204};
constexpr Field kLocationRoutePoint{204, 102};
constexpr Field kLegMiles{306, 102};
constexpr Field kLegTime{408, 255};
constexpr Field kLegHighways{663, 765};
constexpr Field kRouteX{1428, 400};
constexpr Field kRouteY{1828, 400};
constexpr Field kTripView{2228, 12};
static_assert(detail::Tiles({kLocationCode, kLocationRoutePoint, kLegMiles, kLegTime, kLegHighways,
                             kRouteX, kRouteY, kTripView},
                            TripRecord::kSize));
// The text widths follow from the field sizes and the slot count.
static_assert(kLocationCode.size / TripRecord::kStopSlots == 4);
static_assert(kLegTime.size / TripRecord::kStopSlots == 5);
static_assert(kLegHighways.size / TripRecord::kStopSlots == 15);

template <typename Io, typename Record>
void TransferFields(Io& io, Record& r) {
  Transfer<kLocationCode>(io, r.LocationCode);
  Transfer<kLocationRoutePoint>(io, r.LocationRoutePoint);
  Transfer<kLegMiles>(io, r.LegMiles);
  Transfer<kLegTime>(io, r.LegTime);
  Transfer<kLegHighways>(io, r.LegHighways);
  Transfer<kRouteX>(io, r.RouteX);
  Transfer<kRouteY>(io, r.RouteY);
  Transfer<kTripView>(io, r.TripView);
}

}  // namespace

std::array<uint8_t, TripRecord::kSize> Encode(const TripRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferFields(io, r); });
}

template <>
std::optional<TripRecord> Decode<TripRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<TripRecord>(bytes, [](auto& io, auto& r) { TransferFields(io, r); });
}

}  // namespace zrv::records
