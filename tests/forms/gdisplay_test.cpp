// Showing form pictures: the mode and metrics chosen from the form's header and the monitor, the
// palette of EGA forms, the row count carried from one form to the next, the refusals, where a
// smaller picture lands; moving forms; and the capture sizes.
#include "forms/gdisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "forms/formcfg.h"
#include "forms/garraysz.h"
#include "platform/machine/hw.h"
#include "shared/shared_state.h"
#include "support/drive.h"
#include "support/pcxload.h"
#include "support/planar.h"
#include "support/video.h"
#include "support/video_internal.h"

namespace zrv::forms {
namespace {

using Rgb = std::array<uint8_t, 3>;

// A picture of one colour, four planes of one bit, run-length encoded.
std::string Picture(int width, int height, uint8_t colour, const std::vector<Rgb>& palette = {}) {
  std::string h(128, '\0');
  const auto put = [&](std::size_t at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  put(8, width - 1);
  put(10, height - 1);
  for (std::size_t k = 0; k < palette.size(); ++k) {
    for (std::size_t c = 0; c < 3; ++c) h[16 + 3 * k + c] = static_cast<char>(palette[k][c]);
  }
  h[65] = 4;
  const int line = ((width + 7) / 8 + 1) / 2 * 2;
  put(66, line);
  std::string data;
  for (int y = 0; y < height; ++y) {
    for (int p = 0; p < 4; ++p) {
      const char b = static_cast<char>(((colour >> p) & 1) != 0 ? 0xFF : 0x00);
      for (int left = line; left > 0; left -= 63) {
        const int n = left < 63 ? left : 63;
        data += static_cast<char>(0xC0 + n);
        data += b;
      }
    }
  }
  return h + data;
}

FieldRecord FormHeader(int16_t screen_mode, int16_t cell_height, int16_t row = 0,
                       int16_t column = 0) {
  FieldRecord h;
  h.FieldCount() = 2;
  h.ScreenMode() = screen_mode;
  h.DesignCellHeight() = cell_height;
  h.DesignRow() = row;
  h.DesignColumn() = column;
  return h;
}

class ShowFormPictureTest : public testing::Test {
 protected:
  void SetUp() override {
    pcxload_internal::ForgetState();
    gdisplay_internal::ForgetState();
    internal::ResetVideoState();
    SharedState = SharedStateBlock{};
    ResetFormConfig(kAdapterVgaColour, "");
    fields_.Dim(0, 2);
    page_ = 1;
  }
  void TearDown() override { pcxload_internal::ForgetState(); }

  void Write(const std::string& name, const std::string& bytes) {
    zrv::test::Drive::WriteHost(drive_.user() / name, bytes);
  }
  int16_t Show(const std::string& name, int16_t row = 0, int16_t column = 0) {
    int16_t result = -9;
    ShowFormPicture(name, fields_, row, column, page_, result);
    shown_row_ = row;
    return result;
  }
  int16_t Cfg(int element) { return SharedState.FormConfig(element); }
  static uint8_t BiosMode() { return machine::M().vga.bios_mode; }
  static uint8_t BiosCellHeight() { return hw::Peek(0x40, 0x85); }

  zrv::test::Drive drive_;
  FieldArray fields_;
  int16_t page_ = 1;
  int16_t shown_row_ = 0;
};

TEST_F(ShowFormPictureTest, ScreenModeAndCellHeightChooseTheMetrics) {
  struct Case {
    const char* what;
    int16_t screen_mode, cell_height;
    uint8_t bios_mode;
    int16_t height, rows, cell, rows_font, page;
    uint16_t segment;
  };
  const Case cases[] = {
      {"VGA form, 16-pixel cells", 8, 16, 0x12, 480, 30, 16, 16, 0, 0xAA00},
      {"VGA form, 8-pixel cells", 8, 8, 0x12, 480, 60, 8, 8, 0, 0xAA00},
      {"EGA form, 14-pixel cells", 5, 14, 0x10, 350, 25, 14, 14, 1, 0xA800},
      {"EGA form, 8-pixel cells", 5, 8, 0x10, 350, 43, 8, 8, 1, 0xA800},
      {"any monitor's form", 0, 0, 0x12, 480, 30, 16, 16, 0, 0xAA00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fields_(0) = FormHeader(c.screen_mode, c.cell_height);
    Write("FORM.PCX", Picture(640, 480, 1));
    ASSERT_EQ(Show("FORM"), kPictureShown);
    EXPECT_EQ(BiosMode(), c.bios_mode);
    EXPECT_EQ(Cfg(CfgScreenWidth), 640);
    EXPECT_EQ(Cfg(CfgScreenHeight), c.height);
    EXPECT_EQ(Cfg(CfgTextRows), c.rows);
    EXPECT_EQ(Cfg(CfgCellHeight), c.cell);
    EXPECT_EQ(static_cast<uint16_t>(Cfg(CfgSaveSegment)), c.segment);
    EXPECT_EQ(BiosCellHeight(), c.rows_font);
    EXPECT_EQ(hw::Peek(0x40, 0x84) + 1, c.rows);
    EXPECT_EQ(page_, c.page);
    EXPECT_EQ(gdisplay_internal::PreviousRows(), c.rows);
    if (c.page == 0) {
      EXPECT_EQ(ReadPixel(0, 0), 1);
    }
  }
}

TEST_F(ShowFormPictureTest, EgaFormsTakeTheirPaletteFromThePicture) {
  fields_(0) = FormHeader(5, 14);
  std::vector<Rgb> palette(16, Rgb{0, 0, 0});
  palette[3] = {0xFF, 0x80, 0x40};
  palette[5] = {0x40, 0xFF, 0x80};
  palette[15] = {0xFF, 0xFF, 0xFF};
  Write("EGA.PCX", Picture(640, 350, 3, palette));
  ASSERT_EQ(Show("EGA"), kPictureShown);
  EXPECT_EQ(PaletteGet(3), 0x2E);
  EXPECT_EQ(PaletteGet(5), 0x20 + 0x10 + 0x02 + 0x01);
  EXPECT_EQ(PaletteGet(15), 0x3F);
  EXPECT_EQ(PaletteGet(0), 0);
}

TEST_F(ShowFormPictureTest, VgaFormsKeepTheProgramsPalette) {
  fields_(0) = FormHeader(8, 16);
  Write("VGA.PCX", Picture(640, 480, 3, std::vector<Rgb>(16, Rgb{0xFF, 0xFF, 0xFF})));
  ASSERT_EQ(Show("VGA"), kPictureShown);
  EXPECT_EQ(PaletteGet(3), 3);
}

TEST_F(ShowFormPictureTest, RefusalsLeaveModeAndSettingsAlone) {
  Write("VGA.PCX", Picture(640, 480, 2));
  SharedState.FormConfig(CfgTextRows) = 7;
  const auto config = SharedState.FormConfig;

  fields_(0) = FormHeader(8, 16, 75, 15);
  SharedState.FormConfig(CfgMonitorType) = 7;
  EXPECT_EQ(Show("VGA"), kModeNotSupported);
  SharedState.FormConfig(CfgMonitorType) = 8;
  EXPECT_EQ(Show("MISSING"), kPictureNotOpened);
  SharedState.FormConfig(CfgMonitorType) = 5;
  const FieldRecord field = fields_(1);
  EXPECT_EQ(Show("VGA", 100, 20), kModeNotSupported);
  EXPECT_EQ(fields_(1), field);
  SharedState.FormConfig(CfgMonitorType) = 8;

  EXPECT_EQ(SharedState.FormConfig, config);
  EXPECT_EQ(BiosMode(), 0x03);
  EXPECT_EQ(gdisplay_internal::PreviousRows(), 0);
}

// A form that fixes no cell height keeps the row count of the form before it, brought to a row
// count of its own mode.
TEST_F(ShowFormPictureTest, RowCountCarriesOverToFormsWithoutCellHeight) {
  struct Case {
    const char* what;
    int16_t first_mode, first_cell, monitor, then_rows;
  };
  const Case cases[] = {
      {"60 rows stay on VGA", 8, 8, 8, 60},       {"43 EGA rows become 30", 5, 8, 8, 30},
      {"25 EGA rows become 30", 5, 14, 8, 30},    {"30 rows stay", 8, 16, 8, 30},
      {"EGA monitor keeps 43 rows", 5, 8, 5, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SharedState.FormConfig(CfgMonitorType) = c.monitor;
    Write("P.PCX", Picture(640, 480, 1));
    fields_(0) = FormHeader(c.first_mode, c.first_cell);
    ASSERT_EQ(Show("P"), kPictureShown);
    fields_(0) = FormHeader(0, 0);
    ASSERT_EQ(Show("P"), kPictureShown);
    EXPECT_EQ(Cfg(CfgTextRows), c.then_rows);
    EXPECT_EQ(Cfg(CfgCellHeight), c.then_rows == 60 || c.then_rows == 43 ? 8
                                  : c.monitor == 5                       ? 14
                                                                         : 16);
  }
}

TEST_F(ShowFormPictureTest, ASmallerPictureLandsWhereTheFormIsShown) {
  fields_(0) = FormHeader(8, 16, 75, 15);
  fields_(1).FieldType = kTextField;
  fields_(1).FieldTop = 6;
  fields_(2).FieldType = kButtonField;
  fields_(2).FieldTop = 120;
  Write("SMALL.PCX", Picture(64, 20, 4));

  ASSERT_EQ(Show("SMALL", 75, 15), kPictureShown);
  EXPECT_EQ(shown_row_, 75);
  EXPECT_EQ(ReadPixel(112, 75), 4);
  EXPECT_EQ(ReadPixel(175, 94), 4);
  EXPECT_EQ(ReadPixel(111, 75), 0);
  EXPECT_EQ(ReadPixel(112, 74), 0);
  EXPECT_EQ(ReadPixel(176, 75), 0);
  EXPECT_EQ(fields_(1).FieldTop, 6);

  // 25 pixels further down is one whole text row: the fields move a row, the picture 16 pixels.
  ASSERT_EQ(Show("SMALL", 100, 15), kPictureShown);
  EXPECT_EQ(shown_row_, 91);
  EXPECT_EQ(fields_(1).FieldTop, 7);
  EXPECT_EQ(fields_(2).FieldTop, 136);
  EXPECT_EQ(ReadPixel(112, 91), 4);
  EXPECT_EQ(ReadPixel(112, 110), 4);
}

TEST_F(ShowFormPictureTest, FormsForAnyMonitorAreNotMoved) {
  fields_(0) = FormHeader(0, 16, 75, 15);
  fields_(1).FieldType = kTextField;
  fields_(1).FieldTop = 6;
  Write("SMALL.PCX", Picture(64, 20, 4));
  ASSERT_EQ(Show("SMALL", 100, 20), kPictureShown);
  EXPECT_EQ(shown_row_, 100);
  EXPECT_EQ(fields_(1).FieldTop, 6);
  EXPECT_EQ(ReadPixel(152, 100), 4);
}

TEST_F(ShowFormPictureTest, RowAndColumnZeroDecodeAtThePicturesOwnPlace) {
  fields_(0) = FormHeader(8, 16, 75, 15);
  fields_(1).FieldType = kTextField;
  fields_(1).FieldTop = 6;
  Write("SMALL.PCX", Picture(64, 20, 4));
  ASSERT_EQ(Show("SMALL", 0, 0), kPictureShown);
  EXPECT_EQ(ReadPixel(0, 0), 4);
  EXPECT_EQ(fields_(1).FieldTop, 6);
}

class MoveFormTest : public testing::Test {
 protected:
  void SetUp() override {
    SharedState = SharedStateBlock{};
    ResetFormConfig(kAdapterVgaColour, "");
    SharedState.FormConfig(CfgCellHeight) = 16;
    fields_.Dim(0, 5);
    fields_(0) = FormHeader(8, 16, 100, 10);
    fields_(0).FieldCount() = 5;
    Set(1, kTextField, 10, 20, 30, 0, 0);
    Set(2, kNotesField, 10, 20, 30, 12, 0);
    Set(3, kHBarField, 200, 80, 280, 218, 96);
    Set(4, kVBarField, 200, 300, 318, 400, 216);
    Set(5, kButtonField, 200, 80, 160, 230, 0);
  }
  void Set(int i, int16_t type, int16_t top, int16_t left, int16_t right, int16_t bottom,
           int16_t thumb) {
    FieldRecord& f = fields_(i);
    f.FieldType = type;
    f.FieldTop = top;
    f.FieldLeft = left;
    f.FieldRight = right;
    f.FieldBottom = bottom;
    f.ThumbPos = thumb;
  }
  FieldArray fields_;
};

TEST_F(MoveFormTest, FieldsMoveByWholeTextRows) {
  struct Case {
    int16_t row, column;
    int16_t d_rows, d_cols;  // design minus position, in text rows and columns
    int16_t row_after;
  };
  const Case cases[] = {
      {75, 10, 1, 0, 84},    // 25 pixels up: one row, the row keeps the design offset
      {100, 10, 0, 0, 100},  // the design position changes nothing
      {90, 10, 0, 0, 100},   // less than a row moves nothing
      {125, 7, -1, 3, 116},  // 25 pixels down and 3 columns right
      {4, 12, 6, -2, 4},     // 96 pixels up exactly
      {0, 10, 6, 0, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    int16_t row = c.row;
    MoveForm(fields_, row, c.column);
    SCOPED_TRACE(c.row);
    EXPECT_EQ(row, c.row_after);
    const int dy = c.d_rows * 16;
    const int dx = c.d_cols * 8;
    EXPECT_EQ(fields_(1).FieldTop, 10 - c.d_rows);
    EXPECT_EQ(fields_(1).FieldLeft, 20 - c.d_cols);
    EXPECT_EQ(fields_(1).FieldRight, 30 - c.d_cols);
    EXPECT_EQ(fields_(1).FieldBottom, 0);
    EXPECT_EQ(fields_(2).FieldBottom, 12 - c.d_rows);
    EXPECT_EQ(fields_(3).FieldTop, 200 - dy);
    EXPECT_EQ(fields_(3).FieldBottom, 218 - dy);
    EXPECT_EQ(fields_(3).FieldLeft, 80 - dx);
    EXPECT_EQ(fields_(3).FieldRight, 280 - dx);
    EXPECT_EQ(fields_(3).ThumbPos, 96 - dx);
    EXPECT_EQ(fields_(4).ThumbPos, 216 - dy);
    EXPECT_EQ(fields_(5).FieldBottom, 230 - dy);
    EXPECT_EQ(fields_(5).ThumbPos, 0);
    EXPECT_EQ(fields_(0).DesignRow(), 100);
  }
}

TEST_F(MoveFormTest, AChainedHeaderMovesLikeATextField) {
  fields_(5) = FieldRecord{};
  fields_(5).FieldCount() = 3;
  fields_(5).FieldTop = 9;
  int16_t row = 75;
  MoveForm(fields_, row, 10);
  EXPECT_EQ(fields_(5).FieldTop, 8);
}

TEST_F(MoveFormTest, NoCellHeightMovesNothing) {
  SharedState.FormConfig(CfgCellHeight) = 0;
  int16_t row = 75;
  MoveForm(fields_, row, 3);
  EXPECT_EQ(row, 75);
  EXPECT_EQ(fields_(1).FieldTop, 10);
}

TEST(SaveAreaBytes, FollowsTheModesBitsAndPlanes) {
  zrv::test::Drive drive;
  struct Case {
    uint8_t mode;
    int16_t x1, y1, x2, y2;
    int32_t bytes;
  };
  const Case cases[] = {
      {0x12, 0, 0, 15, 9, 84},  // 2 bytes x 4 planes x 10 rows + 4
      {0x12, 3, 0, 3, 0, 8},    // one pixel still takes a byte per plane
      {0x12, 0, 0, 639, 479, 153604}, {0x10, 0, 0, 15, 9, 84},  // four planes with 256 KB
      {0x0F, 0, 0, 15, 9, 44},        {0x03, 0, 0, 15, 9, 24},
  };
  for (const Case& c : cases) {
    hw::Regs r;
    r.ax = c.mode;
    hw::Int(0x10, r);
    EXPECT_EQ(SaveAreaBytes(c.x1, c.y1, c.x2, c.y2), c.bytes) << int{c.mode};
  }
}

}  // namespace
}  // namespace zrv::forms
