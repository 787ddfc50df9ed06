// Day-number dates: a date as a signed 16-bit count of days, day 1 = 01-01-1980, shown and typed
// as MM-DD-YYYY.
//
// The calendar makes every year whose distance from 1900 is divisible by 4 a leap year, so
// 02-29-1900 exists (day -29160). Date fields stored under that rule keep their meaning, and
// from 03-01-1900 on the count agrees with the civil calendar.
#pragma once

#include <cstdint>
#include <string>

namespace zrv {

// DateToDayNumber's answer for a text that is not a date.
inline constexpr int16_t kInvalidDayNumber = -32768;
// The day numbers DayNumberToDate can show: 01-01-1900 to 11-17-2065.
inline constexpr int16_t kFirstDayNumber = -29219;
inline constexpr int16_t kLastDayNumber = 31368;

// The date of day number n as "MM-DD-YYYY", or ten "%" characters outside kFirstDayNumber to
// kLastDayNumber. Temporary result: valid until the next DayNumberToDate call.
const std::string& DayNumberToDate(int16_t n);

// Reads month, day and year as digit pairs: before each digit one "/" or "-" and then one "." are
// skipped, so 12-31-1999, 12/31/1999, 123199 and 12-31-99 read alike, and every field must have
// two digits. A text that ends after two year digits means 19xx; a four-digit year must lie from
// 1900 to 2065; characters after the fourth year digit are ignored. Month 1-12 and day 1-31 are
// the only checks (02-31-1990 is 03-03-1990), so callers that need a real date compare the text
// with DayNumberToDate of the result. Anything else, including a non-digit where a digit belongs,
// gives kInvalidDayNumber.
int16_t DateToDayNumber(const std::string& text);

}  // namespace zrv
