#include "forms/gdisplay.h"

#include "forms/formcfg.h"
#include "platform/runtime/graphics.h"
#include "shared/shared_state.h"
#include "support/mouse.h"
#include "support/pcxload.h"
#include "support/video.h"

namespace zrv::forms {

namespace {

constexpr int16_t kEgaScreenMode = 5;
constexpr int16_t kVgaScreenMode = 8;
constexpr int16_t kEgaSaveSegment = static_cast<int16_t>(0xA800);
constexpr int16_t kVgaSaveSegment = static_cast<int16_t>(0xAA00);

// Picture header: Xmax and Ymax words, and the 16-colour map.
constexpr std::size_t kHeaderXmax = 8;
constexpr std::size_t kHeaderYmax = 10;
constexpr std::size_t kHeaderPalette = 16;

int16_t g_previous_rows = 0;

int16_t HeaderWord(const std::string& header, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(header[at]) |
                              (static_cast<uint8_t>(header[at + 1]) << 8));
}

int16_t RowsFor(int16_t screen_height, int16_t design_cell_height, int16_t default_rows) {
  if (design_cell_height > 0) return static_cast<int16_t>(screen_height / design_cell_height);
  return g_previous_rows > default_rows ? g_previous_rows : default_rows;
}

// The EGA palette register of one colour-map entry: the top two bits of each component give
// its rgbRGB bits.
int16_t EgaRegisterValue(uint8_t red, uint8_t green, uint8_t blue) {
  const int r = red / 64;
  const int g = green / 64;
  const int b = blue / 64;
  return static_cast<int16_t>(((r & 1) ? 0x20 : 0) | ((r & 2) ? 0x04 : 0) | ((g & 1) ? 0x10 : 0) |
                              ((g & 2) ? 0x02 : 0) | ((b & 1) ? 0x08 : 0) | ((b & 2) ? 0x01 : 0));
}

int16_t EgaSetUp(const FieldRecord& header_record, int16_t default_rows,
                 const std::string& picture_header) {
  auto& cfg = SharedState.FormConfig;
  const int16_t rows = RowsFor(350, header_record.DesignCellHeight(), default_rows);
  const int16_t cell_height = rows == 43 ? 8 : 14;
  rt::Screen(9);
  if (cfg(CfgTextRows) != rows) VideoGraphicsRows(rows, cell_height);
  cfg(CfgScreenWidth) = 640;
  cfg(CfgScreenHeight) = 350;
  cfg(CfgCellHeight) = cell_height;
  cfg(CfgSaveSegment) = kEgaSaveSegment;
  for (int16_t reg = 0; reg < 16; ++reg) {
    const std::size_t at = kHeaderPalette + 3 * static_cast<std::size_t>(reg);
    PaletteSet(reg, EgaRegisterValue(static_cast<uint8_t>(picture_header[at]),
                                     static_cast<uint8_t>(picture_header[at + 1]),
                                     static_cast<uint8_t>(picture_header[at + 2])));
  }
  return rows;
}

// VGA forms keep the palette the program set.
int16_t VgaSetUp(const FieldRecord& header_record, int16_t default_rows, int16_t& page) {
  auto& cfg = SharedState.FormConfig;
  const int16_t rows = RowsFor(480, header_record.DesignCellHeight(), default_rows);
  const int16_t cell_height = rows == 60 ? 8 : 16;
  rt::Screen(12);
  if (cfg(CfgTextRows) != rows) VideoGraphicsRows(rows, cell_height);
  cfg(CfgScreenWidth) = 640;
  cfg(CfgScreenHeight) = 480;
  cfg(CfgCellHeight) = cell_height;
  cfg(CfgSaveSegment) = kVgaSaveSegment;
  page = 0;
  return rows;
}

}  // namespace

