// Form files: the record layout, loading with and without text sections, files that end early or
// claim more fields than they or the arrays hold, data positions across chained forms, and the
// two lookups.
#include "forms/frmfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_files.h"
#include "support/drive.h"
#include "support/filelayer.h"

namespace zrv::forms {
namespace {

using test::FormBytes;
using test::Header;
using test::RecordBytes;
using test::TextField;

TEST(FieldRecordCodec, DecodesAHandMadeImageAndEncodesItBack) {
  std::string bytes(kFieldRecordBytes, '\0');
  const auto word = [&](std::size_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
  };
  word(0, 7);
  word(2, 3);
  word(4, 10);
  word(6, 29);
  word(8, 20);
  word(10, 12);
  word(12, 'Y');
  word(14, 'N');
  bytes[16] = 1;  // the unused bytes survive a round trip
  bytes[19] = 4;
  word(20, 1000);
  word(22, 50);
  std::memcpy(bytes.data() + 24, "PRICE   ", 8);
  word(32, 2);
  word(34, 116);
  word(36, 0xFFFF);
  word(38, 88);
  // 1.5 and -2.0 as little-endian doubles.
  const uint8_t low[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  const uint8_t high[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xC0};
  std::memcpy(bytes.data() + 40, low, 8);
  std::memcpy(bytes.data() + 48, high, 8);
  std::memcpy(bytes.data() + 56, "DM      ", 8);
  word(64, 0xFFC4);

  const FieldRecord r = DecodeFieldRecord(std::span<const uint8_t, kFieldRecordBytes>(
      reinterpret_cast<const uint8_t*>(bytes.data()), kFieldRecordBytes));
  EXPECT_EQ(r.DataStart, 7);
  EXPECT_EQ(r.FieldTop, 3);
  EXPECT_EQ(r.FieldLeft, 10);
  EXPECT_EQ(r.FieldRight, 29);
  EXPECT_EQ(r.DataLength, 20);
  EXPECT_EQ(r.FieldType, 12);
  EXPECT_EQ(r.ToggleChars[0], 'Y');
  EXPECT_EQ(r.ToggleChars[1], 'N');
  EXPECT_EQ(r.PageStep, 1000);
  EXPECT_EQ(r.LineStep, 50);
  EXPECT_EQ(std::string(r.FieldName.data(), 8), "PRICE   ");
  EXPECT_EQ(r.Decimals, 2);
  EXPECT_EQ(r.ThumbPos, 116);
  EXPECT_EQ(r.Protected, -1);
  EXPECT_EQ(r.FieldBottom, 88);
  EXPECT_EQ(r.LowLimit, 1.5);
  EXPECT_EQ(r.HighLimit, -2.0);
  EXPECT_EQ(std::string(r.CurrencySymbol.data(), 8), "DM      ");
  EXPECT_EQ(r.ColorOrValue, -60);
  EXPECT_EQ(RecordBytes(r), bytes);
}

TEST(FieldRecordCodec, HeaderNamesAreTheRecordsWords) {
  FieldRecord h;
  h.FieldCount() = 5;
  h.DesignRow() = 75;
  h.DesignColumn() = 15;
  h.RecordLength() = 40;
  h.DesignCellHeight() = 16;
  h.ScreenMode() = 8;
  const std::string b = RecordBytes(h);
  const auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
  };
  EXPECT_EQ(word(0), 5);
  EXPECT_EQ(word(2), 75);
  EXPECT_EQ(word(4), 15);
  EXPECT_EQ(word(8), 40);
  EXPECT_EQ(word(10), 0);
  EXPECT_EQ(word(22), 16);
  EXPECT_EQ(word(64), 8);
}

class FormFileTest : public testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    zrv::test::Drive::WriteHost(drive_.user() / name, bytes);
  }
  void Dim(int16_t upper) {
    fields_.Dim(0, upper);
    texts_.Dim(0, upper, 0, 2);
  }
  std::vector<FieldRecord> Three() {
    return {TextField("NAME", 3, 10, 19), TextField("STATE", 4, 10, 11),
            TextField("ZIP", 5, 10, 17)};
  }

  zrv::test::Drive drive_;
  FieldArray fields_;
  FormTextArray texts_;
};

