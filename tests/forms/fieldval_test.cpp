// Field values: every kind's validation, standard text and packed bytes and the way back from
// the record, the refusals, the number layout with currency symbols, the strict number reading,
// date normalisation and the number-to-text conversion.
#include "forms/fieldval.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/form_files.h"

namespace zrv::forms {
namespace {

constexpr int kStart = 3;  // the field's data position: two guard bytes lie before it
// Each side of the record gets this two-character guard, so the data begins at position 3, counted
// from 1. Packed cuts two characters off each end, so the guard's length, kStart and those cuts
// have to change together.
const std::string kGuard = "<>";

// Zero bytes are kept, since the characters are appended one by one rather than copied from a C
// string.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}
// Low byte first: 1234 is 0x04D2 and gives D2 04. The masks make negative values work too: -5
// gives FB FF.
std::string Int16(int v) {
  return Bytes({v & 0xFF, (v >> 8) & 0xFF});
}
// The 64-bit parameter takes negative numbers as well as the unsigned bit patterns that Single and
// Double hand over. The conversion to uint32_t wraps modulo 2^32, so both end up as the same four
// bytes, lowest first.
std::string Int32(int64_t v) {
  const auto u = static_cast<uint32_t>(v);
  return Bytes({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                static_cast<int>((u >> 16) & 0xFF), static_cast<int>(u >> 24)});
}
std::string Single(float v) {
  return Int32(std::bit_cast<uint32_t>(v));
}
// The low half goes first, so the eight bytes run from lowest to highest as in the shorter kinds.
std::string Double(double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  return Int32(static_cast<int64_t>(u & 0xFFFFFFFF)) + Int32(static_cast<int64_t>(u >> 32));
}

// Day number of a civil date (day 1 = 01-01-1980), from the standard calendar.
int Day(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  // The 1 added makes 01-01-1980 day 1 and 12-31-1979 day 0, which is why a low limit of 1 refuses
  // the latter. 05-03-1987 is 2557 days for seven years plus 123 within the year, day 2680.
  return static_cast<int>(
             (sys_days(year(y) / month(m) / day(d)) - sys_days(year(1980) / January / 1)).count()) +
         1;
}

// Builds a field that passes validation unless a test narrows it. The caller's function runs last
// and so can replace any default set here, DataLength and the edges included. A width of 0 puts
// FieldRight one left of FieldLeft; only the formatting tests use that, where the text passed in
// sets the width.
FieldRecord Field(int16_t type, int width, const std::function<void(FieldRecord&)>& more = {}) {
  FieldRecord f;
  f.FieldType = type;
  f.FieldTop = 5;
  f.FieldLeft = 10;
  f.FieldRight = static_cast<int16_t>(10 + width - 1);
  // Numeric kinds hold their bytes, text kinds their text.
  switch (type) {
    case kInt16Field:
    case kDateMdyField:
    case kDateDmyField:
    case kHBarField:
    case kVBarField:
      f.DataLength = 2;
      break;
    case kInt32Field:
    case kSingleField:
      f.DataLength = 4;
      break;
    case kDoubleField:
    case kCurrencyField:
      f.DataLength = 8;
      break;
    // Calculated fields land here too, so a test that stores one as a number has to set DataLength
    // itself.
    default:
      f.DataLength = static_cast<int16_t>(width);
      break;
  }
  // Wide limits keep a test about something else from failing on the range check.
  f.LowLimit = -1e9;
  f.HighLimit = 1e9;
  f.CurrencySymbol.fill(' ');
  // Calling an empty std::function throws, so the default argument has to be tested for first.
  if (more) more(f);
  return f;
}
// Sets the limits along with the decimals, so it overrides the defaults even when only the first
// argument is given. Negative decimals select the unformatted layout: 2.5e3 in eight columns shows
// as "    2500", without grouping.
std::function<void(FieldRecord&)> Decimals(int16_t d, double low = -1e9, double high = 1e9) {
  return [=](FieldRecord& f) {
    f.Decimals = d;
    f.LowLimit = low;
    f.HighLimit = high;
  };
}
std::function<void(FieldRecord&)> DataLength(int16_t n) {
  return [=](FieldRecord& f) { f.DataLength = n; };
}
std::function<void(FieldRecord&)> Limits(double low, double high) {
  return [=](FieldRecord& f) {
    f.LowLimit = low;
    f.HighLimit = high;
  };
}
// The bar's rectangle takes over the edges, so right minus left no longer tells the width of the
// value's text. Padded uses six columns for bars for that reason.
std::function<void(FieldRecord&)> Bar(int16_t value, double low, double high) {
  return [=](FieldRecord& f) {
    f.ColorOrValue = value;
    f.LowLimit = low;
    f.HighLimit = high;
    f.FieldTop = 100;
    f.FieldBottom = 118;
    f.FieldLeft = 100;
    f.FieldRight = 300;
    f.DataLength = 2;
  };
}

// Runs one field through the round trip. Load has to come first: it sizes the arrays and lays out
// the record. Validate may then rewrite the typed text and pack its value into the record, Packed
// reads those bytes, and Unpacked turns them back into text. All of them work on the same two
// arrays, so the text has to be checked before Unpacked overwrites it.
class FieldValueTest : public testing::Test {
 protected:
  // One field at data position 3 of a record with guard bytes on both sides.
  void Load(const FieldRecord& field, const std::string& text) {
    fields_.Dim(0, 1);
    texts_.Dim(0, 1, 0, 2);
    fields_(0).FieldCount() = 1;
    fields_(1) = field;
    // Set after the copy, so whatever DataStart the field came with is replaced by the place
    // behind the guard.
    fields_(1).DataStart = kStart;
    // Kinds without data in the record get none here either: the record is then just the two
    // guards, "<><>", and a stray byte would hit one of them.
    const int n = field.DataLength > 0 ? field.DataLength : 0;
    texts_(0, 0) = kGuard + std::string(static_cast<std::size_t>(n), ' ') + kGuard;
    texts_(1, 0) = Padded(field, text);
  }
  // The editor pads the texts of most kinds to their field's width before it validates them.
  static std::string Padded(const FieldRecord& field, std::string text) {
    int width = field.FieldRight - field.FieldLeft + 1;
    // Bars hold their rectangle in the edges, so the width computed above does not apply to them.
    if (field.FieldType == kHBarField || field.FieldType == kVBarField) width = 6;
    switch (field.FieldType) {
      case kNotesField:
      case kScrollTextField:
      case kCheckBoxField:
      case kButtonField:
        return text;
      default:
        // Only lengthens: a text already wider than its field reaches the validation uncut.
        if (static_cast<int>(text.size()) < width)
          text.resize(static_cast<std::size_t>(width), ' ');
        return text;
    }
  }
  int16_t Validate() {
    // An unlikely start value, so that a call which never writes its verdict is noticed.
    int16_t bad = 99;
    ValidateField(1, texts_, fields_, bad);
    return bad;
  }
  // Checks the guards before cutting them off, so packing that starts too early or runs too long
  // fails here even when the data bytes are right.
  std::string Packed() const {
    const std::string& b = texts_(0, 0);
    EXPECT_EQ(b.substr(0, 2), kGuard);
    EXPECT_EQ(b.substr(b.size() - 2), kGuard);
    return b.substr(2, b.size() - 4);
  }
  std::string Unpacked(const std::string& stale) {
    texts_(1, 0) = stale;
    // UnpackFields writes the range it used back into its arguments, so they have to be variables.
    int16_t first = 1;
    int16_t last = 1;
    UnpackFields(first, last, texts_, fields_);
    return texts_(1, 0);
  }