void ShowFormPicture(const std::string& name, FieldArray& fields, int16_t& row, int16_t column,
                     int16_t& page, int16_t& result) {
  auto& cfg = SharedState.FormConfig;
  result = kModeNotSupported;
  int16_t default_rows = 0;
  if (cfg(CfgMonitorType) == kMonitorEgaColour) {
    default_rows = 25;
  } else if (cfg(CfgMonitorType) == kMonitorVgaColour) {
    default_rows = 30;
  } else {
    return;
  }

  std::string header(kPcxHeaderBufferChars, ' ');
  if (PcxOpen(name + ".PCX", header) == 0) {
    result = kPictureNotOpened;
    return;
  }

  // A form without a loaded header is shown like a form made for any monitor.
  const FieldRecord header_record =
      fields.allocated() && fields.Lower() <= 0 && fields.Upper() >= 0 ? fields(0) : FieldRecord{};
  const bool ega_monitor = cfg(CfgMonitorType) == kMonitorEgaColour;
  bool moving_allowed = true;
  int16_t rows = 0;
  switch (header_record.ScreenMode()) {
    case kEgaScreenMode:
      rows = EgaSetUp(header_record, default_rows, header);
      break;
    case kVgaScreenMode:
      // The picture stays open unread; the next picture opened closes it.
      if (ega_monitor) return;
      rows = VgaSetUp(header_record, default_rows, page);
      break;
    default:
      moving_allowed = false;
      if (ega_monitor) {
        if (g_previous_rows == 30 || g_previous_rows == 60) g_previous_rows = 25;
        rows = EgaSetUp(header_record, default_rows, header);
      } else {
        if (g_previous_rows == 25 || g_previous_rows == 43) g_previous_rows = 30;
        rows = VgaSetUp(header_record, default_rows, page);
      }
      break;
  }
  cfg(CfgTextRows) = rows;
  g_previous_rows = rows;

  const int16_t x_max = HeaderWord(header, kHeaderXmax);
  const int16_t y_max = HeaderWord(header, kHeaderYmax);
  if (row + column != 0) {
    if (moving_allowed) MoveForm(fields, row, column);
    if (cfg(CfgScreenWidth) - 1 > x_max || cfg(CfgScreenHeight) - 1 > y_max) {
      PcxSetOrigin(row, column);
    }
  }
  MouseHide();
  PcxDecodeToPlanes(page);
  MouseShow();
  result = kPictureShown;
}

void MoveForm(FieldArray& fields, int16_t& row, int16_t column) {
  if (!fields.allocated() || fields.Lower() > 0 || fields.Upper() < 0) return;
  const FieldRecord& header = fields(0);
  if (header.DesignRow() == row && header.DesignColumn() == column) return;
  const int cell_height = SharedState.FormConfig(CfgCellHeight);
  if (cell_height <= 0) return;

  // Truncating division and a remainder with the sign of the distance, so that a form moved up
  // or down by less than a row stays put and its row keeps the design row's offset in the cell.
  const int distance = header.DesignRow() - row;
  const int d_rows = distance / cell_height;
  const int d_cols = header.DesignColumn() - column;
  const int d_x = d_cols * 8;
  const int d_y = d_rows * cell_height;
  const auto shift = [](int16_t& v, int by) { v = static_cast<int16_t>(v - by); };
  for (int i = 1; i <= fields.Upper(); ++i) {
    FieldRecord& f = fields(i);
    if (f.FieldType < kCheckBoxField) {
      shift(f.FieldTop, d_rows);
      shift(f.FieldLeft, d_cols);
      shift(f.FieldRight, d_cols);
      if (f.FieldType == kNotesField) shift(f.FieldBottom, d_rows);
    } else if (f.FieldType <= kVBarField) {
      shift(f.FieldTop, d_y);
      shift(f.FieldBottom, d_y);
      shift(f.FieldLeft, d_x);
      shift(f.FieldRight, d_x);
      if (f.FieldType == kHBarField) shift(f.ThumbPos, d_x);
      if (f.FieldType == kVBarField) shift(f.ThumbPos, d_y);
    }
  }
  row = static_cast<int16_t>(row + distance % cell_height);
}

namespace gdisplay_internal {
void ForgetState() {
  g_previous_rows = 0;
}
int16_t PreviousRows() {
  return g_previous_rows;
}
}  // namespace gdisplay_internal

}  // namespace zrv::forms
