#include "shared/records/poi.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

constexpr Field kPoiCityCode{0, 4};
constexpr Field kUnusedAfterCode{4, 4};
constexpr Field kPoiName{8, 21};
constexpr Field kUnusedAfterName{29, 4};
constexpr Field kPoiX{33, 2};
constexpr Field kPoiY{35, 2};
constexpr Field kPoiText1{37, 80};
constexpr Field kPoiText2{117, 80};
static_assert(detail::Tiles({kPoiCityCode, kUnusedAfterCode, kPoiName, kUnusedAfterName, kPoiX,
                             kPoiY, kPoiText1, kPoiText2},
                            PoiRecord::kSize));

template <typename Io, typename Record>
void TransferFields(Io& io, Record& r) {
  Transfer<kPoiCityCode>(io, r.PoiCityCode);
  Transfer<kUnusedAfterCode>(io, r.unused_after_code);
  Transfer<kPoiName>(io, r.PoiName);
  Transfer<kUnusedAfterName>(io, r.unused_after_name);
  Transfer<kPoiX>(io, r.PoiX);
  Transfer<kPoiY>(io, r.PoiY);
  Transfer<kPoiText1>(io, r.PoiText1);
  Transfer<kPoiText2>(io, r.PoiText2);
}

}  // namespace

std::array<uint8_t, PoiRecord::kSize> Encode(const PoiRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferFields(io, r); });
}

template <>
std::optional<PoiRecord> Decode<PoiRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<PoiRecord>(bytes, [](auto& io, auto& r) { TransferFields(io, r); });
}

}  // namespace zrv::records
