#include "shared/launcher.h"

#include <array>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/sound.h"
#include "platform/runtime/text.h"
#include "shared/file_names.h"
#include "shared/handover.h"
#include "shared/next_action.h"
#include "shared/shared_state.h"
#include "support/mouse.h"

namespace zrv {

namespace {

constexpr int kGlyphColumns = 20;
// The file that makes the launcher refuse to start: error 53 when it is missing, 62 when it holds
// fewer numbers than the 62 glyphs need.
int g_glyph_file_error = 0;

rt::ErrorAction NoteGlyphFileError(int number) {
  if (g_glyph_file_error == 0) g_glyph_file_error = number;
  return rt::ErrorAction::kResumeNext;
}

// Reads rows 1 to `rows` of a glyph table: each row's 20 numbers, in two halves of 10.
void ReadGlyphRows(GlyphTable& table, int rows) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kGlyphColumns; ++c) table(r, c) = rt::InputInteger(1);
  }
}

// The two cursor images, rows 1 to 16 of the screen mask, then rows 1 to 16 of the cursor
// mask, leftmost pixel first.
constexpr std::array<const char*, 32> kMagnifier = {
    "1110000011111111", "1100000001111111", "1000000000111111", "0000000000011111",
    "0000000000011111", "0000000000011111", "0000000000011111", "0000000000011111",
    "1000000000011111", "1100000000011111", "1110000000001111", "1111111111000111",
    "1111111111100011", "1111111111110001", "1111111111111000", "1111111111111100",
    "0000000000000000", "0001111100000000", "0011101110000000", "0111101111000000",
    "0111101111000000", "0100000001000000", "0111101111000000", "0111101111000000",
    "0011101110000000", "0001111100000000", "0000000000000000", "0000000000000000",
    "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
};
constexpr std::array<const char*, 32> kFourArrow = {
    "1111111111111111", "1111111001111111", "1111110000111111", "1111100000011111",
    "1111110000111111", "1101110000111011", "1000000000000001", "0000000000000000",
    "0000000000000000", "1000000000000001", "1101110000111011", "1111110000111111",
    "1111100000011111", "1111110000111111", "1111111001111111", "1111111111111111",
    "0000000000000000", "0000000000000000", "0000000110000000", "0000001111000000",
    "0000000110000000", "0000000110000000", "0010000110000100", "0111111111111110",
    "0111111111111110", "0010000110000100", "0000000110000000", "0000000110000000",
    "0000001111000000", "0000000110000000", "0000000000000000", "0000000000000000",
};

Text CursorImage(const std::array<const char*, 32>& rows) {
  Text image(64, '\xFF');
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto word = static_cast<uint16_t>(BinToInt(rows[r]));
    image[2 * r] = static_cast<char>(word & 0xFF);
    image[2 * r + 1] = static_cast<char>(word >> 8);
  }
  return image;
}

}  // namespace

int16_t BinToInt(std::string_view text) {
  int32_t total = 0;
  int position = 0;
  for (size_t i = text.size(); i > 0; --i) {
    // Positions beyond the sixteenth cannot be part of a 16-bit word; the old code's long
    // total would have overflowed there too, and the launcher only passes 16 digits.
    if (text[i - 1] == '1' && position < 16) total += int32_t{1} << position;
    ++position;
  }
  if (total > 32767) total -= 65536;
  return static_cast<int16_t>(total);
}

void LauncherStart() {
  SharedStateBlock& s = SharedState;
  s.GlyphsUpper.Dim(0, 26, 0, kGlyphColumns);
  s.GlyphsLower.Dim(0, 26, 0, kGlyphColumns);
  s.GlyphsDigit.Dim(0, 10, 0, kGlyphColumns);
  CheckMouse();
  SetFileNames();
  LoadLabelGlyphs();
  s.ClickPollTicks = 5;
  s.ZoomLevel = 1;
  s.TripState = 0;
  s.NextAction = kLauncherToStartup;
  HandOver(kLauncherToStartup);
}

void CheckMouse() {
  int16_t present = 0;
  MouseReset(present);
  SharedState.MousePresent = 1;
  if (present != -1) {
    SharedState.MousePresent = 0;
    rt::Beep();
    rt::Print("");
    rt::Print("***  Mouse not present  ***");
    rt::Print("");
    rt::End(0);
  }
  MouseSetRatio(5);
  MakeCursors();
}

void LoadLabelGlyphs() {
  const std::string name = FileName(FileEntry::kLabelGlyphFile);
  g_glyph_file_error = 0;
  rt::OnError(&NoteGlyphFileError);
  rt::CloseAll();
  rt::Open(name, rt::FileMode::kInput, 1);
  if (g_glyph_file_error == 0) {
    ReadGlyphRows(SharedState.GlyphsUpper, 26);
    ReadGlyphRows(SharedState.GlyphsDigit, 10);
    ReadGlyphRows(SharedState.GlyphsLower, 26);
  }
  rt::Close(1);
  rt::OffError();
  if (g_glyph_file_error != 0) {
    // Without its label glyphs the map cannot name a single place: the system does not start.
    const bool missing = g_glyph_file_error == rt::kErrorFileNotFound;
    rt::Print("");
    rt::Print("***  The label glyph file " + name +
              (missing ? " is missing" : " is damaged (it holds fewer than 1240 numbers)") +
              "  ***");
    rt::Print("");
    rt::End(1);
  }
}

void SetFileNames() {
  for (int entry = 1; entry <= kFileEntryCount; ++entry) {
    Text name = ShippedFileName(entry);
    name.resize(kFileNameWidth, ' ');
    SharedState.FileNameTable(entry) = name;
  }
}

void MakeCursors() {
  SharedState.MagnifierCursor = CursorImage(kMagnifier);
  SharedState.FourArrowCursor = CursorImage(kFourArrow);
}

}  // namespace zrv
