#include "forms/fieldval.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/dates.h"
#include "support/numpic.h"
#include "support/strutil.h"

namespace zrv::forms {

namespace {

constexpr int16_t kBlankInt16 = -32767;
constexpr int32_t kBlankInt32 = -2147483647;
constexpr uint32_t kBlankSingleBits = 0xFF7FFFFD;
constexpr uint64_t kBlankDoubleBits = 0xFFEFFFFFFFFFFFE2;

constexpr const char* kPhoneTemplate = "(   )    -    ";
constexpr const char* kZipTemplate = "     -    ";
constexpr const char* kSsnTemplate = "   -  -    ";

// Where the digits of a telephone, zip or social security text lie (1-based start, count).
struct DigitRun {
  int start;
  int count;
};
constexpr DigitRun kPhoneDigits[] = {{2, 3}, {7, 3}, {11, 4}};
constexpr DigitRun kZipDigits[] = {{1, 5}, {7, 4}};
constexpr DigitRun kSsnDigits[] = {{1, 3}, {5, 2}, {8, 4}};

struct DigitLayout {
  const char* blank;
  std::span<const DigitRun> runs;
};
DigitLayout LayoutOf(int16_t type) {
  switch (type) {
    case kPhoneField:
      return {kPhoneTemplate, kPhoneDigits};
    case kZipField:
      return {kZipTemplate, kZipDigits};
    default:
      return {kSsnTemplate, kSsnDigits};
  }
}

bool HasField(const FieldArray& fields, int i) {
  return fields.allocated() && i >= fields.Lower() && i <= fields.Upper();
}
bool HasText(const FormTextArray& texts, int i) {
  return texts.allocated() && i >= texts.Lower(1) && i <= texts.Upper(1) && texts.Lower(2) <= 0 &&
         texts.Upper(2) >= 0;
}

// Writes bytes into the text from 1-based position `start` on, as far as the text reaches; the
// text keeps its length. Positions before the first character are passed over.
void WriteAt(Text& text, int start, std::string_view bytes) {
  for (std::size_t j = 0; j < bytes.size(); ++j) {
    const long at = long{start} - 1 + static_cast<long>(j);
    if (at < 0) continue;
    if (at >= static_cast<long>(text.size())) return;
    text[static_cast<std::size_t>(at)] = bytes[j];
  }
}

// `count` bytes of the text from 1-based position `start`; bytes outside it read as blanks,
// the fill of a fresh record.
std::string ReadAt(const Text& text, int start, int count) {
  std::string out(static_cast<std::size_t>(std::max(count, 0)), ' ');
  for (std::size_t j = 0; j < out.size(); ++j) {
    const long at = long{start} - 1 + static_cast<long>(j);
    if (at >= 0 && at < static_cast<long>(text.size())) out[j] = text[static_cast<std::size_t>(at)];
  }
  return out;
}

// The characters of the text that exist from 1-based position `start`, at most `count`.
std::string_view MidOf(const Text& text, int start, int count) {
  const auto from = static_cast<std::size_t>(std::max(start - 1, 0));
  if (from >= text.size()) return {};
  return std::string_view(text).substr(from, static_cast<std::size_t>(std::max(count, 0)));
}

template <typename Unsigned>
std::string LittleEndian(Unsigned u) {
  std::string out(sizeof(Unsigned), '\0');
  for (std::size_t k = 0; k < sizeof(Unsigned); ++k) {
    out[k] = static_cast<char>(static_cast<uint8_t>(u >> (8 * k)));
  }
  return out;
}
template <typename Unsigned>
Unsigned FromLittleEndian(const std::string& bytes) {
  Unsigned u = 0;
  for (std::size_t k = 0; k < sizeof(Unsigned); ++k) {
    u = static_cast<Unsigned>(u | (Unsigned{static_cast<uint8_t>(bytes[k])} << (8 * k)));
  }
  return u;
}

std::string Int16Bytes(int16_t v) {
  return LittleEndian(static_cast<uint16_t>(v));
}
std::string Int32Bytes(int32_t v) {
  return LittleEndian(static_cast<uint32_t>(v));
}
std::string SingleBytes(float v) {
  return LittleEndian(std::bit_cast<uint32_t>(v));
}
std::string DoubleBytes(double v) {
  return LittleEndian(std::bit_cast<uint64_t>(v));
}

std::string BlankValueBytes(int16_t type) {
  switch (type) {
    case kInt32Field:
      return Int32Bytes(kBlankInt32);
    case kSingleField:
      return LittleEndian(kBlankSingleBits);
    case kDoubleField:
    case kCurrencyField:
      return LittleEndian(kBlankDoubleBits);
    default:
      return Int16Bytes(kBlankInt16);
  }
}

bool IsNumericType(int16_t t) {
  return (t >= kInt16Field && t <= kCurrencyField) || t == kHBarField || t == kVBarField;
}

void UpperCase(Text& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

Text WithoutBlanks(std::string_view s) {
  Text out;
  for (const char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// The number at the start of the text as the text-to-number reading takes it: an optional
// sign, digits, a point, digits and an optional exponent (E or D, optional sign, digits); it
// stops at the first character that does not fit. Nothing readable is 0.
double ReadNumber(std::string_view s) {
  std::string normal;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
  bool any_digit = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    normal += s[i++];
    any_digit = true;
  }
  if (i < s.size() && s[i] == '.') {
    normal += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      normal += s[i++];
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    bool exponent_digit = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      exponent += s[j++];
      exponent_digit = true;
    }
    if (exponent_digit) normal += exponent;
  }
  return std::strtod(normal.c_str(), nullptr);
}

void PackBytes(FormTextArray& texts, const FieldRecord& field, std::string_view bytes) {
  WriteAt(texts(0, 0), field.DataStart, bytes);
}

void PackDigits(FormTextArray& texts, const FieldRecord& field, const Text& text, int16_t type) {
  std::string digits;
  for (const DigitRun& run : LayoutOf(type).runs) digits += MidOf(text, run.start, run.count);
  PackBytes(texts, field, digits);
}

void ValidateNumber(int16_t i, FormTextArray& texts, FieldRecord& field, int16_t t, int16_t& bad) {
  Text& text = texts(i, 0);
  if (IsBlank(text) != 0) {
    PackBytes(texts, field, BlankValueBytes(t));
    return;
  }
  double value = 0;
  if (field.FieldType == kHBarField || field.FieldType == kVBarField) {
    value = field.ColorOrValue;
  } else {
    int16_t error = 0;
    ParseNumber(text, error, value);
    if (error != 0) {
      bad = kFieldOutOfRange;
      return;
    }
  }
  if (value > field.HighLimit || value < field.LowLimit) {
    bad = kFieldOutOfRange;
    return;
  }
  // Limits wider than the type are not supported; a value its bytes cannot hold is refused
  // like one outside the limits.
  std::string bytes;
  switch (t) {
    case kInt32Field: {
      const double v = std::nearbyint(value);
      if (v < -2147483648.0 || v > 2147483647.0) {
        bad = kFieldOutOfRange;
        return;
      }
      bytes = Int32Bytes(static_cast<int32_t>(v));
      break;
    }
    case kSingleField:
      if (std::fabs(value) > FLT_MAX) {
        bad = kFieldOutOfRange;
        return;
      }
      bytes = SingleBytes(static_cast<float>(value));
      break;
    case kDoubleField:
    case kCurrencyField:
      bytes = DoubleBytes(value);
      break;
    default: {
      const double v = std::floor(value);
      if (v < -32768.0 || v > 32767.0) {
        bad = kFieldOutOfRange;
        return;
      }
      bytes = Int16Bytes(static_cast<int16_t>(v));
      break;
    }
  }
  FormatFieldNumber(value, field, text);
  PackBytes(texts, field, bytes);
}

void ValidateDate(int16_t i, FormTextArray& texts, FieldRecord& field, int16_t t, int16_t& bad) {
  Text& text = texts(i, 0);
  NormalizeDate(text);
  int16_t day = kBlankInt16;
  if (text != kBlankDate) {
    const Text shown = t == kDateMdyField ? text : SwapDayMonth(text);
    day = DateToDayNumber(shown);
    if (DayNumberToDate(day) != shown) bad = kFieldBadDate;
  }
  if (day > kBlankInt16 && (day > field.HighLimit || day < field.LowLimit)) {
    bad = kFieldOutOfRange;
  }
  if (bad == kFieldValid) PackBytes(texts, field, Int16Bytes(day));
}

}  // namespace

const char* VerdictMessage(int16_t bad) {
  return bad == kFieldOutOfRange ? "Value out of range!  " : "Invalid Date!  ";
}

void ValidateField(int16_t i, FormTextArray& texts, FieldArray& fields, int16_t& bad) {
  bad = kFieldValid;
  if (!HasField(fields, i) || !HasText(texts, i) || !HasText(texts, 0)) return;
  FieldRecord& field = fields(i);
  Text& text = texts(i, 0);
  const int16_t t = EffectiveType(field);
  if (IsNumericType(t)) return ValidateNumber(i, texts, field, t, bad);
  switch (t) {
    case kDateMdyField:
    case kDateDmyField:
      return ValidateDate(i, texts, field, t, bad);
    case kPhoneField:
    case kZipField:
    case kSsnField:
      return PackDigits(texts, field, text, t);
    case kNotesField:
    case kButtonField:
      return;
    case kWordsField:
      CapitalizeWords(text);
      return PackBytes(texts, field, text);
    case kUpperField:
      UpperCase(text);
      return PackBytes(texts, field, text);
    case kCheckBoxField:
      if (field.LowLimit != 0) PackBytes(texts, field, text);
      return;
    default:
      return PackBytes(texts, field, text);
  }
}

void UnpackFields(int16_t& first, int16_t& last, FormTextArray& texts, FieldArray& fields) {
  if (first < 1) first = 1;
  if (last == 0) last = LastFieldIndex(fields);
  if (!HasText(texts, 0)) return;
  const Text& buffer = texts(0, 0);
  for (int i = first; i <= last && HasField(fields, i) && HasText(texts, i); ++i) {
    FieldRecord& field = fields(i);
    if (field.FieldType == kHeaderType) continue;
    Text& text = texts(i, 0);
    int width = field.FieldRight - field.FieldLeft + 1;
    if (field.FieldType == kHBarField || field.FieldType == kVBarField) width = 6;
    if (field.FieldType == kScrollTextField) width = field.DataLength;
    width = std::max(width, 0);
    if (static_cast<int>(text.size()) != width && field.FieldType != kNotesField &&
        field.FieldType != kButtonField) {
      text.assign(static_cast<std::size_t>(width), ' ');
    }
    const Text blank(text.size(), ' ');
    const int16_t t = EffectiveType(field);
    switch (t) {
      case kInt16Field:
      case kHBarField:
      case kVBarField: {
        const auto v =
            static_cast<int16_t>(FromLittleEndian<uint16_t>(ReadAt(buffer, field.DataStart, 2)));
        if (v == kBlankInt16) {
          text = blank;
        } else {
          FormatFieldNumber(v, field, text);
        }
        break;
      }
      case kInt32Field: {
        const auto v =
            static_cast<int32_t>(FromLittleEndian<uint32_t>(ReadAt(buffer, field.DataStart, 4)));
        if (v == kBlankInt32) {
          text = blank;
        } else {
          FormatFieldNumber(v, field, text);
        }
        break;
      }
      case kSingleField: {
        const uint32_t bits = FromLittleEndian<uint32_t>(ReadAt(buffer, field.DataStart, 4));
        if (bits == kBlankSingleBits) {
          text = blank;
        } else {
          FormatFieldNumber(std::bit_cast<float>(bits), field, text);
        }
        break;
      }
      case kDoubleField:
      case kCurrencyField: {
        const double v =
            std::bit_cast<double>(FromLittleEndian<uint64_t>(ReadAt(buffer, field.DataStart, 8)));
        if (v <= std::bit_cast<double>(kBlankDoubleBits)) {
          text = blank;
        } else {
          FormatFieldNumber(v, field, text);
        }
        break;
      }
      case kDateMdyField:
      case kDateDmyField: {
        const auto day =
            static_cast<int16_t>(FromLittleEndian<uint16_t>(ReadAt(buffer, field.DataStart, 2)));
        Text shown = day > kBlankInt16 ? Text(DayNumberToDate(day)) : Text(kBlankDate);
        if (day > kBlankInt16 && t == kDateDmyField) shown = SwapDayMonth(shown);
        WriteAt(text, 1, shown);
        break;
      }
      case kPhoneField:
      case kZipField:
      case kSsnField: {
        const DigitLayout layout = LayoutOf(t);
        Text shown = layout.blank;
        int from = 1;
        for (const DigitRun& run : layout.runs) {
          WriteAt(shown, run.start, ReadAt(buffer, field.DataStart + from - 1, run.count));
          from += run.count;
        }
        WriteAt(text, 1, shown);
        break;
      }
      case kNotesField:
      case kButtonField:
        break;
      default:
        WriteAt(text, 1, ReadAt(buffer, field.DataStart, field.DataLength));
        break;
    }
  }
}

void FormatFieldNumber(double value, const FieldRecord& record, Text& text) {
  const std::size_t length = text.size();
  if (record.Decimals <= -1 || record.FieldType == kHBarField || record.FieldType == kVBarField) {
    Text digits = DecimalText(value);
    digits.erase(0, digits.find_first_not_of(' '));
    if (digits.size() > length) digits.resize(length);
    text.assign(length - digits.size(), ' ');
    text += digits;
    return;
  }
  Text mask(length, '#');
  if (record.Decimals != 0) {
    const long k = static_cast<long>(length) - record.Decimals - 1;
    if (k > 0) {
      mask[static_cast<std::size_t>(k - 1)] = ',';
      mask[static_cast<std::size_t>(k)] = '.';
    }
  } else if (length > 0) {
    mask[length - 1] = ',';
  }
  const int16_t t = EffectiveType(record);
  if (t == kCurrencyField) {
    for (std::size_t k = 0; k < 2 && k < length; ++k) mask[k] = '$';
  }
  const std::string& laid_out = FormatPicture(DecimalText(value), mask);
  text.assign(length, ' ');
  WriteAt(text, 1, laid_out);

  const std::string_view symbol(record.CurrencySymbol.data(), record.CurrencySymbol.size());
  if (t != kCurrencyField || symbol.find('$') != std::string_view::npos) return;
  Text s = TrimTrailing(std::string(symbol));
  const std::size_t dollar = text.find('$');
  const long p = dollar == std::string::npos ? 0 : static_cast<long>(dollar) + 1;
  long start = p - static_cast<long>(s.size()) + 1;
  if (s.size() > 1) {
    s += ' ';
    --start;
  }
  start = std::max(start, 1L);
  if (static_cast<long>(s.size()) > p) s.resize(static_cast<std::size_t>(p));
  WriteAt(text, static_cast<int>(start), s);
}

void ParseNumber(const Text& text, int16_t& error, double& value) {
  error = -1;
  value = 0;
  Text s = TrimTrailing(text);
  static constexpr std::string_view kAllowed = " +-.1234567890EeDd";
  const auto is_exponent = [](char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; };
  int signs = 0;
  int digits = 0;
  std::size_t sign_pos = 0;  // 1-based positions, 0 = none
  std::size_t point_pos = 0;
  std::size_t exponent_pos = 0;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == ' ' || kAllowed.find(c) == std::string_view::npos || (is_exponent(c) && digits == 0)) {
      s.erase(i, 1);
      continue;
    }
    if (c == '+' || c == '-') {
      if (++signs > 2) return;
      if (exponent_pos == 0) sign_pos = i + 1;
    } else if (c == '.') {
      if (point_pos != 0) return;
      point_pos = i + 1;
    } else if (is_exponent(c)) {
      if (exponent_pos != 0) return;
      exponent_pos = i + 1;
    } else {
      ++digits;
    }
    ++i;
  }
  // Digits before the point; without a point, those before the exponent letter or the end, so
  // that a long run of digits cannot pass for a small number.
  const std::size_t mantissa_end = point_pos != 0      ? point_pos
                                   : exponent_pos != 0 ? exponent_pos
                                                       : s.size() + 1;
  const double m = static_cast<double>(mantissa_end) - static_cast<double>(sign_pos) - 1;
  if (m > 308) return;
  if (exponent_pos != 0) {
    const double mantissa =
        ReadNumber(std::string_view(s).substr(0, exponent_pos)) * std::pow(10.0, 1 - m);
    const double e = std::nearbyint(ReadNumber(std::string_view(s).substr(exponent_pos)));
    const double x = std::fabs(m + e - 1);
    if (x > 308) return;
    if (x == 308 && std::fabs(mantissa) > 1.79769313486232) return;
  }
  const double v = ReadNumber(s);
  // Whatever the digit counts say, a number the double range cannot hold is refused.
  if (!std::isfinite(v)) return;
  value = v;
  error = 0;
}

