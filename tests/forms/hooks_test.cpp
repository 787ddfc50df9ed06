// The switched-off features: the notes hook reads one key and the last press's text cell and
// changes nothing else; the other hooks leave everything as it was.
#include <gtest/gtest.h>

#include <string>

#include "forms/formcfg.h"
#include "forms/nocalc.h"
#include "forms/noeval.h"
#include "forms/nonotesg.h"
#include "forms/noscroll.h"
#include "platform/machine/hw.h"
#include "shared/shared_state.h"
#include "support/mouse.h"
#include "support/test_machine.h"
#include "support/video.h"

namespace zrv::forms {
namespace {

using namespace std::string_literals;

class NotesHookTest : public testing::Test {
 protected:
  void SetUp() override {
    mouse_internal::ForgetDriver();
    SharedState = SharedStateBlock{};
    ResetFormConfig(kAdapterVgaColour, "");
    SharedState.FormConfig(CfgCellHeight) = 16;
    hw::Regs r;
    r.ax = 0x0012;
    hw::Int(0x10, r);
    int16_t present = 0;
    MouseReset(present);
    ASSERT_EQ(present, -1);
    lines_.Dim(0, 2);
    lines_(1) = "first line";
    record_.InsertFlag = -1;
    record_.LeaveRequest = 0;
    record_.EditedFlag = 0;
    record_.CurrentLine = 1;
  }
  void TearDown() override { mouse_internal::ForgetDriver(); }

  zrv::test::TestMachine tm_;
  NotesLines lines_;
  NotesRecord record_;
  Text key_ = "stale";
  int16_t mode_ = 1;
};

TEST_F(NotesHookTest, ReadsOneWaitingKeyAtATime) {
  tm_.Key(0x1E, true);  // A
  tm_.Key(0x1E, false);
  tm_.Key(0x48, true, true);  // grey Up
  tm_.Key(0x48, false, true);
  EditNotesHook(lines_, key_, mode_, record_);
  EXPECT_EQ(key_, "a");
  EditNotesHook(lines_, key_, mode_, record_);
  EXPECT_EQ(key_, "\0\x48"s);
  EditNotesHook(lines_, key_, mode_, record_);
  EXPECT_EQ(key_, "");
  EXPECT_EQ(lines_(1), "first line");
  EXPECT_EQ(mode_, 1);
}

// The scrolling-text hook shares the notes hook's key reading while its field is edited, so that
// Tab, Enter and the arrows can leave the field; drawing the field reads nothing.
TEST_F(NotesHookTest, ScrollTextHookReadsTheNextKeyOnlyWhileEditing) {
  tm_.Key(0x0F, true);  // Tab
  tm_.Key(0x0F, false);
  Text text = "scrolling";
  ScrollTextRecord record{.Status = 1, .Mode = kScrollTextDrawOnly};
  ScrollFieldHook(text, key_, record);
  EXPECT_EQ(key_, "stale");
  record.Mode = 1;
  ScrollFieldHook(text, key_, record);
  EXPECT_EQ(key_, "\t");
  ScrollFieldHook(text, key_, record);
  EXPECT_EQ(key_, "");
  EXPECT_EQ(text, "scrolling");
  EXPECT_EQ(record, (ScrollTextRecord{.Status = 1, .Mode = 1}));
}

TEST_F(NotesHookTest, ReportsPressesAndTheirTextCell) {
  tm_.MoveMouse(100, 50);
  tm_.Button(0, true);
  tm_.Button(0, false);
  tm_.MoveMouse(300, 400);
  tm_.Button(0, true);
  tm_.Button(0, false);
  NotesRecord before = record_;
  EditNotesHook(lines_, key_, mode_, record_);
  EXPECT_EQ(record_.PressCount, 2);
  EXPECT_EQ(record_.MouseRow, 400 / 16 + 1);
  EXPECT_EQ(record_.MouseCol, 300 / 8 + 1);
  before.PressCount = record_.PressCount;
  before.MouseRow = record_.MouseRow;
  before.MouseCol = record_.MouseCol;
  EXPECT_EQ(record_, before);  // leave request, edited and insert flags untouched

  EditNotesHook(lines_, key_, mode_, record_);
  EXPECT_EQ(record_.PressCount, 0);
}

TEST(SwitchedOffHooks, ChangeNothing) {
  FormState state;
  state.CurrentField = 3;
  FieldArray fields;
  fields.Dim(0, 1);
  fields(1).FieldType = kCalculatedField;
  FormTextArray texts;
  texts.Dim(0, 1, 0, 2);
  texts(1, 0) = "12";
  int16_t field = 1;
  const FieldArray fields_before = fields;
  const FormTextArray texts_before = texts;
  CalcFieldsHook(state, field, texts, fields);
  EXPECT_EQ(state.CurrentField, 3);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(fields, fields_before);
  EXPECT_EQ(texts, texts_before);

  Text formula = "=A1*2";
  FormulaHook(formula, fields);
  EXPECT_EQ(formula, "=A1*2");
  EXPECT_EQ(EvalFormulaHook(formula), 0.0);

  Text text = "scrolling";
  Text key = "x";
  ScrollTextRecord record;
  record.Status = 1;
  record.Mode = kScrollTextDrawOnly;
  ScrollFieldHook(text, key, record);
  EXPECT_EQ(text, "scrolling");
  EXPECT_EQ(key, "x");
  EXPECT_EQ(record, (ScrollTextRecord{.Status = 1, .Mode = kScrollTextDrawOnly}));
}

}  // namespace
}  // namespace zrv::forms
