#include "support/numpic.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "support/strutil.h"

namespace zrv {

namespace {

enum class Fill { kBlank, kAsterisk };
enum class PlusSign { kHidden, kShown };

struct Picture {
  PlusSign plus = PlusSign::kHidden;
  bool dollar = false;
  Fill fill = Fill::kBlank;
  bool point = false;
  int integer_positions = 0;
  int commas = 0;
  std::size_t decimals = 0;
};

std::optional<Picture> ParseMask(std::string_view mask) {
  Picture picture;
  std::size_t i = 0;
  const auto at = [&](std::size_t k, char c) { return k < mask.size() && mask[k] == c; };

  if (at(i, '+')) {
    picture.plus = PlusSign::kShown;
    ++i;
  }
  if (at(i, '$')) {
    if (!at(i + 1, '$')) return std::nullopt;
    picture.dollar = true;
    picture.integer_positions += 1;
    i += 2;
  }
  if (at(i, '*')) {
    if (!at(i + 1, '*')) return std::nullopt;
    picture.fill = Fill::kAsterisk;
    picture.integer_positions += 2;
    i += 2;
    if (at(i, '$')) {
      picture.dollar = true;
      ++i;
    }
  }
  for (; at(i, '#') || at(i, ','); ++i) {
    ++picture.integer_positions;
    if (mask[i] == ',') ++picture.commas;
  }
  if (at(i, '.')) {
    picture.point = true;
    for (++i; at(i, '#') || at(i, ',') || at(i, '.'); ++i) {
      if (mask[i] == '#') {
        ++picture.decimals;
      } else if (mask[i] == ',') {
        ++picture.integer_positions;
        ++picture.commas;
      }
    }
  }
  if (i != mask.size()) return std::nullopt;
  if (mask.empty() || mask == "+") return std::nullopt;
  return picture;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// Any character from "D" upwards starts the exponent ("D" and "E" in practice).
bool StartsExponent(char c) {
  return static_cast<unsigned char>(c) >= 'D';
}

struct Number {
  bool negative = false;
  std::string integer_digits;
  std::string fraction_digits;
};

// Splits the number text into sign, integer digits and fraction digits, with any exponent already
// applied by moving the point. Characters that are neither digits nor markers are passed over.
Number ParseNumber(std::string_view text) {
  Number number;
  number.negative = !text.empty() && text[0] == '-';
  std::size_t i = text.empty() ? 0 : 1;

  std::string digits;
  for (; i < text.size() && text[i] != '.' && !StartsExponent(text[i]); ++i) {
    if (IsDigit(text[i])) digits += text[i];
  }
  const long integer_count = static_cast<long>(digits.size());
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && !StartsExponent(text[i]); ++i) {
      if (IsDigit(text[i])) digits += text[i];
    }
  }

  long exponent = 0;
  if (i < text.size()) {
    ++i;  // the exponent letter
    const bool exponent_negative = i < text.size() && text[i] == '-';
    ++i;  // its sign
    for (int k = 0; k < 2; ++k, ++i) {
      exponent = exponent * 10 + (i < text.size() && IsDigit(text[i]) ? text[i] - '0' : 0);
    }
    if (exponent_negative) exponent = -exponent;
  }

  // The point now stands `point` digits from the left; outside the digits it implies zeros.
  const long point = integer_count + exponent;
  const long count = static_cast<long>(digits.size());
  if (point >= count) {
    number.integer_digits = digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else if (point > 0) {
    number.integer_digits = digits.substr(0, static_cast<std::size_t>(point));
    number.fraction_digits = digits.substr(static_cast<std::size_t>(point));
  } else {
    number.fraction_digits = std::string(static_cast<std::size_t>(-point), '0') + digits;
  }
  return number;
}

// Adds one to a run of decimal digits; true when the carry runs out of the highest digit.
bool AddOne(std::string& digits) {
  for (std::size_t k = digits.size(); k > 0; --k) {
    if (digits[k - 1] != '9') {
      ++digits[k - 1];
      return false;
    }
    digits[k - 1] = '0';
  }
  return true;
}

// Writes the result from its right end to the left. A character that would fall left of the
// first position turns that position into "%" and ends all further writing.
class RightToLeftWriter {
 public:
  explicit RightToLeftWriter(std::size_t width) : out_(width, ' '), free_(width) {}

  void Put(char c) {
    if (overflow_) return;
    if (free_ == 0) {
      out_[0] = '%';
      overflow_ = true;
      return;
    }
    out_[--free_] = c;
  }
  void FillRest(char c) {
    if (overflow_) return;
    while (free_ > 0) out_[--free_] = c;
  }
  const std::string& text() const { return out_; }

 private:
  std::string out_;
  std::size_t free_;
  bool overflow_ = false;
};

}  // namespace

const std::string& FormatPicture(const std::string& number_text, const std::string& mask) {
  static std::string result;
  const std::optional<Picture> picture = ParseMask(mask);
  if (!picture) return StrResult(result, nullptr, 0);

  Number number = ParseNumber(number_text);
  std::string& integer = number.integer_digits;
  std::string& fraction = number.fraction_digits;

  // Only the first dropped digit decides the rounding.
  bool carry = false;
  if (fraction.size() > picture->decimals) {
    carry = fraction[picture->decimals] >= '5';
    fraction.resize(picture->decimals);
  } else {
    fraction.append(picture->decimals - fraction.size(), '0');
  }
  if (carry) carry = AddOne(fraction);
  if (carry) carry = AddOne(integer);
  // The carry's "1" is an ordinary leading digit, so it gets its thousands comma like any other
  // and a number below 1 that rounds up shows "1", not "10".
  if (carry) integer.insert(integer.begin(), '1');
  if (integer.empty() && picture->integer_positions > 0) integer.assign(1, '0');

  RightToLeftWriter writer(mask.size());
  for (std::size_t k = fraction.size(); k > 0; --k) writer.Put(fraction[k - 1]);
  if (picture->point) writer.Put('.');
  const bool group_thousands = picture->commas == 1;
  for (std::size_t k = integer.size(), written = 0; k > 0; --k, ++written) {
    if (group_thousands && written > 0 && written % 3 == 0) writer.Put(',');
    writer.Put(integer[k - 1]);
  }
  if (picture->dollar) writer.Put('$');
  if (number.negative) {
    writer.Put('-');
  } else if (picture->plus == PlusSign::kShown) {
    writer.Put('+');
  }
  writer.FillRest(picture->fill == Fill::kAsterisk ? '*' : ' ');
  return StrResult(result, writer.text().data(), writer.text().size());
}

}  // namespace zrv
