/*
 * Checks how an adapter mask and a command line become the form settings in SharedState, and how a
 * field number finds its choice list. The settings tests and the list test work on that one global
 * block, so each starts from a fresh SharedStateBlock and then calls the matching reset before
 * reading or changing anything.
 */
#include "forms/formcfg.h"

#include <gtest/gtest.h>

#include "shared/shared_state.h"

namespace zrv::forms {
namespace {

// Masks with two bits pin the precedence: 0x18 holds 0x10 and 0x8 and yields 7, not 5. A mask with
// no known bit, such as 0x40, yields 0.
TEST(FormConfig, MonitorCodeIsTheFirstMatchingAdapterBit) {
  struct Case {
    int16_t mask;
    int16_t code;
  };
  const Case cases[] = {{0x200, 8}, {0x220, 8}, {0x20, 8}, {0x10, 7}, {0x18, 7}, {0x8, 5},
                        {0x4, 1},   {0x6, 1},   {0x2, 6},  {0x1, 2},  {0x0, 0},  {0x40, 0}};
  for (const Case& c : cases) EXPECT_EQ(MonitorCodeFor(c.mask), c.code) << c.mask;
}

TEST(FormConfig, DefaultsTakeTheColourSchemeOnlyOnColourMonitorsWithoutSlashB) {
  struct Case {
    int16_t mask;
    const char* command;
    int16_t box, list, selected;
  };
  const Case cases[] = {
      {0x20, "", 0xF01, 0xF00, 0x10F},  {0x8, "", 0xF01, 0xF00, 0x10F},
      {0x20, "/B", 0x700, 0x700, 0x0F}, {0x20, "X /B", 0x700, 0x700, 0x0F},
      {0x10, "", 0x700, 0x700, 0x0F},   {0x2, "", 0x700, 0x700, 0x0F},
  };
  for (const Case& c : cases) {
    SharedState = SharedStateBlock{};
    ResetFormConfig(c.mask, c.command);
    const auto& cfg = SharedState.FormConfig;
    EXPECT_EQ(cfg(CfgBoxColor), c.box) << c.mask << c.command;
    EXPECT_EQ(cfg(CfgListColor), c.list) << c.mask << c.command;
    EXPECT_EQ(cfg(CfgListSelColor), c.selected) << c.mask << c.command;
    EXPECT_EQ(cfg(CfgCellHeight), 14);
    // Elements are signed 16-bit, so 0xAA00 reads back negative without the cast.
    EXPECT_EQ(static_cast<uint16_t>(cfg(CfgSaveSegment)), 0xAA00);
    EXPECT_EQ(cfg(CfgListRows), 7);
    EXPECT_EQ(cfg(CfgListFieldColors), -1);
    EXPECT_EQ(cfg(CfgBarFace + 1), 15);
    EXPECT_EQ(cfg(CfgMsgColors + 3), 8);
  }
}

TEST(FormConfig, ReallocationClearsWhatAnEarlierProgramSet) {
  SharedState = SharedStateBlock{};
  ResetFormConfig(0x20, "");
  SharedState.FormConfig(CfgScreenWidth) = 640;
  SharedState.FormConfig(50) = 9;
  ResetFormConfig(0x20, "");
  EXPECT_EQ(SharedState.FormConfig(CfgScreenWidth), 0);
  EXPECT_EQ(SharedState.FormConfig(50), 0);
  EXPECT_EQ(SharedState.FormConfig.Upper(), 100);
}

TEST(FormConfig, FormScreensSetTheirElementsAndTheExitScreenOnlyTheSize) {
  SharedState = SharedStateBlock{};
  ResetFormConfig(0x20, "/B");
  SetFormScreenElements(false);
  EXPECT_EQ(SharedState.FormConfig(CfgListColor), 0x700);
  EXPECT_EQ(SharedState.FormConfig(CfgListSelColor), 0x70F);
  EXPECT_EQ(SharedState.FormConfig(CfgCellHeight), 16);
  // A second reset restores cell height 14 after the call above made it 16; otherwise the check
  // that the exit screen leaves it alone would fail.
  ResetFormConfig(0x20, "");
  SetFormScreenElements(true);
  EXPECT_EQ(SharedState.FormConfig(CfgScreenWidth), 640);
  EXPECT_EQ(SharedState.FormConfig(CfgScreenHeight), 480);
  EXPECT_EQ(SharedState.FormConfig(CfgCellHeight), 14);
  EXPECT_EQ(SharedState.FormConfig(CfgListColor), 0xF00);
}

// Row 0 of a column lists the field numbers it serves, separated by commas, with blanks ignored.
// Numbers match whole: field 2 gets column 2, although the "12" in column 1 contains that digit.
TEST(ChoiceLists, FieldsFindTheColumnThatNamesThem) {
  SharedState = SharedStateBlock{};
  ResetChoiceLists();
  EXPECT_EQ(ChoiceListFor(1), -1);  // empty lists serve nobody
  SharedState.ChoiceLists.Dim(0, 50, 0, 2);
  SharedState.ChoiceLists(0, 0) = "1";
  SharedState.ChoiceLists(0, 2) = "2,4";
  SharedState.ChoiceLists(0, 1) = " 7 , 12";
  struct Case {
    int field, column;
  };
  const Case cases[] = {{1, 0}, {2, 2}, {4, 2}, {3, -1}, {7, 1}, {12, 1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(ChoiceListFor(c.field), c.column) << c.field;
}

}  // namespace
}  // namespace zrv::forms
