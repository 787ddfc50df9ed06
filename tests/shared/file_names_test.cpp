#include "shared/file_names.h"

#include <gtest/gtest.h>

#include "shared/launcher.h"
#include "shared/shared_state.h"

namespace zrv {
namespace {

// The names by entry are what the programs open; a shifted list would open the wrong file.
TEST(FileName, EntriesNameTheLaunchersFiles) {
  SharedState = SharedStateBlock{};
  SetFileNames();
  struct Case {
    FileEntry entry;
    int number;
    const char* name;
  };
  const Case cases[] = {
      {FileEntry::kNationalMapPicture, 1, "ZRV3U.PCX"},
      {FileEntry::kWorkingTripFile, 7, "TRIP!!!!.TRP"},
      {FileEntry::kUnused9, 9, ""},
      {FileEntry::kLabelGlyphFile, 11, "ZRV31.DTA"},
      {FileEntry::kWorkFile, 15, "TEMPSAVE.TMP"},
      {FileEntry::kLinkIndexLevel3, 18, "ZRV32.IDX"},
      {FileEntry::kWorkingItineraryFile, 30, "TRIP!!!!.TRI"},
      {FileEntry::kMapProgram, 32, "ZRV32.EXE"},
      {FileEntry::kStartupProgram, 38, "ZRV31.EXE"},
      {FileEntry::kSettingsFile, 44, "ZRV32.DTA"},
      {FileEntry::kMapScreenSave, 45, "SCNSAVE2.PCX"},
      {FileEntry::kHelpFile, 50, "ZRV30.HLP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryNumber(c.entry), c.number);
    EXPECT_EQ(FileName(c.entry), c.name) << c.number;
  }
}

TEST(FileName, CutsOnlyThePaddingOnTheRight) {
  SharedState = SharedStateBlock{};
  struct Case {
    const char* stored;
    const char* name;
    const char* base;
  };
  const Case cases[] = {
      {"ZRV3T.PCX   ", "ZRV3T.PCX", "ZRV3T"},
      {"TRIP!!!!.TRP", "TRIP!!!!.TRP", "TRIP!!!!"},  // twelve characters, no padding
      {"  A B.PCX   ", "  A B.PCX", "  A B"},        // blanks inside and in front are the name's
      {"            ", "", ""},
      {"", "", ""},
      {"ABC ", "ABC", ""},  // shorter than an extension: no base name, never out of range
  };
  for (const Case& c : cases) {
    SharedState.FileNameTable(EntryNumber(FileEntry::kTitleForm)) = c.stored;
    EXPECT_EQ(FileName(FileEntry::kTitleForm), c.name) << '"' << c.stored << '"';
    EXPECT_EQ(FormBaseName(FileEntry::kTitleForm), c.base) << '"' << c.stored << '"';
  }
}

TEST(ShippedFileName, OutsideTheTableIsEmpty) {
  EXPECT_STREQ(ShippedFileName(0), "");
  EXPECT_STREQ(ShippedFileName(51), "");
  EXPECT_STREQ(ShippedFileName(-3), "");
  EXPECT_STREQ(ShippedFileName(40), "ZRV3T.PCX");
}

}  // namespace
}  // namespace zrv
