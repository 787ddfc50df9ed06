// The form compiler: descriptions refused with their line, the definition file byte for byte,
// pictures that decode where the form display puts them with the colours the controls read, the
// screen-saver's encoding; and the demonstration form, compiled from data/src/forms, loaded,
// drawn and every kind's value validated, packed and unpacked again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "forms/editform_draw.h"
#include "forms/editform_internal.h"
#include "forms/fieldval.h"
#include "forms/formcfg.h"
#include "forms/frmfile.h"
#include "forms/gdisplay.h"
#include "forms/scrollb.h"
#include "forms/scrollb_internal.h"
#include "platform/runtime/graphics.h"
#include "platform/vga/vga.h"
#include "shared/shared_state.h"
#include "support/drive.h"
#include "support/filelayer.h"
#include "support/pcxload.h"
#include "support/pcxsave.h"
#include "support/planar.h"
#include "support/video.h"
#include "tests/forms/form_files.h"
#include "tools/atlas/forms.h"

namespace zrv::forms::test {
namespace {

namespace fs = std::filesystem;
using atlas::FormSource;

// data/src/forms, found from this file's own place in the tree.
fs::path FormSources() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "src" / "forms";
}

// A description with the given field lines (and anything else) behind a small form's header.
std::string Description(const std::string& body, const std::string& head = "") {
  return "form T\n" + head + "picture 640 480 7\n" + body;
}

TEST(FormDescription, MistakesAreReportedWithTheirLine) {
  struct Case {
    std::string text;
    std::string message;  // the report, after "t.txt:"
  };
  const Case cases[] = {
      {Description("field A kite\nend\n"), "3: no field kind \"kite\""},
      {Description("field A text\n  at 2 2\n  width 5\n"), "3: the field has no \"end\""},
      {Description("field A text\n  width 5\nend\n"), "3: the field needs \"at ROW COLUMN\""},
      {Description("field A text\n  at 2 70\n  width 20\nend\n"),
       "3: the field runs past column 80"},
      {Description("field A integer\n  at 2 2\n  width 4\n  limits 9 1\nend\n"),
       "6: the low limit lies above the high one"},
      {Description("field A integer\n  at 2 2\n  width 4\n  limits 0 40000\nend\n"),
       "3: limits beyond what a integer field holds"},
      {Description("field A date\n  at 2 2\n  limits 02-30-1990 12-31-1999\nend\n"),
       "5: limits: numbers, or dates as MM-DD-YYYY"},
      {Description("field A button\n  box 10 10 40 40\n  label Far too long\nend\n"),
       "3: the label does not fit inside the field"},
      {Description("field A vbar\n  box 10 10 28 59\nend\n"),
       "3: a bar needs more than 50 pixels along for its thumb to travel"},
      {Description("field A hbar\n  box 100 10 300 28\n  thumb 280\nend\n"),
       "3: the thumb lies outside its travel 116 to 267"},
      {Description("field A text\n  at 2 2\n  width 5\n  box 1 1 20 20\nend\n"),
       "6: a text field has no \"box\""},
      {Description("field A text\n  at 2 2\n  width 5\n  width 6\nend\n"),
       "6: \"width\" given twice"},
      {Description("field A button\n  box 10 10 60 40\n  code F13\nend\n"),
       "5: a key code: a number, 'c', Enter, Esc, Tab or F1 to F10"},
      {Description("field A text\n  at 2 2\n  width 5\nend\nfield a text\n"),
       "7: a second field named A"},
      {Description("draw fill 0 0 700 10 3\n"), "3: value 700 is outside 0 to 639"},
      {Description("field A text\n  at 2 2\n  width 5\nend\n", "screen-mode 5\n"),
       "2: screen mode 5 (640 x 350): pictures are drawn for 640 x 480"},
      {"form T\ndesign 400 30\npicture 240 160 7\nfield A text\n  at 26 31\n  width 5\nend\n",
       "3: the picture does not fit the screen from its design position"},
      {"form T\nfield A text\n  at 2 2\n  width 5\nend\n",
       "1: no \"picture WIDTH HEIGHT COLOUR\" line"},
      {Description(""), "1: the form has no fields"},
      {Description("field A text\n  at 2 2\n  width 5\n  protected\nend\n"
                   "field B upper\n  at 3 2\n  width 5\n  protected\nend\n"),
       "1: every field is protected: the focus would have nowhere to go"},
      {Description(
           "field A text\n  at 2 2\n  width 5\n  help \xc3\xa9t\xc3\xa9 \xe2\x82\xac\nend\n"),
       "6: help text: "},
  };
  for (const Case& c : cases) {
    FormSource form;
    const std::string error = atlas::ParseFormSource(c.text, "t.txt", form);
    EXPECT_EQ(error.substr(0, std::min(error.size(), 6 + c.message.size())), "t.txt:" + c.message)
        << c.text;
  }
}

// The definition file is the header, the records and a help section, exactly as the loader
// reads them: data positions 1, 11 and 13 and record length 20 for lengths 10, 2 and 8.
TEST(FormDescription, DefinitionFileByteForByte) {
  const std::string text = Description(
      "field FIRST text\n  at 3 5\n  width 10\n  colour 14\n  help First help\nend\n"
      "field COUNT integer\n  at 4 5\n  width 5\n  limits -5 500\n  decimals 0\n  colour 1\n"
      "  protected\nend\n"
      "field LAST upper\n  at 5 5\n  width 8\n  colour 0\n  help Last help\nend\n",
      "design 0 0\n");
  FormSource form;
  ASSERT_EQ(atlas::ParseFormSource(text, "t.txt", form), "");

  FieldRecord header = Header(3);
  header.RecordLength() = 20;
  FieldRecord first = TextField("FIRST", 3, 5, 14);
  first.DataStart = 1;
  first.ColorOrValue = 14;
  FieldRecord count = TextField("COUNT", 4, 5, 9);
  count.FieldType = kInt16Field;
  count.DataStart = 11;
  count.DataLength = 2;
  count.LowLimit = -5;
  count.HighLimit = 500;
  count.Protected = -1;
  count.ColorOrValue = 1;
  FieldRecord last = TextField("LAST", 5, 5, 12);
  last.FieldType = kUpperField;
  last.DataStart = 13;
  const std::string want =
      FormBytes(header, {first, count, last}, "HFirst help\r\n\r\nLast help\r\n");
  EXPECT_EQ(atlas::FormDefinitionBytes(form), want);
  // Where the loader finds the header's words.
  ASSERT_GE(want.size(), 66u);
  EXPECT_EQ(want[0], 3);
  EXPECT_EQ(want[8], 20);
  EXPECT_EQ(want[22], 16);
  EXPECT_EQ(want[64], 8);
}

TEST(FormDescription, KeyCodesAndDefaults) {
  const std::string text = Description(
      "field B1 button\n  box 10 10 80 40\n  code FFC4h\nend\n"
      "field B2 button\n  box 90 10 160 40\n  code 'x'\nend\n"
      "field B3 button\n  box 170 10 240 40\n  code Esc\nend\n"
      "field C check-box\n  box 10 60 26 74\nend\n"
      "field H hot-area\n  box 40 60 100 90\n  code 300\nend\n"
      "field V vbar\n  box 300 10 318 200\nend\n");
  FormSource form;
  ASSERT_EQ(atlas::ParseFormSource(text, "t.txt", form), "");
  ASSERT_EQ(form.fields.size(), 6u);
  EXPECT_EQ(form.fields[0].record.ColorOrValue, -60);
  EXPECT_EQ(form.fields[1].record.ColorOrValue, 'x');
  EXPECT_EQ(form.fields[2].record.ColorOrValue, 27);
  const FieldRecord& box = form.fields[3].record;
  EXPECT_EQ(box.LowLimit, -1) << "check boxes ship unticked";
  EXPECT_EQ(box.PageStep, 15);
  EXPECT_EQ(box.Decimals, 15);
  EXPECT_EQ(box.DataLength, 1);
  EXPECT_EQ(form.fields[4].record.LowLimit, 0) << "a hot area";
  EXPECT_EQ(form.fields[4].record.DataLength, 0);
  const FieldRecord& bar = form.fields[5].record;
  EXPECT_EQ(bar.ThumbPos, 26);
  EXPECT_EQ(bar.LowLimit, 0);
  EXPECT_EQ(bar.HighLimit, 100);
  EXPECT_EQ(bar.DataLength, 2);
  EXPECT_EQ(form.header.DesignCellHeight(), 16);
  EXPECT_EQ(form.header.ScreenMode(), 8);
}

// Compiles descriptions into the shipped data folder of a test drive and shows them as a form
// screen would.
class CompiledForm : public testing::Test {
 protected:
  void SetUp() override {
    pcxload_internal::ForgetState();
    gdisplay_internal::ForgetState();
    scrollb_internal::ResetScrollBarModule();
    editform_internal::ResetEditFormModule();
    SharedState = SharedStateBlock{};
    ResetFormConfig(kAdapterVgaColour, "");
  }