  // Element 0 is the form's header and holds the field count; element 1 is the field under test.
  FieldArray fields_;
  // Element (0, 0) is the packed record and (1, 0) the text of the field under test.
  FormTextArray texts_;
};

// Every kind: the typed text, the text it is rewritten to, the bytes packed, and the text the
// record gives back.
TEST_F(FieldValueTest, EveryKindValidatesPacksAndUnpacks) {
  struct Case {
    const char* what;
    FieldRecord field;
    std::string typed;
    std::string shown;
    std::string packed;
    // Differs from the shown text where the record does not keep it: the hot area shows "X", but
    // its record stays blank and gives back " ".
    std::string unpacked;  // what UnpackFields makes of the record
  };
  // The low limit of -1 sets this apart from the hot area below, which is of the same kind but has
  // both limits at 0 and packs nothing.
  auto check_box = Field(kCheckBoxField, 1, [](FieldRecord& f) { f.LowLimit = -1; });
  // FieldBottom names the kind the result is stored as, here a two-byte integer, and DataLength
  // has to agree with it.
  auto calculated = Field(kCalculatedField, 4, [](FieldRecord& f) {
    f.FieldBottom = kInt16Field;
    f.Decimals = -1;
    f.DataLength = 2;
  });
  auto toggle = Field(kToggleField, 1, [](FieldRecord& f) { f.ToggleChars = {'Y', 'N'}; });
  const std::vector<Case> cases = {
      {"1 text", Field(kTextField, 5), "ab c ", "ab c ", "ab c ", "ab c "},
      {"2 words", Field(kWordsField, 11), "new york ci", "New York Ci", "New York Ci",
       "New York Ci"},
      {"3 upper", Field(kUpperField, 4), "ab1z", "AB1Z", "AB1Z", "AB1Z"},
      {"4 digits", Field(kDigitsField, 4), " -12", " -12", " -12", " -12"},
      {"5 notes", Field(kNotesField, 4, DataLength(0)), "note", "note", "", "????"},
      {"6 scrolling text", Field(kScrollTextField, 4, DataLength(8)), "abcdefgh", "abcdefgh",
       "abcdefgh", "abcdefgh"},
      {"7 two-choice", toggle, "Y", "Y", "Y", "Y"},
      {"8 integer", Field(kInt16Field, 6, Decimals(0, -100, 30000)), "1234", " 1,234", Int16(1234),
       " 1,234"},
      {"8 negative integer", Field(kInt16Field, 6, Decimals(0)), "-5", "    -5", Int16(-5),
       "    -5"},
      {"9 long", Field(kInt32Field, 12, Decimals(0, 0, 1e9)), "123456789", " 123,456,789",
       Int32(123456789), " 123,456,789"},
      {"10 single", Field(kSingleField, 8, Decimals(2, 0, 1000)), "3.25", "    3.25", Single(3.25f),
       "    3.25"},
      {"11 double", Field(kDoubleField, 10, Decimals(3)), "-1234.5", "-1,234.500", Double(-1234.5),
       "-1,234.500"},
      {"11 double unformatted", Field(kDoubleField, 8, Decimals(-1)), "2.5e3", "    2500",
       Double(2500), "    2500"},
      {"12 currency", Field(kCurrencyField, 10, Decimals(2)), "1234.5", " $1,234.50",
       Double(1234.5), " $1,234.50"},
      {"13 date MM-DD-YYYY", Field(kDateMdyField, 10, Limits(-29219, 31368)), " 5- 3-87  ",
       "05-03-1987", Int16(Day(1987, 5, 3)), "05-03-1987"},
      {"14 date DD-MM-YYYY", Field(kDateDmyField, 10, Limits(-29219, 31368)), "31-12-1999",
       "31-12-1999", Int16(Day(1999, 12, 31)), "31-12-1999"},
      {"15 telephone", Field(kPhoneField, 14, DataLength(10)), "(918) 555-1234", "(918) 555-1234",
       "9185551234", "(918) 555-1234"},
      {"16 zip", Field(kZipField, 10, DataLength(9)), "74105-1234", "74105-1234", "741051234",
       "74105-1234"},
      {"17 social security", Field(kSsnField, 11, DataLength(9)), "123-45-6789", "123-45-6789",
       "123456789", "123-45-6789"},
      {"18 calculated as integer", calculated, "  42", "  42", Int16(42), "  42"},
      {"19 list choice", Field(kListField, 6), "Tulsa ", "Tulsa ", "Tulsa ", "Tulsa "},
      {"20 check box", check_box, "X", "X", "X", "X"},
      {"20 hot area", Field(kCheckBoxField, 1, Limits(0, 0)), "X", "X", " ", " "},
      {"21 push button", Field(kButtonField, 4, DataLength(0)), "OK", "OK", "", "????"},
      {"22 horizontal bar", Field(kHBarField, 6, Bar(50, 0, 151)), "    50", "    50", Int16(50),
       "    50"},
      {"23 vertical bar", Field(kVBarField, 6, Bar(6500, 0, 6500)), "  6500", "  6500", Int16(6500),
       "  6500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.field, c.typed);
    EXPECT_EQ(Validate(), kFieldValid);
    EXPECT_EQ(texts_(1, 0), c.shown);
    // Load filled the record with blanks, so bytes that packing leaves alone are expected as
    // blanks. The subtraction is unsigned: a case whose expected bytes are longer than its
    // DataLength would ask for a huge string.
    EXPECT_EQ(Packed(),
              c.packed +
                  std::string(static_cast<std::size_t>(c.field.DataLength) - c.packed.size(), ' '));
    EXPECT_EQ(Unpacked(std::string(c.unpacked.size(), '?')), c.unpacked);
  }
}

// The limits start at 1, yet blank fields pass although a sentinel such as -32767 lies far below:
// a blank is not held to the range. On the way back the sentinel becomes a blank field, or the
// empty date "  -  -19  ", instead of a number.
TEST_F(FieldValueTest, BlankNumbersAndDatesPackTheirSentinels) {
  struct Case {
    const char* what;
    FieldRecord field;
    std::string typed;
    std::string packed;
    std::string unpacked;
  };
  // The single's text is built with an explicit length because it holds a zero byte, which would
  // otherwise end it after one character. The zero byte counts as a blank.
  const std::vector<Case> cases = {
      {"integer", Field(kInt16Field, 4, Decimals(0, 1, 99)), "    ", Int16(-32767), "    "},
      {"long", Field(kInt32Field, 4, Decimals(0, 1, 99)), "", Int32(-2147483647), "    "},
      {"single", Field(kSingleField, 4, Decimals(1, 1, 99)), std::string(" \0  ", 4),
       Bytes({0xFD, 0xFF, 0x7F, 0xFF}), "    "},
      {"double", Field(kDoubleField, 4, Decimals(1, 1, 99)), "    ",
       Bytes({0xE2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}), "    "},
      {"currency", Field(kCurrencyField, 10, Decimals(2, 1, 99)), "          ",
       Bytes({0xE2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}), "          "},
      {"date", Field(kDateMdyField, 10, Limits(1, 99)), "  -  -19  ", Int16(-32767), "  -  -19  "},
      {"date typed empty", Field(kDateDmyField, 10, Limits(1, 99)), "          ", Int16(-32767),
       "  -  -19  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.field, c.typed);
    EXPECT_EQ(Validate(), kFieldValid);
    EXPECT_EQ(Packed().substr(0, c.packed.size()), c.packed);
    // Four stale characters are enough even for the ten-column fields: the width of the result
    // comes from the field, not from the old text.
    EXPECT_EQ(Unpacked("????"), c.unpacked);
  }
}

TEST_F(FieldValueTest, RefusedValuesLeaveTextAndRecordAlone) {
  struct Case {
    const char* what;
    FieldRecord field;
    std::string typed;
    int16_t bad;
    std::string text_after;  // dates keep their normalisation
  };
  // Several cases pass the limits and fail on storage: 40000 is within 0 to 1e6 but above 32767,
  // the most a signed two-byte integer holds, and 1E50 is beyond a single. "02-31-1990" is both
  // impossible and past its limit, and the verdict is -1, so the range outranks the calendar. " 1-
  // 1-2000" is refused but still rewritten as "01-01-2000".
  const std::vector<Case> cases = {
      {"above the limit", Field(kInt16Field, 3, Decimals(0, 1, 99)), "150", -1, "150"},
      {"below the limit", Field(kInt16Field, 3, Decimals(0, 1, 99)), "0", -1, "0"},
      {"two points", Field(kDoubleField, 6, Decimals(2)), "1.2.3", -1, "1.2.3"},
      {"three signs", Field(kInt32Field, 6, Decimals(0)), "+-+5", -1, "+-+5"},
      {"beyond the double range", Field(kDoubleField, 6, Decimals(-1, -1e308, 1e308)), "1E400", -1,
       "1E400"},
      {"wider than its bytes", Field(kInt16Field, 6, Decimals(0, 0, 1e6)), "40000", -1, "40000"},
      {"single beyond its range", Field(kSingleField, 6, Decimals(0, 0, 1e300)), "1E50", -1,
       "1E50"},
      {"bar value outside", Field(kHBarField, 6, Bar(200, 0, 151)), "   200", -1, "   200"},
      {"no such day", Field(kDateMdyField, 10, Limits(-29219, 31368)), "02-30-1990", -2,
       "02-30-1990"},
      {"no such month", Field(kDateMdyField, 10, Limits(-29219, 31368)), "13-01-1990", -2,
       "13-01-1990"},
      {"no such day, day first", Field(kDateDmyField, 10, Limits(-29219, 31368)), "30-02-1990", -2,
       "30-02-1990"},
      {"date after the limit", Field(kDateMdyField, 10, Limits(1, Day(1999, 12, 31))), " 1- 1-2000",
       -1, "01-01-2000"},
      {"bad date after the limit", Field(kDateMdyField, 10, Limits(1, Day(1990, 1, 1))),
       "02-31-1990", -1, "02-31-1990"},
      {"date before the limit", Field(kDateMdyField, 10, Limits(1, 31368)), "12-31-1979", -1,
       "12-31-1979"},
      {"year 20 alone", Field(kDateMdyField, 10, Limits(-29219, 31368)), "05-03-20  ", -2,
       "05-03-20  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.field, c.typed);
    const std::string before = texts_(0, 0);
    EXPECT_EQ(Validate(), c.bad);
    // The expected text is padded the same way as Load pads the typed one, so "150" and "1.2.3"
    // can be listed without trailing blanks.
    EXPECT_EQ(texts_(1, 0), Padded(c.field, c.text_after));
    EXPECT_EQ(texts_(0, 0), before);
  }
}

TEST(VerdictMessage, NamesTheRefusal) {
  EXPECT_STREQ(VerdictMessage(kFieldOutOfRange), "Value out of range!  ");
  EXPECT_STREQ(VerdictMessage(kFieldBadDate), "Invalid Date!  ");
  // A code that none of the refusals above gives still gets the date text.
  EXPECT_STREQ(VerdictMessage(-3), "Invalid Date!  ");
}

TEST_F(FieldValueTest, IntegersRoundDownWhileLongsRoundToNearest) {
  Load(Field(kInt16Field, 4, Decimals(0, 0, 100)), "12.7");
  EXPECT_EQ(Validate(), kFieldValid);
  EXPECT_EQ(Packed(), Int16(12));
  EXPECT_EQ(texts_(1, 0), "  13");  // the text follows the value, not the packed integer

  Load(Field(kInt32Field, 4, Decimals(0, 0, 100)), "12.7");
  EXPECT_EQ(Validate(), kFieldValid);
  EXPECT_EQ(Packed(), Int32(13));

  // A negative value tells rounding down from dropping the fraction: -0.5 packs as -1, where
  // dropping would give 0.
  Load(Field(kInt16Field, 3, Decimals(0, -100, 100)), "-0.5");
  EXPECT_EQ(Validate(), kFieldValid);
  EXPECT_EQ(Packed(), Int16(-1));

  Load(Field(kInt32Field, 3, Decimals(0, 0, 100)), "2.5");  // a tie goes to the even one
  EXPECT_EQ(Validate(), kFieldValid);
  EXPECT_EQ(Packed(), Int32(2));
}

// The record here has no guards and is shorter than the field needs. Characters that would fall
// outside positions 1 to 5 are dropped one by one; the record neither grows nor shifts.
TEST_F(FieldValueTest, PackingStopsAtTheEndOfTheRecord) {
  fields_.Dim(0, 1);
  texts_.Dim(0, 1, 0, 2);
  fields_(0).FieldCount() = 1;
  fields_(1) = Field(kTextField, 4);
  // Positions 4 to 7 are wanted and 5 is the last: "a" and "b" are written, "c" and "d" are lost.
  fields_(1).DataStart = 4;
  texts_(0, 0) = "12345";
  texts_(1, 0) = "abcd";
  int16_t bad = 0;
  ValidateField(1, texts_, fields_, bad);
  EXPECT_EQ(texts_(0, 0), "123ab");
  // The four characters aim at positions -2, -1, 0 and 1, so only "d" lands, on the first.
  fields_(1).DataStart = -2;
  ValidateField(1, texts_, fields_, bad);
  EXPECT_EQ(texts_(0, 0), "d23ab");
  // Wholly past the end, so nothing is written.
  fields_(1).DataStart = 9;
  ValidateField(1, texts_, fields_, bad);
  EXPECT_EQ(texts_(0, 0), "d23ab");
}

TEST(UnpackFields, DefaultsCoverEveryChainedFieldAndStepOverHeaders) {
  FieldArray fields;
  FormTextArray texts;
  fields.Dim(0, 4);
  texts.Dim(0, 4, 0, 2);
  fields(0).FieldCount() = 1;
  fields(1) = Field(kTextField, 3);
  fields(1).DataStart = 1;
  fields(2).FieldCount() = 2;  // a chained form's header
  fields(3) = Field(kUpperField, 2);
  fields(3).DataStart = 4;
  fields(4) = Field(kInt16Field, 5, Decimals(0));
  fields(4).DataStart = 6;
  // The three fields share this one record: "abc" at 1, "XY" at 4 and the blank integer's two
  // bytes at 6. DataStart counts through the record across both forms.
  texts(0, 0) = "abcXY" + Int16(-32767);
  texts(2, 0) = "header";
  // A first below 1 and a last of 0 ask for everything. The end is found by walking the headers:
  // one field, the header at 2, then two more fields, so the range written back is 1 to 4.
  int16_t first = -3;
  int16_t last = 0;
  UnpackFields(first, last, texts, fields);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(texts(1, 0), "abc");
  EXPECT_EQ(texts(2, 0), "header");
  EXPECT_EQ(texts(3, 0), "XY");
  EXPECT_EQ(texts(4, 0), "     ");
}

TEST(FormatFieldNumber, MasksByDecimalsAndCurrency) {
  struct Case {
    const char* what;
    FieldRecord field;
    double value;
    std::size_t length;
    const char* text;
  };
  auto currency = [](const char* symbol) {
    return Field(kCurrencyField, 10, [=](FieldRecord& f) {
      f.Decimals = 2;
      // Copies the letters without the closing zero over the blanks Field put there, so "DM"
      // leaves blanks after it and "" leaves the symbol wholly blank. The symbol has to fit the
      // array.
      std::memcpy(f.CurrencySymbol.data(), symbol, std::strlen(symbol));
    });
  };
  // When decimals do not fit they are given up first: 12.5 with five decimals in four columns
  // becomes "  13". If the integer part is still too wide, a percent sign takes the first column
  // and the last digits follow, so 123456 in four columns reads "%456". A two-letter symbol is set
  // off by a blank only if there is room, and "US$" shows just its dollar sign.
  const std::vector<Case> cases = {
      {"grouping without decimals", Field(kInt32Field, 0, Decimals(0)), 1234567, 10, " 1,234,567"},
      {"two decimals", Field(kDoubleField, 0, Decimals(2)), 1234.567, 9, " 1,234.57"},
      {"rounding carries into the integer", Field(kDoubleField, 0, Decimals(1)), 999.96, 7,
       "1,000.0"},
      {"decimals too many for the width", Field(kDoubleField, 0, Decimals(5)), 12.5, 4, "  13"},
      {"too large", Field(kInt32Field, 0, Decimals(0)), 123456, 4, "%456"},
      {"unformatted, right-aligned", Field(kDoubleField, 0, Decimals(-1)), 12.7, 6, "  12.7"},
      {"unformatted, cut", Field(kDoubleField, 0, Decimals(-2)), 1.0 / 3, 5, ".3333"},
      {"bars show the value", Field(kVBarField, 0, Decimals(2)), 42, 6, "    42"},
      {"currency", currency("$"), 12.5, 10, "    $12.50"},
      {"currency, negative", currency("US$"), -12.5, 10, "   -$12.50"},
      {"one-letter symbol", currency("\x9C"), 12.5, 10,
       "    \x9C"
       "12.50"},
      {"two letters, room before", currency("DM"), 12.5, 10, "  DM 12.50"},
      {"two letters, no room", currency("DM"), 1234.5, 10, "DM1,234.50"},
      {"blank symbol keeps the dollar", currency(""), 12.5, 10, "    $12.50"},
  };
  for (const Case& c : cases) {
    // The length of this text is the width to format into, and the "x" filling would show up in
    // any column left unwritten.
    Text text(c.length, 'x');
    FormatFieldNumber(c.value, c.field, text);
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST(ParseNumber, ReadsStrictly) {
  struct Case {
    std::string text;
    int16_t error;
    double value;
  };
  // Blanks, commas and the dollar sign are skipped, and D works as an exponent letter like E. The
  // largest double is about 1.7976931348623157E308, so 1.7976931348623E308 is read and
  // 1.79769313486233E308 is refused. Length alone is no reason to refuse: 300 zeros before a 1
  // give 1, while 309 nines are too large.
  const std::vector<Case> cases = {
      {"1 2,3", 0, 123},
      {"  -3.5e2  ", 0, -350},
      {"1D3", 0, 1000},
      {"1.2.3", -1, 0},
      {"+-5", 0, 0},  // two signs are allowed; the reading stops at the second
      {"+++1", -1, 0},
      {"1E400", -1, 0},
      {"1E-400", -1, 0},
      {"E5", 0, 5},
      {"1E3E4", -1, 0},
      {"", 0, 0},
      {"$1,234.50", 0, 1234.5},
      {"1.7976931348623E308", 0, 1.7976931348623E308},
      {"1.79769313486233E308", -1, 0},
      {std::string(309, '9'), -1, 0},
      {std::string(300, '0') + "1", 0, 1},
      {"12-", 0, 12},
  };
  for (const Case& c : cases) {
    // Both start at 7, so the cases that expect 0 prove that the error and the value are written,
    // on a refusal as well.
    int16_t error = 7;
    double value = 7;
    ParseNumber(c.text, error, value);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(NormalizeDate, WritesTwoDigitPartsAndTheCentury) {
  struct Case {
    const char* typed;
    const char* normal;
  };
  // Each result is as long as the typed text, so short input is cut: "5" leaves just "0". The
  // century goes in front of a year such as 87, but "20" is left alone, as it may be the start of
  // a four-digit year; validation then refuses it as a bad date.
  const Case cases[] = {
      {" 5- 3-87  ", "05-03-1987"},
      {"  -  -19  ", "  -  -19  "},
      {"12-31-99  ", "12-31-1999"},
      {"1 - 2-2001", "01-02-2001"},
      {"05-03-20  ", "05-03-20  "},
      {"05-03-2   ", "05-03-192 "},
      {"05-03-    ", "05-03-19  "},
      {"5", "0"},
      {"", ""},
      {"1-2", "1--"},
  };
  for (const Case& c : cases) {
    Text text = c.typed;
    NormalizeDate(text);
    EXPECT_EQ(text, c.normal) << c.typed;
  }
}

TEST(SwapDayMonth, ExchangesTheFirstTwoParts) {
  EXPECT_EQ(SwapDayMonth("12-31-1999"), "31-12-1999");
  EXPECT_EQ(SwapDayMonth("31-12-1999"), "12-31-1999");
  // Too short to hold both parts and a year, so it comes back unchanged.
  EXPECT_EQ(SwapDayMonth("12-3"), "12-3");
}

TEST(DecimalText, ShowsSixteenDigitsWithoutLeadingZero) {
  struct Case {
    double value;
    const char* text;
  };
  // The first column is the sign's, blank for zero and above. 1e15 still fits in sixteen digits
  // and is written out; 1e16 would need seventeen and switches to the D exponent.
  // 123456789012345678 is rounded to sixteen digits, ending in 457.
  const Case cases[] = {
      {0, " 0"},
      {12.7, " 12.7"},
      {-0.5, "-.5"},
      {-1234.5, "-1234.5"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {0.001, " .001"},
      {1.0 / 3, " .3333333333333333"},
      {1e-17, " 1D-17"},
      {123456789012345678.0, " 1.234567890123457D+17"},
      {-2.5e-20, "-2.5D-20"},
      {1.5e300, " 1.5D+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace zrv::forms
