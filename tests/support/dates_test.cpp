#include "support/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zrv {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

std::string Mmddyyyy(const year_month_day& date) {
  char text[24];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
  return text;
}

constexpr sys_days kDayZero = sys_days{year{1979} / 12 / 31};

// From 03-01-1900 on the count is the civil calendar's: every day, in both directions.
TEST(DayNumberDates, AgreeWithCivilCalendarFromMarch1900) {
  const sys_days first = sys_days{year{1900} / 3 / 1};
  const sys_days last = sys_days{year{2065} / 11 / 17};
  int checked = 0;
  for (sys_days d = first; d <= last; d += std::chrono::days{1}) {
    const auto n = static_cast<int16_t>((d - kDayZero).count());
    const std::string text = Mmddyyyy(year_month_day{d});
    ASSERT_EQ(DayNumberToDate(n), text) << n;
    ASSERT_EQ(DateToDayNumber(text), n) << text;
    ++checked;
  }
  EXPECT_EQ(checked, kLastDayNumber - (-29159) + 1);
}

// Before March 1900 the count keeps a 29 February 1900, so every earlier day lies one lower.
TEST(DayNumberDates, KeepFebruary29Of1900) {
  for (sys_days d = sys_days{year{1900} / 1 / 1}; d <= sys_days{year{1900} / 2 / 28};
       d += std::chrono::days{1}) {
    const auto n = static_cast<int16_t>((d - kDayZero).count() - 1);
    const std::string text = Mmddyyyy(year_month_day{d});
    ASSERT_EQ(DayNumberToDate(n), text) << n;
    ASSERT_EQ(DateToDayNumber(text), n) << text;
  }
  EXPECT_EQ(DateToDayNumber("02-29-1900"), -29160);
  EXPECT_EQ(DayNumberToDate(-29160), "02-29-1900");
  EXPECT_EQ(DateToDayNumber("03-01-1900"), -29159);
  EXPECT_EQ(DateToDayNumber("01-01-1900"), kFirstDayNumber);
}

TEST(DayNumberDates, KnownDays) {
  const struct {
    const char* text;
    int16_t n;
  } cases[] = {
      {"01-01-1980", 1},
      {"12-31-1979", 0},
      {"01-01-1900", -29219},
      {"11-17-2065", 31368},
      {"12-31-1999", 7305},
      {"01-01-2000", 7306},
      {"02-29-2000", 7365},
      {"03-01-2000", 7366},
      {"01-01-80", 1},
      {"12/31/1999", 7305},
      {"123199", 7305},
      {"12-31-99", 7305},
      {"12.31.1999", 7305},
      {"12-31-1999xyz", 7305},
      {"1/1/1990", DateToDayNumber("11-19-1990")},
      {"02-31-1990", DateToDayNumber("03-03-1990")},
      // Accepted although it is past the last day that can be shown.
      {"11-18-2065", 31369},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToDayNumber(c.text), c.n) << c.text;
}

TEST(DayNumberDates, InvalidTexts) {
  const char* const cases[] = {
      "13-01-1990", "00-01-1990", "01-00-1990", "01-32-1990", "01-01-1899",
      "01-01-2066", "",           "12-31",      "12-31-1",    "12-31-199",
      "12-31-99-",  "ab-cd-efgh", "12-31-99 ",  "1 -01-1990",
  };
  for (const char* text : cases) EXPECT_EQ(DateToDayNumber(text), kInvalidDayNumber) << text;
}

TEST(DayNumberDates, NumbersOutsideTheRangeShowPercentSigns) {
  const int16_t cases[] = {-29220, 31369, -32768, 32767};
  for (int16_t n : cases) EXPECT_EQ(DayNumberToDate(n), "%%%%%%%%%%") << n;
}

TEST(DayNumberDates, ResultIsOverwrittenByTheNextCall) {
  const std::string& first = DayNumberToDate(1);
  EXPECT_EQ(first, "01-01-1980");
  const std::string& second = DayNumberToDate(7306);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, "01-01-2000");
}

}  // namespace
}  // namespace zrv
