#include "shared/records/highway.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

namespace segment {
constexpr Field kReservedHead{0, 8};
constexpr Field kSegmentMiles{8, 2};
constexpr Field kReservedMid{10, 5};
constexpr Field kSegmentSpeed{15, 2};
constexpr Field kSegmentX{17, 50};
constexpr Field kSegmentY{67, 50};
constexpr Field kLabelX{117, 8};
constexpr Field kLabelY{125, 8};
constexpr Field kSegmentName{133, 16};
constexpr Field kReservedTail{149, 8};
static_assert(detail::Tiles({kReservedHead, kSegmentMiles, kReservedMid, kSegmentSpeed, kSegmentX,
                             kSegmentY, kLabelX, kLabelY, kSegmentName, kReservedTail},
                            HighwaySegmentRecord::kSize));
}  // namespace segment

namespace link {
constexpr Field kLinkFromCode{0, 4};
constexpr Field kLinkToCode{4, 4};
constexpr Field kLinkSegments{8, 20};
static_assert(detail::Tiles({kLinkFromCode, kLinkToCode, kLinkSegments}, HighwayLinkRecord::kSize));
}  // namespace link

template <typename Io, typename Record>
void TransferSegment(Io& io, Record& r) {
  Transfer<segment::kReservedHead>(io, r.reserved_head);
  Transfer<segment::kSegmentMiles>(io, r.SegmentMiles);
  Transfer<segment::kReservedMid>(io, r.reserved_mid);
  Transfer<segment::kSegmentSpeed>(io, r.SegmentSpeed);
  Transfer<segment::kSegmentX>(io, r.SegmentX);
  Transfer<segment::kSegmentY>(io, r.SegmentY);
  Transfer<segment::kLabelX>(io, r.LabelX);
  Transfer<segment::kLabelY>(io, r.LabelY);
  Transfer<segment::kSegmentName>(io, r.SegmentName);
  Transfer<segment::kReservedTail>(io, r.reserved_tail);
}

template <typename Io, typename Record>
void TransferLink(Io& io, Record& r) {
  Transfer<link::kLinkFromCode>(io, r.LinkFromCode);
  Transfer<link::kLinkToCode>(io, r.LinkToCode);
  Transfer<link::kLinkSegments>(io, r.LinkSegments);
}

}  // namespace

std::array<uint8_t, HighwaySegmentRecord::kSize> Encode(const HighwaySegmentRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferSegment(io, r); });
}

template <>
std::optional<HighwaySegmentRecord> Decode<HighwaySegmentRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<HighwaySegmentRecord>(
      bytes, [](auto& io, auto& r) { TransferSegment(io, r); });
}

std::array<uint8_t, HighwayLinkRecord::kSize> Encode(const HighwayLinkRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferLink(io, r); });
}

template <>
std::optional<HighwayLinkRecord> Decode<HighwayLinkRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<HighwayLinkRecord>(bytes,
                                                 [](auto& io, auto& r) { TransferLink(io, r); });
}

}  // namespace zrv::records