  std::string Compile(const std::string& name, const std::string& text) {
    const fs::path source = drive_.root() / (name + ".txt");
    zrv::test::Drive::WriteHost(source, text);
    return atlas::WriteForm(source.string(), drive_.data().string());
  }
  std::string CompileFile(const fs::path& source) {
    return atlas::WriteForm(source.string(), drive_.data().string());
  }

  // LoadForm, then the picture at the form's design position.
  void Show(const std::string& name) {
    const int16_t n = FormFieldCount(name);
    ASSERT_GT(n, 0);
    fields_.Dim(0, n);
    texts_.Dim(0, n, 0, 2);
    LoadForm(name, 0, fields_, texts_);
    rt::Screen(12);
    ResetVgaRegisters();
    rt::FillPixels(0, 0, 639, 479, 13);  // what lies outside a smaller picture
    int16_t row = fields_(0).DesignRow();
    int16_t page = 0;
    int16_t result = -1;
    ShowFormPicture(name, fields_, row, fields_(0).DesignColumn(), page, result);
    ASSERT_EQ(result, kPictureShown);
    SetFormScreenElements(false);
  }

  static int Pixel(int x, int y) { return vga::PixelColour(x, y); }

  zrv::test::Drive drive_;
  FieldArray fields_;
  FormTextArray texts_;
};

// A dialog-sized picture lands at its design position and carries, where the controls read
// them, the colours the description gave.
TEST_F(CompiledForm, SmallPictureAtItsDesignPosition) {
  const std::string text =
      "form DIALOG\ndesign 140 26\npicture 240 160 7\n"
      "draw box 200 140 439 299 0\n"
      "field NAME text\n  at 11 28\n  width 12\n  colour 14\n  background 1\nend\n"
      "field OK button\n  box 216 260 296 290\n  label OK\n  face 7\n  light 15\n  dark 8\n"
      "  code Enter\nend\n"
      "field BAR vbar\n  box 410 150 428 290\n  face 7\n  light 15\n  dark 8\n  track 3\nend\n"
      "field BOX check-box\n  box 320 240 336 254\n  label Yes\nend\n";
  ASSERT_EQ(Compile("dialog", text), "");
  Show("DIALOG");
  EXPECT_EQ(Pixel(199, 200), 13) << "left of the picture";
  EXPECT_EQ(Pixel(440, 200), 13) << "right of it";
  EXPECT_EQ(Pixel(300, 139), 13) << "above it";
  EXPECT_EQ(Pixel(300, 300), 13) << "below it";
  EXPECT_EQ(Pixel(200, 140), 0);
  EXPECT_EQ(Pixel(439, 299), 0);
  EXPECT_EQ(Pixel(300, 145), 7);
  // The text field's cells, 12 columns from pixel 216 on row 11 (pixels 160-175).
  EXPECT_EQ(Pixel(8 * 28 - 1, 16 * 11 - 1), 1);
  EXPECT_EQ(Pixel(216, 160), 1);
  EXPECT_EQ(Pixel(311, 175), 1);
  // The button where the press and the focus ring read it.
  EXPECT_EQ(Pixel(216 + 5, 260 + 5), 7);
  EXPECT_EQ(Pixel(296 - 2, 290 - 3), 8);
  EXPECT_EQ(Pixel(216 + 2, 260 + 3), 15);
  EXPECT_EQ(Pixel(216 + 2, 260 + 2), 15);
  EXPECT_EQ(Pixel(296 - 2, 290 - 2), 8);
  // The bar has no thumb in the picture; its colours read back as described.
  ScrollBarRecord bar;
  bar.BarLeft = 410;
  bar.BarTop = 150;
  bar.BarRight = 428;
  bar.BarBottom = 290;
  bar.ThumbPos = 166;
  ReadScrollBarColors(bar, -1);
  EXPECT_EQ(ScrollBarColors().face, 7);
  EXPECT_EQ(ScrollBarColors().highlight, 15);
  EXPECT_EQ(ScrollBarColors().shadow, 8);
  EXPECT_EQ(ScrollBarColors().track, 3);
  EXPECT_EQ(Pixel(419, 180), 3) << "track where the thumb would be";
  // The check box: black frame, white inside.
  EXPECT_EQ(Pixel(320, 240), 0);
  EXPECT_EQ(Pixel(328, 247), 15);
}

// A full-screen picture is encoded exactly as the screen saver encodes the screen it shows.
TEST_F(CompiledForm, FullScreenPictureIsWhatTheScreenSaverWrites) {
  ASSERT_EQ(CompileFile(FormSources() / "demo.txt"), "");
  Show("DEMO");
  ASSERT_EQ(PcxSaveScreen("SAVED.PCX"), 0);
  const std::string saved = zrv::test::Drive::ReadHost(drive_.user() / "SAVED.PCX");
  const std::string compiled = zrv::test::Drive::ReadHost(drive_.data() / "DEMO.PCX");
  EXPECT_EQ(compiled.size(), saved.size());
  EXPECT_TRUE(compiled == saved);
}

TEST_F(CompiledForm, NameMustMatchTheFile) {
  EXPECT_EQ(Compile("other", Description("field A text\n  at 2 2\n  width 5\nend\n")),
            "other.txt: the form is called T, so the file must be T.txt (in any case)");
  EXPECT_FALSE(fs::exists(drive_.data() / "T.Frm"));
  EXPECT_EQ(atlas::WriteForm((drive_.root() / "missing.txt").string(), drive_.data().string()),
            (drive_.root() / "missing.txt").string() + ": cannot be read");
}

// The forms the programs ship with compile, and each is refused when it lacks what its program
// reads: a field of the wrong kind or width, a button code, the picture on its saved area.
TEST_F(CompiledForm, ShippedFormsHoldWhatTheirProgramsRead) {
  for (const char* name : {"zrv3t", "zrv3s", "zrv3e", "zrv34a", "zrv34b", "zrv34c", "zrv34d"}) {
    EXPECT_EQ(CompileFile(FormSources() / (std::string(name) + ".txt")), "") << name;
  }
  struct Case {
    const char* form;
    std::string from, to;  // the change made to the shipped description
    std::string message;   // the report's end
  };
  const Case cases[] = {
      {"zrv34a", "picture 192 240 7", "picture 200 240 7",
       "the ZRV34A picture must cover (240,144)-(431,383), not (240,144)-(439,383)"},
      {"zrv34b", "picture 240 160 7", "picture 240 170 7",
       "the ZRV34B picture must cover (200,140)-(439,299), not (200,140)-(439,309)"},
      {"zrv34a", "code F4", "code F5", "ZRV34A needs a push button with the code -62"},
      {"zrv3t", "code F2", "code F4", "ZRV3T needs a push button with the code -60"},
      {"zrv3e", "code F3", "code Esc", "ZRV3E needs a push button with the code -61"},
      {"zrv3s", "limits 25 150", "limits 0 150",
       "ZRV3S field 3 (the speed percentage) must have the limits 25 to 150"},
      {"zrv3s", "field SPEED integer", "field SPEED long",
       "ZRV3S field 3 (the speed percentage) must be an integer field"},
      {"zrv3s", "field LABELS check-box\n  box 152 148 168 162\n  label State abbreviations\n",
       "field LABELS hot-area\n  box 152 148 168 162\n",
       "ZRV3S field 1 (the state abbreviations' check box) must be a check box"},
      {"zrv34b", "field TRIP list", "field TRIP upper",
       "ZRV34B field 1 (the list of trips) must be a list field"},
      {"zrv34c", "  width 8", "  width 7",
       "ZRV34C field 3 (the trip name) must be 8 characters wide"},
      {"zrv34d", "  width 8\n  colour 0\n", "  width 8\n  colour 0\n  protected\n",
       "ZRV34D field 4 (the new name) must not be protected"},
  };
  for (const Case& c : cases) {
    std::string text = zrv::test::Drive::ReadHost(FormSources() / (std::string(c.form) + ".txt"));
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.form << ": " << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string error = Compile(c.form, text);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.form << ": " << error;
  }
  // A form the programs do not know is not held to any of this.
  EXPECT_EQ(Compile("t", Description("field A text\n  at 2 2\n  width 5\nend\n")), "");
}

class DemoForm : public CompiledForm {
 protected:
  void SetUp() override {
    CompiledForm::SetUp();
    ASSERT_EQ(CompileFile(FormSources() / "demo.txt"), "");
    Show("DEMO");
    texts_(0, 0) = std::string(static_cast<size_t>(fields_(0).RecordLength()), ' ');
  }
  int16_t Field(const char* name) const { return FindFieldByName(name, fields_); }
};

TEST_F(DemoForm, HoldsOneFieldOfEveryKind) {
  ASSERT_EQ(LastFieldIndex(fields_), 23);
  std::set<int> kinds;
  for (int i = 1; i <= 23; ++i) kinds.insert(fields_(i).FieldType);
  EXPECT_EQ(kinds.size(), 23u);
  EXPECT_EQ(*kinds.begin(), 1);
  EXPECT_EQ(*kinds.rbegin(), 23);
  EXPECT_EQ(texts_(Field("NAME"), kHelpText), "A name of up to 20 characters.");
  EXPECT_EQ(texts_(Field("DIGITS"), kHelpText), "");
  EXPECT_EQ(fields_(Field("DONE")).ColorOrValue, -60);
  EXPECT_EQ(FileErrorFlag(), 0);
}

// Every kind that holds a value: the text as typed is validated and packed, the record unpacked
// into a fresh text, and the text shown comes back the same.
TEST_F(DemoForm, EveryKindValidatesPacksAndUnpacks) {
  struct Case {
    const char* field;
    std::string typed;  // into the field's positions, as the editor keeps them
    int16_t bad;
    std::string validated;  // the text in its standard form
    std::string unpacked;   // rebuilt from the record
  };
  const Case cases[] = {
      {"NAME", "Ada Lovelace", kFieldValid, "Ada Lovelace        ", "Ada Lovelace        "},
      {"TITLE", "road trip planner", kFieldValid, "Road Trip Planner   ", "Road Trip Planner   "},
      {"CODE", "abc12", kFieldValid, "ABC12   ", "ABC12   "},
      {"DIGITS", "-0042", kFieldValid, "-0042     ", "-0042     "},
      {"ANSWER", "Y", kFieldValid, "Y", "Y"},
      // The mask rounds the text; the integer is packed rounded down.
      {"COUNT", "12.7", kFieldValid, "    13", "    12"},
      {"COUNT", "1000", kFieldOutOfRange, "", ""},
      {"COUNT", "1.2.3", kFieldOutOfRange, "", ""},
      {"MILES", "1234567", kFieldValid, "  1,234,567", "  1,234,567"},
      {"RATE", "3.14159", kFieldValid, "        3.14", "        3.14"},
      {"RATIO", "-2.5", kFieldValid, "        -2.500", "        -2.500"},
      {"PRICE", "1234.5", kFieldValid, "   $1,234.50", "   $1,234.50"},
      {"PRICE", "-1", kFieldOutOfRange, "", ""},
      {"PRICE", "", kFieldValid, "            ", "            "},
      {"START", " 7- 4-99", kFieldValid, "07-04-1999", "07-04-1999"},
      {"START", "02-30-1999", kFieldBadDate, "", ""},
      {"START", "01-01-1980", kFieldOutOfRange, "", ""},
      {"START", kBlankDate, kFieldValid, kBlankDate, kBlankDate},
      {"FINISH", "31-12-1999", kFieldValid, "31-12-1999", "31-12-1999"},
      {"PHONE", "(918) 555-1234", kFieldValid, "(918) 555-1234", "(918) 555-1234"},
      {"ZIP", "74101-2345", kFieldValid, "74101-2345", "74101-2345"},
      {"SSN", "123-45-6789", kFieldValid, "123-45-6789", "123-45-6789"},
      {"TOTAL", "77", kFieldValid, "    77", "    77"},
      {"CHOICE", "Second", kFieldValid, "Second      ", "Second      "},
      {"TICK", "X", kFieldValid, "X", ""},
  };
  for (const Case& c : cases) {
    const int16_t i = Field(c.field);
    ASSERT_GT(i, 0) << c.field;
    const FieldRecord& f = fields_(i);
    Text typed = c.typed;
    if (f.FieldType < kCheckBoxField) {
      typed.resize(static_cast<size_t>(f.FieldRight - f.FieldLeft + 1), ' ');
    }
    texts_(i, kShownText) = typed;
    const std::string record = texts_(0, 0);
    int16_t bad = 99;
    ValidateField(i, texts_, fields_, bad);
    EXPECT_EQ(bad, c.bad) << c.field << " " << c.typed;
    if (c.bad != kFieldValid) {
      EXPECT_EQ(texts_(0, 0), record) << c.field << " " << c.typed << ": nothing packed";
      continue;
    }
    EXPECT_EQ(texts_(i, kShownText), c.validated) << c.field << " " << c.typed;
    if (f.FieldType == kCheckBoxField) {
      EXPECT_EQ(texts_(0, 0)[static_cast<size_t>(f.DataStart - 1)], 'X');
      continue;
    }
    texts_(i, kShownText) = "";
    int16_t first = i;
    int16_t last = i;
    UnpackFields(first, last, texts_, fields_);
    EXPECT_EQ(texts_(i, kShownText), c.unpacked) << c.field << " " << c.typed << " unpacked";
  }
}

// Drawn over its picture, every text field shows on the white cells the picture gives it, the
// check box takes its mark and the bars their thumbs.
TEST_F(DemoForm, FieldsDrawOverThePicture) {
  for (int i = 1; i <= 23; ++i) {
    const FieldRecord& f = fields_(i);
    if (f.FieldType < kCheckBoxField && f.FieldType != kNotesField &&
        f.FieldType != kScrollTextField) {
      texts_(i, kShownText) = std::string(static_cast<size_t>(f.FieldRight - f.FieldLeft + 1), '#');
    }
  }
  texts_(Field("TICK"), kShownText) = "X";
  int16_t first = 0;
  int16_t last = 0;
  DrawFields(first, last, texts_, fields_);
  for (int i = 1; i <= 23; ++i) {
    const FieldRecord& f = fields_(i);
    if (texts_(i, kShownText).empty() || f.FieldType >= kCheckBoxField) continue;
    // '#' has pixels in its cell's middle row; the cell's bottom-right pixel stays background.
    int ink = 0;
    for (int x = 8 * (f.FieldLeft - 1); x < 8 * f.FieldLeft; ++x) {
      ink += Pixel(x, 16 * (f.FieldTop - 1) + 8) == f.ColorOrValue ? 1 : 0;
    }
    EXPECT_GT(ink, 0) << "field " << i;
    EXPECT_EQ(Pixel(8 * f.FieldLeft - 1, 16 * f.FieldTop - 1), 15) << "field " << i;
  }
  const FieldRecord& tick = fields_(Field("TICK"));
  EXPECT_EQ(tick.LowLimit, -2);
  EXPECT_EQ(Pixel(tick.FieldLeft + 8, tick.FieldTop + 7), 0) << "the mark: white XOR white";
  const FieldRecord& level = fields_(Field("LEVEL"));
  EXPECT_EQ(level.ThumbPos, 160 + 16 + 48) << "25 of 0 to 100 over 191 pixels of travel";
  EXPECT_EQ(Pixel(level.ThumbPos, 433), 0);
  const FieldRecord& depth = fields_(Field("DEPTH"));
  EXPECT_EQ(depth.ThumbPos, 76);
  EXPECT_EQ(Pixel(609, depth.ThumbPos), 0);
}

}  // namespace
}  // namespace zrv::forms::test
