// HelpLine: one line of the help file ZRV30.HLP, 60 bytes, records numbered from 1.
//
//   offset  size  type  field  meaning
//   0       60    text  text   one line of help text, shown unchanged (code page 437)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shared/records/codec.h"

namespace zrv::records {

struct HelpLine {
  static constexpr size_t kSize = 60;

  std::string text;  // 60

  friend bool operator==(const HelpLine&, const HelpLine&) = default;
};

std::array<uint8_t, HelpLine::kSize> Encode(const HelpLine& record);
template <>
std::optional<HelpLine> Decode<HelpLine>(std::span<const uint8_t> bytes);

}  // namespace zrv::records
