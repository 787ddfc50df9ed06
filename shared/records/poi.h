// PoiRecord: one point of interest of a city, ZRV33.DTC, ZRV33.DTW and ZRV33.DTE, 197 bytes,
// records numbered from 1; a city's points lie one after the other in one file.
//
//   offset  size  type   field             meaning
//   0       4     text   PoiCityCode       code of the city the point belongs to
//   4       4     -      unused_after_code not read
//   8       21    text   PoiName           name shown in the list
//   29      4     -      unused_after_name not read
//   33      2     int16  PoiX              x on the city map (0..600)
//   35      2     int16  PoiY              y on the city map, growing upwards
//   37      80    text   PoiText1          first description line
//   117     80    text   PoiText2          second description line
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

// PoiText1 beginning with these four blanks means the point has no first line.
inline constexpr std::string_view kNoFirstLinePrefix = "    ";

struct PoiRecord {
  static constexpr size_t kSize = 197;

  std::string PoiCityCode;  // 4
  std::array<uint8_t, 4> unused_after_code{};
  std::string PoiName;  // 21
  std::array<uint8_t, 4> unused_after_name{};
  int16_t PoiX = 0;
  int16_t PoiY = 0;
  std::string PoiText1;  // 80
  std::string PoiText2;  // 80

  friend bool operator==(const PoiRecord&, const PoiRecord&) = default;
};

std::array<uint8_t, PoiRecord::kSize> Encode(const PoiRecord& record);
template <>
std::optional<PoiRecord> Decode<PoiRecord>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