void NormalizeDate(Text& text) {
  const int length = static_cast<int>(text.size());
  for (const int at : {1, 4}) {
    const Text part = WithoutBlanks(MidOf(text, at, 2));
    if (part.size() == 1) WriteAt(text, at, Text("0") + part);
    if (at + 2 <= length) text[static_cast<std::size_t>(at + 1)] = '-';
  }
  const Text year = WithoutBlanks(MidOf(text, 7, length));
  if (year.size() < 4 && year != "19" && year != "20") WriteAt(text, 7, "19" + year);
}

Text SwapDayMonth(const Text& text) {
  Text out = text;
  if (out.size() >= 5) {
    std::swap(out[0], out[3]);
    std::swap(out[1], out[4]);
  }
  return out;
}

Text DecimalText(double value) {
  const char sign = std::signbit(value) && value != 0 ? '-' : ' ';
  const double a = std::fabs(value);
  if (std::isnan(a) || a == 0) return Text(1, sign) + "0";
  // An infinity only comes from bytes that no field packed; it shows as too large for any field.
  if (std::isinf(a)) return Text(1, sign) + "1D+99";

  // Sixteen significant digits, the last one rounded, and no trailing zeros.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15e", a);
  const std::string_view e(buffer);
  const std::size_t e_at = e.find('e');
  std::string digits;
  for (std::size_t k = 0; k < e_at; ++k) {
    if (e[k] != '.') digits += e[k];
  }
  const int exponent = std::atoi(buffer + e_at + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  Text out(1, sign);
  const bool fixed = exponent < 16 && (exponent >= 0 || count - exponent - 1 <= 16);
  if (!fixed) {
    out += digits[0];
    if (count > 1) out += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "D%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + tail;
  }
  if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace zrv::forms
