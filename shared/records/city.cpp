#include "shared/records/city.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

constexpr Field kCityKey{0, 4};
constexpr Field kCityName{4, 20};
constexpr Field kUnused{24, 12};
constexpr Field kCityState{36, 2};
constexpr Field kCityPopulation{38, 9};
constexpr Field kMetroPopulation{47, 11};
constexpr Field kCityElevation{58, 9};
constexpr Field kMonthClimate{67, 72};
constexpr Field kCityMapX{139, 2000};
constexpr Field kCityMapY{2139, 2000};
static_assert(detail::Tiles({kCityKey, kCityName, kUnused, kCityState, kCityPopulation,
                             kMetroPopulation, kCityElevation, kMonthClimate, kCityMapX, kCityMapY},
                            CityRecord::kSize));
static_assert(kMonthClimate.size == 12 * kMonthClimateGroupWidth);

template <typename Io, typename Record>
void TransferFields(Io& io, Record& r) {
  Transfer<kCityKey>(io, r.CityKey);
  Transfer<kCityName>(io, r.CityName);
  Transfer<kUnused>(io, r.unused);
  Transfer<kCityState>(io, r.CityState);
  Transfer<kCityPopulation>(io, r.CityPopulation);
  Transfer<kMetroPopulation>(io, r.MetroPopulation);
  Transfer<kCityElevation>(io, r.CityElevation);
  Transfer<kMonthClimate>(io, r.MonthClimate);
  Transfer<kCityMapX>(io, r.CityMapX);
  Transfer<kCityMapY>(io, r.CityMapY);
}

}  // namespace

std::array<uint8_t, CityRecord::kSize> Encode(const CityRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferFields(io, r); });
}

template <>
std::optional<CityRecord> Decode<CityRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<CityRecord>(bytes, [](auto& io, auto& r) { TransferFields(io, r); });
}

}  // namespace zrv::records
