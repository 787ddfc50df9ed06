// The settings help page: records 7 to 18 of the help file in a box of 12 lines of 60
// characters, text rows 9 to 20 from column 10, kept until the caller closes it.
#include <array>
#include <string>

#include "forms/formcfg.h"
#include "platform/runtime/files.h"
#include "shared/file_names.h"
#include "shared/records/help.h"
#include "shared/shared_state.h"
#include "startup/screens.h"
#include "support/biostext.h"
#include "support/filelayer.h"
#include "support/mouse.h"
#include "support/planar.h"

namespace zrv::startup {

namespace {

constexpr int kFirstRecord = 7;
constexpr int kLastRecord = 18;
constexpr int16_t kBoxRow = 8;
constexpr int16_t kLineChars = 60;
constexpr int16_t kHelpColour = 0xF01;
constexpr int16_t kHelpFile = 1;
constexpr int16_t kSaveOffset = 0x80;  // the box's save area lies above the pop-ups'

// The box shown: its rectangle of saved screen.
struct Box {
  bool shown = false;
  int16_t column = 0, top = 0, width = 0, rows = 0, segment = 0;
};
Box g_box;

void RecolorRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t old_colour,
                 int16_t new_colour) {
  for (int16_t y = y1; y <= y2; ++y) {
    for (int16_t x = x1; x <= x2; ++x) RecolorByte(x, y, old_colour, new_colour);
  }
}

// A framed box of `lines` lines of `width` characters from text row kBoxRow + 1, centred on the
// 80 columns, with a shadow; the screen under it is saved first.
void OpenBox(const std::vector<std::string>& lines, int16_t width) {
  MouseHide();
  const int16_t c = SharedState.FormConfig(forms::CfgCellHeight);
  const int16_t colours = SharedState.FormConfig(forms::CfgBoxColor);
  const auto n = static_cast<int16_t>(lines.size());
  const auto w4 = static_cast<int16_t>(width + 4);
  const auto left = static_cast<int16_t>(40 - w4 / 2);
  const auto top = static_cast<int16_t>(c * (kBoxRow - 1));
  g_box = Box{true,
              left,
              top,
              static_cast<int16_t>(w4 + 1),
              static_cast<int16_t>((n + 3) * c),
              static_cast<int16_t>(SharedState.FormConfig(forms::CfgSaveSegment) + kSaveOffset)};
  LatchCopyRect(g_box.column, g_box.top, g_box.width, g_box.rows, g_box.segment, kCopySave);
  const auto bottom = static_cast<int16_t>(c * (n + kBoxRow + 1));
  DrawFilledBox(static_cast<int16_t>(8 * left - 8), top,
                static_cast<int16_t>(8 * (width + left) + 23), bottom,
                static_cast<int16_t>((colours >> 8) & 0xF));
  DrawBox(static_cast<int16_t>(8 * left - 7), static_cast<int16_t>(top + 1),
          static_cast<int16_t>(8 * (width + left) + 22), static_cast<int16_t>(bottom - 1),
          static_cast<int16_t>(colours & 0xF));
  for (int16_t i = 0; i < n; ++i) {
    DrawTextCell(static_cast<int16_t>(kBoxRow + 1 + i), static_cast<int16_t>(left + 2),
                 lines[static_cast<size_t>(i)], colours);
  }
  const auto edge = static_cast<int16_t>(w4 + left);
  RecolorRect(edge, static_cast<int16_t>(c * kBoxRow), edge, static_cast<int16_t>(bottom + 7), 0,
              8);
  RecolorRect(static_cast<int16_t>(left + 1), bottom, edge, static_cast<int16_t>(bottom + 7), 0, 8);
  MouseShow();
}

}  // namespace

void CloseMessageBox() {
  if (g_box.shown) {
    MouseHide();
    LatchCopyRect(g_box.column, g_box.top, g_box.width, g_box.rows, g_box.segment, kCopyRestore);
    g_box.shown = false;
  }
  MouseShow();
}

void ShowSettingsHelp() {
  CloseMessageBox();
  const std::string name = FileName(FileEntry::kHelpFile);
  // Opening a missing file for records would create it: look first.
  bool readable = FileExists(name) != 0;
  if (readable) {
    rt::Open(name, rt::FileMode::kRandom, kHelpFile, kLineChars);
    readable = rt::Lof(kHelpFile) >= kLastRecord * kLineChars;
    if (!readable) rt::Close(kHelpFile);
  }
  if (!readable) {
    const std::string text = "Help is not available: " + name + " is missing or damaged.";
    OpenBox({text}, static_cast<int16_t>(text.size()));
    return;
  }
  OpenBox(std::vector<std::string>(kLastRecord - kFirstRecord + 1, std::string(kLineChars, ' ')),
          kLineChars);
  MouseHide();
  for (int record = kFirstRecord; record <= kLastRecord; ++record) {
    std::array<uint8_t, records::HelpLine::kSize> bytes{};
    rt::GetRecord(kHelpFile, record, bytes);
    DrawTextCell(static_cast<int16_t>(kBoxRow + 1 + record - kFirstRecord), 10,
                 std::string(bytes.begin(), bytes.end()), kHelpColour);
  }
  MouseShow();
  rt::Close(kHelpFile);
}

}  // namespace zrv::startup
