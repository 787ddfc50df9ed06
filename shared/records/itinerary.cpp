#include "shared/records/itinerary.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

constexpr Field kRowCode{0, 441};
constexpr Field kRowText{441, 2940};
constexpr Field kRowClock{3381, 588};
constexpr Field kRowStop{3969, 588};
constexpr Field kRowExpense{4557, 294};
constexpr Field kRowNotes{4851, 3675};
constexpr Field kRowDriveHours{8526, 588};
static_assert(detail::Tiles({kRowCode, kRowText, kRowClock, kRowStop, kRowExpense, kRowNotes,
                             kRowDriveHours},
                            ItineraryRecord::kSize));
static_assert(kRowCode.size / ItineraryRecord::kRows == 3);
static_assert(kRowText.size / ItineraryRecord::kRows == 20);
static_assert(kRowNotes.size / ItineraryRecord::kRows == 25);

template <typename Io, typename Record>
void TransferFields(Io& io, Record& r) {
  Transfer<kRowCode>(io, r.RowCode);
  Transfer<kRowText>(io, r.RowText);
  Transfer<kRowClock>(io, r.RowClock);
  Transfer<kRowStop>(io, r.RowStop);
  Transfer<kRowExpense>(io, r.RowExpense);
  Transfer<kRowNotes>(io, r.RowNotes);
  Transfer<kRowDriveHours>(io, r.RowDriveHours);
}

}  // namespace

std::array<uint8_t, ItineraryRecord::kSize> Encode(const ItineraryRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferFields(io, r); });
}

template <>
std::optional<ItineraryRecord> Decode<ItineraryRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<ItineraryRecord>(bytes,
                                               [](auto& io, auto& r) { TransferFields(io, r); });
}

}  // namespace zrv::records
