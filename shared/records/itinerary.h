// ItineraryRecord: a whole itinerary, record 1 of an itinerary file (TRIP!!!!.TRI, NAME.TRI),
// 9114 bytes. Seven arrays of 147 elements, one whole array after the other; row r (1..147)
// is element [r - 1] of each. Leg L has rows 3L - 2 (departure), 3L - 1 (travel), 3L (arrival).
//
//   offset  size  type            field          meaning
//   0       441   147 x text 3    RowCode        "DEP", three blanks (travel row) or "ARR"
//   441     2940  147 x text 20   RowText        location, or the travel row's leg summary
//   3381    588   147 x single    RowClock       clock time in decimal hours; -1 = no time
//   3969    588   147 x single    RowStop        hours stopped or delayed, or -1, -2, -3
//   4557    294   147 x int16     RowExpense     expenses in whole currency units
//   4851    3675  147 x text 25   RowNotes       free notes (departure rows: the highways)
//   8526    588   147 x single    RowDriveHours  driving hours of the leg (travel rows)
//
// A record that was never filled is all zero bytes. Its texts decode as zero bytes of full
// width (they show as blanks) and encode back as zero bytes: only a text shorter than its
// field is padded with blanks. A default-constructed record therefore encodes with blank
// texts; start from Decode of a zero image to get the never-filled record.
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

inline constexpr std::string_view kDepartureRowCode = "DEP";
inline constexpr std::string_view kTravelRowCode = "   ";
inline constexpr std::string_view kArrivalRowCode = "ARR";

// RowClock of a travel row.
inline constexpr float kNoClockTime = -1.0f;
// RowStop marks; a value below 0 never counts as time.
inline constexpr float kNoStop = -1.0f;            // empty field (and every departure row)
inline constexpr float kOvernightPending = -2.0f;  // "stop" typed, not yet applied
inline constexpr float kOvernightApplied = -3.0f;  // next departure time is the user's own

struct ItineraryRecord {
  static constexpr size_t kSize = 9114;
  static constexpr size_t kRows = 147;  // 49 legs of three rows

  std::array<std::string, kRows> RowCode;  // 3 each
  std::array<std::string, kRows> RowText;  // 20 each
  std::array<float, kRows> RowClock{};
  std::array<float, kRows> RowStop{};
  std::array<int16_t, kRows> RowExpense{};
  std::array<std::string, kRows> RowNotes;  // 25 each
  std::array<float, kRows> RowDriveHours{};

  friend bool operator==(const ItineraryRecord&, const ItineraryRecord&) = default;
};

std::array<uint8_t, ItineraryRecord::kSize> Encode(const ItineraryRecord& record);
template <>
std::optional<ItineraryRecord> Decode<ItineraryRecord>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
