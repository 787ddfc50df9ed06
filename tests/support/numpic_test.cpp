#include "support/numpic.h"

#include <gtest/gtest.h>

#include <string>

namespace zrv {
namespace {

struct PictureCase {
  const char* number;  // as the number-to-text conversion writes it, sign position first
  const char* mask;
  const char* expected;
};

void ExpectAll(const PictureCase* begin, const PictureCase* end) {
  for (const PictureCase* c = begin; c != end; ++c) {
    EXPECT_EQ(FormatPicture(c->number, c->mask), c->expected)
        << "number \"" << c->number << "\" mask \"" << c->mask << "\"";
  }
}

TEST(FormatPicture, DecimalsCommasAndRounding) {
  const PictureCase cases[] = {
      {" 1234.5", "#,###.##", "1,234.50"},
      {" 1234.5", "####", "1235"},
      {" 1234.5", "######", "  1235"},
      {" 1234567", "#,###,###", "  1234567"},  // two commas: none written
      {" 1234567", "#########,", " 1,234,567"},
      {" 12", "#,###", "   12"},
      {" 1.249", "#.#", "1.2"},  // only the first dropped digit decides
      {" 1.25", "#.#", "1.3"},
      {" 1.2", "#.###", "1.200"},
      {" 99.96", "###.#", "100.0"},
      {" 9.995", "##.##", "10.00"},
      {" 0", "##", " 0"},
      {" 7", "##.##.", "  7.00"},  // a further point changes nothing
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatPicture, NumbersBelowOne) {
  const PictureCase cases[] = {
      {" .5", "##.##", " 0.50"}, {" .5", ".##", ".50"},
      {"-.5", "##.##", "-0.50"}, {" .96", "##.#", " 1.0"},  // the carry makes the integer digit
      {" .96", ".#", "%0"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatPicture, SignsDollarsAndFill) {
  const PictureCase cases[] = {
      {" 1234.56", "$$#,###.#", " $1,234.6"},
      {"-12.5", "+###.##", " -12.50"},
      {" 12.5", "+###.##", " +12.50"},
      {"-12.5", "###.##", "-12.50"},
      {" 5", "**###", "****5"},
      {" 5", "**$###", "****$5"},
      {"-1234.5", "**$#,###.##", "*-$1,234.50"},
      {" 5", "+$$**##", "****+$5"},
      {" 5", "$$", "$5"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatPicture, OverflowMarksTheFirstPosition) {
  const PictureCase cases[] = {
      {" 99.96", "##.#", "%0.0"}, {" 123456", "#,###", "%,456"},
      {"-123", "###", "%23"},     {" 55", "+#", "%5"},
      {" 12", "$$", "%2"},        {" 1234", "**##", "1234"},  // exactly full: no fill, no mark
      {" 999.5", "###", "%00"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// The carry out of the highest digit is a digit like the others and takes its comma.
TEST(FormatPicture, CarryIntoANewThousandsGroup) {
  const PictureCase cases[] = {
      {" 999.5", "##,###", " 1,000"},
      {" 999999.5", "###,######", " 1,000,000"},
      {" 999999.5", "#,###,###", "  1000000"},  // two commas: none written
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatPicture, Exponents) {
  const PictureCase cases[] = {
      {" 1.5E-03", "#.####", "0.0015"},
      {" 1.56E-02", "#.##", "0.02"},
      {" 1.234568E+07", "##,###,###", "  12345680"},
      {" 1.234568E+07", "##,###.##", "%5,680.00"},
      {" 1.5D+03", "#####", " 1500"},
      {"-2.5E-01", "##.#", "-0.3"},
      {" 1.5E-03", "#.##", "0.00"},
      {" 5E-01", "#", "1"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatPicture, InvalidMasksGiveTheEmptyString) {
  const char* const masks[] = {
      "$###", "#$#", "", "+", "*###", "#*", "##x", "#.#x", "++#", "$$$#", "**$$#", "#+", "# #",
  };
  for (const char* mask : masks) EXPECT_EQ(FormatPicture(" 12", mask), "") << mask;
}

TEST(FormatPicture, ResultIsOverwrittenByTheNextCall) {
  const std::string& first = FormatPicture(" 1", "##");
  EXPECT_EQ(first, " 1");
  const std::string& second = FormatPicture(" 2", "###");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, "  2");
}

TEST(FormatPicture, OddNumberTextsStayInBounds) {
  EXPECT_EQ(FormatPicture("", "##"), " 0");
  EXPECT_EQ(FormatPicture(" 1E", "##"), " 1");
  EXPECT_EQ(FormatPicture(" 1E+9", "###"), "%00");
  EXPECT_EQ(FormatPicture("-", "#.#"), "%.0");
}

}  // namespace
}  // namespace zrv
