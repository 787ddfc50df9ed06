// SettingsRecord: the settings, record 1 of ZRV32.DTA, 5 bytes.
//
//   offset  size  type   field          meaning
//   0       2     int16  SpeedPercent   percentage of the highway speeds used for driving
//                                       times (the speed factor is this / 100)
//   2       1     text   LabelOption    "Y": state abbreviations on the national map
//   3       1     text   HighwayOption  "Y": highways on the national map
//   4       1     text   PrinterKind    "L": laser printer; any other letter: the other kind
//
// The three letters, in this order, are the programs' option flags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "shared/records/codec.h"

namespace zrv::records {

inline constexpr char kOptionOn = 'Y';
inline constexpr char kOptionOff = 'N';
inline constexpr char kLaserPrinter = 'L';
// The printer letter the settings screen always saves.
inline constexpr char kSavedPrinterKind = 'D';

struct SettingsRecord {
  static constexpr size_t kSize = 5;

  int16_t SpeedPercent = 0;
  char LabelOption = ' ';
  char HighwayOption = ' ';
  char PrinterKind = ' ';

  friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

std::array<uint8_t, SettingsRecord::kSize> Encode(const SettingsRecord& record);
template <>
std::optional<SettingsRecord> Decode<SettingsRecord>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
