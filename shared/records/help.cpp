#include "shared/records/help.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

constexpr Field kText{0, 60};
static_assert(detail::Tiles({kText}, HelpLine::kSize));

template <typename Io, typename Record>
void TransferFields(Io& io, Record& r) {
  Transfer<kText>(io, r.text);
}

}  // namespace

std::array<uint8_t, HelpLine::kSize> Encode(const HelpLine& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferFields(io, r); });
}

template <>
std::optional<HelpLine> Decode<HelpLine>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<HelpLine>(bytes, [](auto& io, auto& r) { TransferFields(io, r); });
}

}  // namespace zrv::records
