#include "forms/frmfile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <vector>

#include "forms/nocalc.h"
#include "support/filelayer.h"

namespace zrv::forms {

namespace {

// Field record offsets.
constexpr std::size_t kOffDataStart = 0;
constexpr std::size_t kOffFieldTop = 2;
constexpr std::size_t kOffFieldLeft = 4;
constexpr std::size_t kOffFieldRight = 6;
constexpr std::size_t kOffDataLength = 8;
constexpr std::size_t kOffFieldType = 10;
constexpr std::size_t kOffToggleChars = 12;
constexpr std::size_t kOffUnused = 16;
constexpr std::size_t kOffPageStep = 20;
constexpr std::size_t kOffLineStep = 22;
constexpr std::size_t kOffFieldName = 24;
constexpr std::size_t kOffDecimals = 32;
constexpr std::size_t kOffThumbPos = 34;
constexpr std::size_t kOffProtected = 36;
constexpr std::size_t kOffFieldBottom = 38;
constexpr std::size_t kOffLowLimit = 40;
constexpr std::size_t kOffHighLimit = 48;
constexpr std::size_t kOffCurrencySymbol = 56;
constexpr std::size_t kOffColorOrValue = 64;
static_assert(kOffColorOrValue + 2 == kFieldRecordBytes);

// Lines of the text sections are read through a buffer this long; a longer line ends its
// section.
constexpr std::size_t kLineBufferChars = 400;
// Records are read in pieces of whole records that a 16-bit read count can carry.
constexpr int kRecordsPerRead = 32767 / static_cast<int>(kFieldRecordBytes);

constexpr char kHelpMarker = 'H';

void PutWord(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}
int16_t GetWord(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}
void PutDouble(uint8_t* p, double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
double GetDouble(const uint8_t* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= uint64_t{p[i]} << (8 * i);
  return std::bit_cast<double>(u);
}

bool HasElement(const FieldArray& fields, int i) {
  return fields.allocated() && i >= fields.Lower() && i <= fields.Upper();
}

// Reads records first .. first + count - 1 straight over the array's elements: a record the file
// ends inside keeps its bytes from behind the end, as a read into the array's memory would.
void ReadRecords(int16_t handle, FieldArray& fields, int first, int count) {
  std::vector<uint8_t> bytes;
  for (int done = 0; done < count;) {
    const int n = std::min(count - done, kRecordsPerRead);
    bytes.resize(static_cast<std::size_t>(n) * kFieldRecordBytes);
    for (int k = 0; k < n; ++k) {
      EncodeFieldRecord(
          fields(first + done + k),
          std::span<uint8_t, kFieldRecordBytes>(
              bytes.data() + static_cast<std::size_t>(k) * kFieldRecordBytes, kFieldRecordBytes));
    }
    FileReadFar(handle, bytes, static_cast<int16_t>(bytes.size()));
    for (int k = 0; k < n; ++k) {
      fields(first + done + k) = DecodeFieldRecord(std::span<const uint8_t, kFieldRecordBytes>(
          bytes.data() + static_cast<std::size_t>(k) * kFieldRecordBytes, kFieldRecordBytes));
    }
    if (FileErrorFlag() != 0) return;
    done += n;
  }
}

// One text section: a line per field into column `column` of the fields' rows that the text
// array holds, up to the first failed read.
void ReadSection(int16_t handle, int column, int first, int count, FieldArray& fields,
                 FormTextArray& texts, std::string& line_buffer) {
  const bool has_column = texts.allocated() && column >= texts.Lower(2) && column <= texts.Upper(2);
  for (int k = first + 1; k <= first + count; ++k) {
    Text line = FileReadLine(handle, line_buffer);
    const bool failed = FileErrorFlag() != 0;
    if (!failed && column == kFormulaText && !line.empty()) FormulaHook(line, fields);
    if (has_column && k >= texts.Lower(1) && k <= texts.Upper(1)) texts(k, column) = line;
    if (failed) return;
  }
}

}  // namespace

void EncodeFieldRecord(const FieldRecord& r, std::span<uint8_t, kFieldRecordBytes> bytes) {
  uint8_t* p = bytes.data();
  PutWord(p + kOffDataStart, r.DataStart);
  PutWord(p + kOffFieldTop, r.FieldTop);
  PutWord(p + kOffFieldLeft, r.FieldLeft);
  PutWord(p + kOffFieldRight, r.FieldRight);
  PutWord(p + kOffDataLength, r.DataLength);
  PutWord(p + kOffFieldType, r.FieldType);
  PutWord(p + kOffToggleChars, r.ToggleChars[0]);
  PutWord(p + kOffToggleChars + 2, r.ToggleChars[1]);
  std::copy(r.Unused.begin(), r.Unused.end(), p + kOffUnused);
  PutWord(p + kOffPageStep, r.PageStep);
  PutWord(p + kOffLineStep, r.LineStep);
  std::copy(r.FieldName.begin(), r.FieldName.end(), p + kOffFieldName);
  PutWord(p + kOffDecimals, r.Decimals);
  PutWord(p + kOffThumbPos, r.ThumbPos);
  PutWord(p + kOffProtected, r.Protected);
  PutWord(p + kOffFieldBottom, r.FieldBottom);
  PutDouble(p + kOffLowLimit, r.LowLimit);
  PutDouble(p + kOffHighLimit, r.HighLimit);
  std::copy(r.CurrencySymbol.begin(), r.CurrencySymbol.end(), p + kOffCurrencySymbol);
  PutWord(p + kOffColorOrValue, r.ColorOrValue);
}

FieldRecord DecodeFieldRecord(std::span<const uint8_t, kFieldRecordBytes> bytes) {
  const uint8_t* p = bytes.data();
  FieldRecord r;
  r.DataStart = GetWord(p + kOffDataStart);
  r.FieldTop = GetWord(p + kOffFieldTop);
  r.FieldLeft = GetWord(p + kOffFieldLeft);
  r.FieldRight = GetWord(p + kOffFieldRight);
  r.DataLength = GetWord(p + kOffDataLength);
  r.FieldType = GetWord(p + kOffFieldType);
  r.ToggleChars = {GetWord(p + kOffToggleChars), GetWord(p + kOffToggleChars + 2)};
  std::copy(p + kOffUnused, p + kOffUnused + 4, r.Unused.begin());
  r.PageStep = GetWord(p + kOffPageStep);
  r.LineStep = GetWord(p + kOffLineStep);
  std::copy(p + kOffFieldName, p + kOffFieldName + 8, r.FieldName.begin());
  r.Decimals = GetWord(p + kOffDecimals);
  r.ThumbPos = GetWord(p + kOffThumbPos);
  r.Protected = GetWord(p + kOffProtected);
  r.FieldBottom = GetWord(p + kOffFieldBottom);
  r.LowLimit = GetDouble(p + kOffLowLimit);
  r.HighLimit = GetDouble(p + kOffHighLimit);
  std::copy(p + kOffCurrencySymbol, p + kOffCurrencySymbol + 8, r.CurrencySymbol.begin());
  r.ColorOrValue = GetWord(p + kOffColorOrValue);
  return r;
}

int16_t EffectiveType(const FieldRecord& record) {
  return record.FieldType == kCalculatedField ? record.FieldBottom : record.FieldType;
}

std::string FormFileName(const std::string& name) {
  return name.find('.') != std::string::npos ? name : name + ".Frm";
}

int16_t FormFieldCount(const std::string& name) {
  int16_t handle = -1;
  FileOpenRW(FormFileName(name), handle);
  if (FileErrorFlag() != 0) return 0;
  int16_t count = 0;
  FileReadNear(handle, count, 2);
  FileClose(handle);
  return count;
}

void LoadForm(const std::string& name, int16_t first, FieldArray& fields, FormTextArray& texts) {
  int16_t handle = -1;
  FileOpenRW(FormFileName(name), handle);
  if (FileErrorFlag() != 0) return;
  if (!HasElement(fields, first)) {
    // Nowhere to put the form: the file is left unread.
    FileClose(handle);
    FileSetError(0);
    return;
  }

  int16_t n = 0;
  FileReadNear(handle, n, 2);
  FileSeek(handle, 0);
  // Only the records the array has room for are read, whatever the file claims.
  const int count = std::clamp<int>(n, 0, fields.Upper() - first);
  ReadRecords(handle, fields, first, count + 1);

  std::string marker(1, ' ');
  std::string line_buffer(kLineBufferChars, ' ');
  FileReadString(handle, marker);
  while (FileErrorFlag() == 0) {
    const int column = marker[0] == kHelpMarker ? kHelpText : kFormulaText;
    // A failed line ends its section only; the next marker read tells whether the file goes on
    // (a line too long for the buffer leaves the file behind its first 400 bytes).
    ReadSection(handle, column, first, count, fields, texts, line_buffer);
    FileReadString(handle, marker);
  }
  FileClose(handle);

  // Data positions: the first field goes on behind the last field of the form before it.
  int32_t next = 1;
  if (first > 0 && HasElement(fields, first - 1)) {
    next = int32_t{fields(first - 1).DataStart} + fields(first - 1).DataLength;
  }
  for (int k = first + 1; k <= first + count; ++k) {
    FieldRecord& field = fields(k);
    field.DataStart = static_cast<int16_t>(next);
    next = int32_t{field.DataStart} + field.DataLength;
  }
  if (HasElement(fields, 0)) fields(0).RecordLength() = static_cast<int16_t>(next - 1);
  FileSetError(0);
}

int16_t LastFieldIndex(const FieldArray& fields) {
  if (!HasElement(fields, 0)) return 0;
  const int upper = fields.Upper();
  int header = 0;
  for (;;) {
    const int last = std::min(header + std::max<int>(fields(header).FieldCount(), 0), upper);
    if (upper > last + 1 && fields(last + 1).FieldCount() != 0) {
      header = last + 1;
      continue;
    }
    return static_cast<int16_t>(last);
  }
}

int16_t FindFieldByName(const std::string& name, const FieldArray& fields) {
  if (!HasElement(fields, 0)) return 0;
  std::array<char, 8> key;
  key.fill(' ');
  for (std::size_t i = 0; i < key.size() && i < name.size(); ++i) {
    key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  const int last = std::min<int>(fields(0).FieldCount(), fields.Upper());
  for (int i = 1; i <= last; ++i) {
    if (fields(i).FieldName == key) return static_cast<int16_t>(i);
  }
  return 0;
}

}  // namespace zrv::forms
