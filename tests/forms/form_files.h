// Hand-made form files for the form library's tests: records built field by field and laid out
// byte by byte as the loader reads them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/frmfile.h"

namespace zrv::forms::test {

inline std::string RecordBytes(const FieldRecord& record) {
  std::string out(kFieldRecordBytes, '\0');
  EncodeFieldRecord(record, std::span<uint8_t, kFieldRecordBytes>(
                                reinterpret_cast<uint8_t*>(out.data()), kFieldRecordBytes));
  return out;
}

inline FieldRecord Header(int16_t count, int16_t design_row = 0, int16_t design_column = 0) {
  FieldRecord h;
  h.FieldCount() = count;
  h.DesignRow() = design_row;
  h.DesignColumn() = design_column;
  h.DesignCellHeight() = 16;
  h.ScreenMode() = 8;
  return h;
}

inline FieldRecord TextField(const char* name, int16_t row, int16_t left, int16_t right) {
  FieldRecord f;
  f.FieldType = kTextField;
  f.FieldTop = row;
  f.FieldLeft = left;
  f.FieldRight = right;
  f.DataLength = static_cast<int16_t>(right - left + 1);
  f.FieldName.fill(' ');
  std::memcpy(f.FieldName.data(), name, std::min<std::size_t>(std::strlen(name), 8));
  f.CurrencySymbol.fill(' ');
  return f;
}

// Header, records and the text sections as they are given (markers and CR LF included).
inline std::string FormBytes(const FieldRecord& header, const std::vector<FieldRecord>& fields,
                             const std::string& sections = "") {
  std::string out = RecordBytes(header);
  for (const FieldRecord& f : fields) out += RecordBytes(f);
  return out + sections;
}

}  // namespace zrv::forms::test
