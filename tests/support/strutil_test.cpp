#include "support/strutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zrv {
namespace {

using namespace std::string_literals;

TEST(StringHelpers, FirstCharCode) {
  EXPECT_EQ(FirstCharCode(""), -1);
  EXPECT_EQ(FirstCharCode("\xE9x"), 233);
  EXPECT_EQ(FirstCharCode("\0"s), 0);
  EXPECT_EQ(FirstCharCode("A"), 65);
}

TEST(StringHelpers, IsBlankCountsSpacesAndNulBytes) {
  const struct {
    std::string s;
    int16_t blank;
  } cases[] = {
      {"", -1}, {"\0\0\0"s, -1}, {" \0 "s, -1}, {".", 0}, {"   x", 0}, {"\xFF", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlank(c.s), c.blank) << c.s;
}

TEST(StringHelpers, TrimTrailingRemovesOnlyTrailingBlanks) {
  const struct {
    std::string s;
    std::string trimmed;
  } cases[] = {
      {"    ", ""},        {"", ""},    {"ab \0 \0"s, "ab"}, {"  ab  ", "  ab"},
      {"a\0b "s, "a\0b"s}, {"$ ", "$"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimTrailing(c.s), c.trimmed) << c.s;
}

TEST(StringHelpers, TrimTrailingResultIsOverwrittenByTheNextCall) {
  const std::string& first = TrimTrailing("one  ");
  EXPECT_EQ(first, "one");
  const std::string copy = first;
  const std::string& second = TrimTrailing("two ");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, "two");
  EXPECT_EQ(copy, "one");
  // Its own result as argument.
  EXPECT_EQ(TrimTrailing(TrimTrailing("x  ")), "x");
}

TEST(StringHelpers, CapitalizeWordsRaisesWordStartsAfterSpaces) {
  const struct {
    std::string s;
    std::string capitalized;
  } cases[] = {
      {"new york", "New York"},
      {"McDonald iPod", "McDonald IPod"},
      {"wilkes-barre", "Wilkes-barre"},
      {"o'neil  x", "O'neil  X"},
      {" a", " A"},
      {"\xE9t\xE9 z", "\xE9t\xE9 Z"},
      {"", ""},
      {"1st st", "1st St"},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    CapitalizeWords(s);
    EXPECT_EQ(s, c.capitalized) << c.s;
  }
}

TEST(StringHelpers, LastNonEmptyWalksDownFromN) {
  const std::vector<std::string> items = {"zero", "", "two", "", "four", ""};
  const struct {
    int16_t n;
    int16_t last;
  } cases[] = {
      {5, 4},
      {4, 4},
      {3, 2},
      {1, 0},
      {0, 0},
      {-1, 0},
      // A count past the array's end starts at the last element.
      {200, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(LastNonEmpty(items, c.n), c.last) << c.n;

  // Element 0 is never looked at.
  const std::vector<std::string> only_zero = {"zero", "", ""};
  EXPECT_EQ(LastNonEmpty(only_zero, 2), 0);
  EXPECT_EQ(LastNonEmpty({}, 3), 0);
}

TEST(StringHelpers, LongestString) {
  EXPECT_EQ(LongestString({}), 0);
  const std::vector<std::string> items = {"abcdef", "", "abc", "ab"};
  EXPECT_EQ(LongestString(items), 6);
  const std::vector<std::string> huge = {std::string(40000, 'x')};
  EXPECT_EQ(LongestString(huge), 32767);
}

TEST(IntegerHelpers, SignedLargerAndSmaller) {
  EXPECT_EQ(LargerInt(-1, 0), 0);
  EXPECT_EQ(SmallerInt(-1, 0), -1);
  EXPECT_EQ(LargerInt(-32768, 32767), 32767);
  EXPECT_EQ(SmallerInt(32767, -32768), -32768);
  EXPECT_EQ(LargerInt(7, 7), 7);
  EXPECT_EQ(SmallerLong(-1, 0), -1);
  EXPECT_EQ(LargerLong(-1, 0), 0);
  EXPECT_EQ(SmallerLong(65535, 65536), 65535);
  EXPECT_EQ(LargerLong(INT32_MIN, INT32_MAX), INT32_MAX);
  EXPECT_EQ(SmallerLong(INT32_MAX, INT32_MIN), INT32_MIN);
}

}  // namespace
}  // namespace zrv
