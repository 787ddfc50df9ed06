// What every record type R of this folder offers:
//
//   R::kSize                  its length in bytes (the record length of its random file)
//   Encode(const R&)          -> std::array<uint8_t, R::kSize>
//   Decode<R>(bytes)          -> std::optional<R>, empty unless bytes.size() == R::kSize
//
// The codecs only convert bytes: they accept any byte image of the right size and give back
// exactly those bytes when it is encoded again. What the values mean, and which of them a
// program accepts, is the program's business.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zrv::records {

// Specialised once per record type, in the record's own header.
template <typename Record>
std::optional<Record> Decode(std::span<const uint8_t> bytes);

}  // namespace zrv::records
