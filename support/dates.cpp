#include "support/dates.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "support/strutil.h"

namespace zrv {

namespace {

// Days before month 1..12 and, at index 12, in the whole of a common year.
constexpr std::array<int, 13> kDaysBefore = {0,   31,  59,  90,  120, 151, 181,
                                             212, 243, 273, 304, 334, 365};

constexpr int kLastYear = 165;  // 2065, counted from 1900

bool IsLeap(int year_since_1900) {
  return year_since_1900 % 4 == 0;
}

// Day number of a month and day of year 1900 + y. Leap days are counted from 1980 in both
// directions; C++ division truncates towards zero, which is what both branches rely on.
int DayNumber(int y, int month, int day) {
  const int leap_days = y >= 80 ? (y - 77) / 4 : (y - 80) / 4;
  int n = (y - 80) * 365 + leap_days + kDaysBefore[static_cast<std::size_t>(month - 1)] + day;
  if (IsLeap(y) && month > 2) ++n;
  return n;
}

class DigitReader {
 public:
  explicit DigitReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  // Two digits as one number 0-99; nothing when the text ends or a non-digit stands there.
  std::optional<int> Pair() {
    const std::optional<int> high = Digit();
    if (!high) return std::nullopt;
    const std::optional<int> low = Digit();
    if (!low) return std::nullopt;
    return *high * 10 + *low;
  }

 private:
  std::optional<int> Digit() {
    if (!AtEnd() && (text_[pos_] == '/' || text_[pos_] == '-')) ++pos_;
    if (!AtEnd() && text_[pos_] == '.') ++pos_;
    if (AtEnd()) return std::nullopt;
    const char c = text_[pos_++];
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const std::string& DayNumberToDate(int16_t n) {
  static std::string result;
  if (n < kFirstDayNumber || n > kLastDayNumber) return StrResult(result, "%%%%%%%%%%", 10);

  // A first guess from the mean year length, then corrected to the year that holds day n.
  int y = 80 + (n - 1) * 4 / 1461;
  while (y > 0 && DayNumber(y, 1, 1) > n) --y;
  while (y < kLastYear && DayNumber(y + 1, 1, 1) <= n) ++y;

  const int day_of_year = n - DayNumber(y, 1, 1) + 1;
  const int leap = IsLeap(y) ? 1 : 0;
  int month = 12;
  while (month > 1 &&
         kDaysBefore[static_cast<std::size_t>(month - 1)] + (month > 2 ? leap : 0) >= day_of_year) {
    --month;
  }
  const int day =
      day_of_year - kDaysBefore[static_cast<std::size_t>(month - 1)] - (month > 2 ? leap : 0);
  const int year = 1900 + y;

  const char text[10] = {static_cast<char>('0' + month / 10),
                         static_cast<char>('0' + month % 10),
                         '-',
                         static_cast<char>('0' + day / 10),
                         static_cast<char>('0' + day % 10),
                         '-',
                         static_cast<char>('0' + year / 1000),
                         static_cast<char>('0' + year / 100 % 10),
                         static_cast<char>('0' + year / 10 % 10),
                         static_cast<char>('0' + year % 10)};
  return StrResult(result, text, sizeof text);
}

int16_t DateToDayNumber(const std::string& text) {
  DigitReader reader(text);
  const std::optional<int> month = reader.Pair();
  const std::optional<int> day = reader.Pair();
  const std::optional<int> century_or_year = reader.Pair();
  if (!month || !day || !century_or_year) return kInvalidDayNumber;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return kInvalidDayNumber;

  int year = 1900 + *century_or_year;
  if (!reader.AtEnd()) {
    const std::optional<int> year_low = reader.Pair();
    if (!year_low) return kInvalidDayNumber;
    year = *century_or_year * 100 + *year_low;
    if (year < 1900 || year > 2065) return kInvalidDayNumber;
  }
  // Every accepted date lies within 01-01-1900 to 12-31-2065, which fits in 16 bits.
  return static_cast<int16_t>(DayNumber(year - 1900, *month, *day));
}

}  // namespace zrv
