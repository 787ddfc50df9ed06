#include "shared/records/settings.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

constexpr Field kSpeedPercent{0, 2};
constexpr Field kLabelOption{2, 1};
constexpr Field kHighwayOption{3, 1};
constexpr Field kPrinterKind{4, 1};
static_assert(detail::Tiles({kSpeedPercent, kLabelOption, kHighwayOption, kPrinterKind},
                            SettingsRecord::kSize));

template <typename Io, typename Record>
void TransferFields(Io& io, Record& r) {
  Transfer<kSpeedPercent>(io, r.SpeedPercent);
  Transfer<kLabelOption>(io, r.LabelOption);
  Transfer<kHighwayOption>(io, r.HighwayOption);
  Transfer<kPrinterKind>(io, r.PrinterKind);
}

}  // namespace

std::array<uint8_t, SettingsRecord::kSize> Encode(const SettingsRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferFields(io, r); });
}

template <>
std::optional<SettingsRecord> Decode<SettingsRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<SettingsRecord>(bytes,
                                              [](auto& io, auto& r) { TransferFields(io, r); });
}

}  // namespace zrv::records