// Each case: the text sections behind three records, and the help and formula texts the fields
// end with. Sections are one marker byte and a line per field.
TEST_F(FormFileTest, TextSectionsGiveHelpAndFormulaTexts) {
  const std::string long_line(400, 'x');
  struct Case {
    const char* what;
    std::string sections;
    std::vector<std::string> help;
    std::vector<std::string> formula;
  };
  const std::vector<Case> cases = {
      {"no section", "", {"", "", ""}, {"", "", ""}},
      {"help with an empty line",
       "HYour name\r\n\r\nZip code",
       {"Your name", "", "Zip code"},
       {"", "", ""}},
      {"help, last line with CR LF", "Ha\r\nb\r\nc\r\n", {"a", "b", "c"}, {"", "", ""}},
      {"formula then help",
       "F=A+B\r\n\r\n=2*C\r\nHa\r\nb\r\nc",
       {"a", "b", "c"},
       {"=A+B", "", "=2*C"}},
      {"any marker but H is a formula", "*1\r\n2\r\n3\r\n", {"", "", ""}, {"1", "2", "3"}},
      {"a second help section replaces the first",
       "Ha\r\nb\r\nc\r\nHd\r\ne\r\nf",
       {"d", "e", "f"},
       {"", "", ""}},
      {"file ends inside a section", "Ha\r\nb", {"a", "b", ""}, {"", "", ""}},
      {"399 characters fit",
       "H" + std::string(399, 'y') + "\r\nb\r\nc",
       {std::string(399, 'y'), "b", "c"},
       {"", "", ""}},
      // 400 characters fill the line buffer: the section ends there and the character behind
      // them is the next marker.
      {"a line of 400 characters",
       "H" + long_line + "Fq\r\nr\r\ns",
       {long_line, "", ""},
       {"q", "r", "s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("F.FRM", FormBytes(Header(3), Three(), c.sections));
    Dim(3);
    LoadForm("F", 0, fields_, texts_);
    EXPECT_EQ(FileErrorFlag(), 0);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(fields_(k).FieldName, Three()[static_cast<std::size_t>(k - 1)].FieldName) << k;
      EXPECT_EQ(texts_(k, kHelpText), c.help[static_cast<std::size_t>(k - 1)]) << k;
      EXPECT_EQ(texts_(k, kFormulaText), c.formula[static_cast<std::size_t>(k - 1)]) << k;
      EXPECT_EQ(texts_(k, kShownText), "") << k;
    }
  }
}

TEST_F(FormFileTest, DataPositionsFollowTheLengthsWhateverTheFileHeld) {
  std::vector<FieldRecord> f = {TextField("A", 1, 1, 10), TextField("B", 2, 1, 2),
                                TextField("C", 3, 1, 8)};
  f[0].DataStart = 99;
  f[1].DataStart = -4;
  f[2].DataStart = 7;
  FieldRecord h = Header(3);
  h.RecordLength() = 555;
  Write("POS.FRM", FormBytes(h, f));
  Dim(3);
  LoadForm("POS", 0, fields_, texts_);
  EXPECT_EQ(fields_(1).DataStart, 1);
  EXPECT_EQ(fields_(2).DataStart, 11);
  EXPECT_EQ(fields_(3).DataStart, 13);
  EXPECT_EQ(fields_(0).RecordLength(), 20);
  EXPECT_EQ(fields_(0).FieldCount(), 3);
}

TEST_F(FormFileTest, AChainedFormContinuesTheDataPositions) {
  Write("ONE.FRM", FormBytes(Header(2), {TextField("A", 1, 1, 4), TextField("B", 2, 1, 3)}));
  Write("TWO.FRM", FormBytes(Header(1), {TextField("C", 1, 1, 5)}, "Hhelp of C"));
  Dim(4);
  LoadForm("ONE", 0, fields_, texts_);
  ASSERT_EQ(LastFieldIndex(fields_), 2);
  LoadForm("TWO", 3, fields_, texts_);
  EXPECT_EQ(fields_(3).FieldCount(), 1);
  EXPECT_EQ(fields_(4).DataStart, 8);
  EXPECT_EQ(fields_(0).RecordLength(), 12);
  EXPECT_EQ(texts_(4, kHelpText), "help of C");
  EXPECT_EQ(LastFieldIndex(fields_), 4);
}

TEST_F(FormFileTest, FileNamesGetFrmUnlessTheyHaveAPoint) {
  EXPECT_EQ(FormFileName("ZRV33A"), "ZRV33A.Frm");
  EXPECT_EQ(FormFileName("X.DAT"), "X.DAT");
  EXPECT_EQ(FormFileName("X."), "X.");
  Write("ZRV33A.Frm", FormBytes(Header(1), {TextField("A", 1, 1, 4)}));
  Write("X.DAT", FormBytes(Header(1), {TextField("B", 1, 1, 4)}));
  EXPECT_EQ(FormFieldCount("ZRV33A"), 1);
  Dim(1);
  LoadForm("ZRV33A", 0, fields_, texts_);
  EXPECT_EQ(fields_(1).FieldName[0], 'A');
  LoadForm("X.DAT", 0, fields_, texts_);
  EXPECT_EQ(fields_(1).FieldName[0], 'B');
  EXPECT_EQ(FormFieldCount("X.DAT"), 1);
}

TEST_F(FormFileTest, AMissingFileLeavesTheArraysAndReportsTheError) {
  EXPECT_EQ(FormFieldCount("NONE"), 0);
  Dim(2);
  fields_(1).FieldTop = 42;
  texts_(1, kHelpText) = "kept";
  LoadForm("NONE", 0, fields_, texts_);
  EXPECT_NE(FileErrorFlag(), 0);
  EXPECT_EQ(fields_(1).FieldTop, 42);
  EXPECT_EQ(texts_(1, kHelpText), "kept");
  EXPECT_EQ(fields_(0), FieldRecord{});
}

TEST_F(FormFileTest, AFileEndingInsideTheRecordsKeepsWhatWasRead) {
  const std::string whole = FormBytes(Header(3), Three());
  // Cut inside field 2, 10 bytes into it: its first five words come from the file.
  Write("CUT.FRM", whole.substr(0, 66 * 2 + 10));
  Dim(3);
  fields_(2).ColorOrValue = 9;
  fields_(3).FieldTop = 77;
  LoadForm("CUT", 0, fields_, texts_);
  EXPECT_EQ(FileErrorFlag(), 0);
  EXPECT_EQ(fields_(0).FieldCount(), 3);
  EXPECT_EQ(fields_(1).FieldName, Three()[0].FieldName);
  EXPECT_EQ(fields_(2).FieldTop, 4);
  EXPECT_EQ(fields_(2).DataLength, 2);
  EXPECT_EQ(fields_(2).ColorOrValue, 9);
  EXPECT_EQ(fields_(3).FieldTop, 77);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(texts_(k, kHelpText), "");
}

// Counts that do not fit the file or the arrays: whatever the first word says, no record or text
// lands outside the arrays (the sanitizers would see it) and the loader stops at their end.
TEST_F(FormFileTest, CountsBeyondTheFileOrTheArraysStayInside) {
  struct Case {
    const char* what;
    int16_t count;
    int16_t upper;  // the arrays' upper bound
    int16_t last;   // LastFieldIndex afterwards
  };
  const Case cases[] = {
      {"more fields than the file", 30, 30, 30},
      {"more fields than the arrays", 3, 1, 1},
      {"huge count", 32767, 2, 2},
      {"negative count", -5, 2, 0},
      {"count -1", -1, 2, 0},
      {"zero fields", 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("BAD.FRM", FormBytes(Header(c.count), Three(), "Ha\r\nb\r\nc\r\nHd\r\ne"));
    Dim(c.upper);
    LoadForm("BAD", 0, fields_, texts_);
    EXPECT_EQ(FileErrorFlag(), 0);
    EXPECT_EQ(fields_(0).FieldCount(), c.count);
    EXPECT_EQ(LastFieldIndex(fields_), c.last);
    EXPECT_EQ(FormFieldCount("BAD"), c.count);
  }
}

TEST_F(FormFileTest, EmptyAndOneByteFilesLoadNothing) {
  for (const std::string& bytes : {std::string(), std::string(1, '\x02')}) {
    Write("TINY.FRM", bytes);
    Dim(2);
    LoadForm("TINY", 0, fields_, texts_);
    EXPECT_EQ(FileErrorFlag(), 0);
    EXPECT_EQ(fields_(0).FieldCount(), bytes.empty() ? 0 : 2);
    EXPECT_EQ(FormFieldCount("TINY"), bytes.empty() ? 0 : 2);
  }
}

TEST_F(FormFileTest, FirstElementOutsideTheArraysLoadsNothing) {
  Write("F.FRM", FormBytes(Header(3), Three()));
  Dim(3);
  LoadForm("F", 4, fields_, texts_);
  LoadForm("F", -1, fields_, texts_);
  EXPECT_EQ(fields_(0), FieldRecord{});
}

TEST(FormLookups, FindFieldByNameComparesEightUpperCaseCharacters) {
  FieldArray fields;
  fields.Dim(0, 4);
  fields(0).FieldCount() = 3;
  fields(1) = TextField("NAME", 1, 1, 5);
  fields(2) = TextField("LONGNAME", 2, 1, 5);
  fields(3) = TextField("NAME", 3, 1, 5);
  fields(4) = TextField("HIDDEN", 3, 1, 5);  // beyond the first form's count
  struct Case {
    const char* name;
    int16_t index;
  };
  const Case cases[] = {{"name", 1},        {"NAME", 1}, {"Name    ", 1}, {"longname", 2},
                        {"LONGNAMEXYZ", 2}, {"LONG", 0}, {"hidden", 0},   {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(FindFieldByName(c.name, fields), c.index) << c.name;
}

TEST(FormLookups, LastFieldIndexFollowsTheChain) {
  struct Case {
    const char* what;
    std::vector<int16_t> counts;  // FieldCount word of each element
    int16_t last;
  };
  const Case cases[] = {
      {"one form of 12 fields", {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 12},
      {"two chained forms", {2, 0, 0, 2, 0, 0}, 5},
      {"header in the last element is not a chain", {2, 0, 0, 1}, 2},
      {"count beyond the array", {40, 0, 0}, 2},
      {"negative count", {-3, 0, 0}, 0},
      {"chained count beyond the array", {1, 0, 9, 0}, 3},
  };
  for (const Case& c : cases) {
    FieldArray fields;
    fields.Dim(0, static_cast<int16_t>(c.counts.size() - 1));
    for (std::size_t k = 0; k < c.counts.size(); ++k) {
      fields(static_cast<int>(k)).FieldCount() = c.counts[k];
    }
    EXPECT_EQ(LastFieldIndex(fields), c.last) << c.what;
  }
}

}  // namespace
}  // namespace zrv::forms
