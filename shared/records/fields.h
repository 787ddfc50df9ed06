// Field access for the record codecs of this folder (included by their .cpp files only).
//
// A codec names each field once as a Field{offset, size} constant, checks with Tiles() that the
// fields cover the record without gap or overlap, and lists its fields once in a template that
// runs over a Reader (decode) or a Writer (encode). Transfer<F> checks at compile time that the
// field's width suits the member it fills, so a wrong width or element count does not build.
//
// All numbers are little-endian: int16 two's complement, single the IEEE 754 bit pattern (kept
// bit for bit, so any four bytes come back unchanged). Texts are code page 437 bytes copied
// as they stand: decoding gives exactly the field's width; encoding pads with blanks or cuts
// at the width.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

namespace zrv::records::detail {

struct Field {
  size_t offset;
  size_t size;
};

// True when the fields, in the order given, start at 0, follow each other without gap or
// overlap and end exactly at record_size.
constexpr bool Tiles(std::initializer_list<Field> fields, size_t record_size) {
  size_t next = 0;
  for (const Field& field : fields) {
    if (field.offset != next || field.size == 0) return false;
    next += field.size;
  }
  return next == record_size;
}

struct Reader {
  std::span<const uint8_t> bytes;
};

struct Writer {
  std::span<uint8_t> bytes;
};

inline uint16_t LoadU16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void StoreU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFFu);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline uint32_t LoadU32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

inline void StoreU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline int16_t LoadInt16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int16_t>(LoadU16(bytes, offset));
}

inline void StoreInt16(std::span<uint8_t> bytes, size_t offset, int16_t value) {
  StoreU16(bytes, offset, static_cast<uint16_t>(value));
}

inline float LoadSingle(std::span<const uint8_t> bytes, size_t offset) {
  return std::bit_cast<float>(LoadU32(bytes, offset));
}

inline void StoreSingle(std::span<uint8_t> bytes, size_t offset, float value) {
  StoreU32(bytes, offset, std::bit_cast<uint32_t>(value));
}

inline std::string LoadText(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

inline void StoreText(std::span<uint8_t> bytes, size_t offset, size_t width,
                      const std::string& text) {
  for (size_t i = 0; i < width; ++i) {
    bytes[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
  }
}

// int16
template <Field F>
void Transfer(Reader& in, int16_t& value) {
  static_assert(F.size == 2);
  value = LoadInt16(in.bytes, F.offset);
}
template <Field F>
void Transfer(Writer& out, const int16_t& value) {
  static_assert(F.size == 2);
  StoreInt16(out.bytes, F.offset, value);
}

// int16 array
template <Field F, size_t N>
void Transfer(Reader& in, std::array<int16_t, N>& values) {
  static_assert(F.size == 2 * N);
  for (size_t i = 0; i < N; ++i) values[i] = LoadInt16(in.bytes, F.offset + 2 * i);
}
template <Field F, size_t N>
void Transfer(Writer& out, const std::array<int16_t, N>& values) {
  static_assert(F.size == 2 * N);
  for (size_t i = 0; i < N; ++i) StoreInt16(out.bytes, F.offset + 2 * i, values[i]);
}

// single array
template <Field F, size_t N>
void Transfer(Reader& in, std::array<float, N>& values) {
  static_assert(F.size == 4 * N);
  for (size_t i = 0; i < N; ++i) values[i] = LoadSingle(in.bytes, F.offset + 4 * i);
}
template <Field F, size_t N>
void Transfer(Writer& out, const std::array<float, N>& values) {
  static_assert(F.size == 4 * N);
  for (size_t i = 0; i < N; ++i) StoreSingle(out.bytes, F.offset + 4 * i, values[i]);
}

// one character
template <Field F>
void Transfer(Reader& in, char& value) {
  static_assert(F.size == 1);
  value = static_cast<char>(in.bytes[F.offset]);
}
template <Field F>
void Transfer(Writer& out, const char& value) {
  static_assert(F.size == 1);
  out.bytes[F.offset] = static_cast<uint8_t>(value);
}

// text of the field's width
template <Field F>
void Transfer(Reader& in, std::string& text) {
  text = LoadText(in.bytes, F.offset, F.size);
}
template <Field F>
void Transfer(Writer& out, const std::string& text) {
  StoreText(out.bytes, F.offset, F.size, text);
}

// N texts of equal width, one after the other
template <Field F, size_t N>
void Transfer(Reader& in, std::array<std::string, N>& texts) {
  static_assert(F.size % N == 0);
  constexpr size_t kWidth = F.size / N;
  for (size_t i = 0; i < N; ++i) texts[i] = LoadText(in.bytes, F.offset + kWidth * i, kWidth);
}
template <Field F, size_t N>
void Transfer(Writer& out, const std::array<std::string, N>& texts) {
  static_assert(F.size % N == 0);
  constexpr size_t kWidth = F.size / N;
  for (size_t i = 0; i < N; ++i) StoreText(out.bytes, F.offset + kWidth * i, kWidth, texts[i]);
}

// bytes nobody reads, kept as they are
template <Field F, size_t N>
void Transfer(Reader& in, std::array<uint8_t, N>& raw) {
  static_assert(F.size == N);
  for (size_t i = 0; i < N; ++i) raw[i] = in.bytes[F.offset + i];
}
template <Field F, size_t N>
void Transfer(Writer& out, const std::array<uint8_t, N>& raw) {
  static_assert(F.size == N);
  for (size_t i = 0; i < N; ++i) out.bytes[F.offset + i] = raw[i];
}

// The bodies every codec shares; transfer_fields(io, record) lists the record's fields.
template <typename Record, typename Fn>
std::array<uint8_t, Record::kSize> EncodeFields(const Record& record, Fn transfer_fields) {
  std::array<uint8_t, Record::kSize> bytes{};
  Writer out{bytes};
  transfer_fields(out, record);
  return bytes;
}

template <typename Record, typename Fn>
std::optional<Record> DecodeFields(std::span<const uint8_t> bytes, Fn transfer_fields) {
  if (bytes.size() != Record::kSize) return std::nullopt;
  Record record;
  Reader in{bytes};
  transfer_fields(in, record);
  return record;
}

}  // namespace zrv::records::detail
