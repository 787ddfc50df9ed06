// Records of the highway files.
//
// HighwaySegmentRecord: one stretch of one highway between two junctions, ZRV33.DBF,
// 157 bytes, records numbered from 1.
//
//   offset  size  type          field          meaning
//   0       8     -             reserved_head  not read
//   8       2     int16         SegmentMiles   length in miles
//   10      5     -             reserved_mid   not read
//   15      2     int16         SegmentSpeed   miles per hour for city-to-city legs
//   17      50    25 x int16    SegmentX       world x of points 1..25 ([k - 1] = point k);
//                                              9999 ends the list early
//   67      50    25 x int16    SegmentY       world y of the same points
//   117     8     4 x int16     LabelX         world x of up to four number labels; 9999
//                                              ends the list, (0,0) = no label there
//   125     8     4 x int16     LabelY         world y of the labels
//   133     16    4 x text 4    SegmentName    one highway name per label position: number
//                                              and type letter, blank padded ("35I ",
//                                              "101U"); [0] is the segment's own highway
//   149     8     -             reserved_tail  not read
//
// HighwayLinkRecord: one highway connection between two locations, ZRV31.IDX (zoom level 2
// and the national map) and ZRV32.IDX (zoom levels 3 and 4), 28 bytes.
//
//   offset  size  type          field          meaning
//   0       4     text          LinkFromCode   MapCityCode at the start of the link
//   4       4     text          LinkToCode     MapCityCode at the end
//   8       20    10 x int16    LinkSegments   segment record numbers from start to end;
//                                              negative = traversed last point first;
//                                              0 ends the list
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shared/records/codec.h"

namespace zrv::records {

// Ends SegmentX and LabelX before their last slot.
inline constexpr int16_t kEndOfPointsX = 9999;
// Ends LinkSegments before its last slot.
inline constexpr int16_t kEndOfSegments = 0;
// The type letter (last non-blank character of SegmentName[0]) of an interstate.
inline constexpr char kInterstateLetter = 'I';
// The points of one link's segments together, junction points counted twice, never exceed this.
inline constexpr int kMaxLinkPoints = 200;

struct HighwaySegmentRecord {
  static constexpr size_t kSize = 157;
  static constexpr size_t kPoints = 25;
  static constexpr size_t kLabels = 4;

  std::array<uint8_t, 8> reserved_head{};
  int16_t SegmentMiles = 0;
  std::array<uint8_t, 5> reserved_mid{};
  int16_t SegmentSpeed = 0;
  std::array<int16_t, kPoints> SegmentX{};
  std::array<int16_t, kPoints> SegmentY{};
  std::array<int16_t, kLabels> LabelX{};
  std::array<int16_t, kLabels> LabelY{};
  std::array<std::string, kLabels> SegmentName;  // 4 each
  std::array<uint8_t, 8> reserved_tail{};

  friend bool operator==(const HighwaySegmentRecord&, const HighwaySegmentRecord&) = default;
};

struct HighwayLinkRecord {
  static constexpr size_t kSize = 28;
  static constexpr size_t kSegments = 10;

  std::string LinkFromCode;  // 4
  std::string LinkToCode;    // 4
  std::array<int16_t, kSegments> LinkSegments{};

  friend bool operator==(const HighwayLinkRecord&, const HighwayLinkRecord&) = default;
};

std::array<uint8_t, HighwaySegmentRecord::kSize> Encode(const HighwaySegmentRecord& record);
template <>
std::optional<HighwaySegmentRecord> Decode<HighwaySegmentRecord>(std::span<const uint8_t> bytes);

std::array<uint8_t, HighwayLinkRecord::kSize> Encode(const HighwayLinkRecord& record);
template <>
std::optional<HighwayLinkRecord> Decode<HighwayLinkRecord>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
