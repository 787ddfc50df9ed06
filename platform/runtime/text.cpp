#include "platform/runtime/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/bios/cp437.h"
#include "platform/machine/machine.h"
#include "platform/runtime/graphics.h"
#include "platform/vga/vga.h"

namespace zrv::rt {

namespace {

constexpr int kColumns = 80;
constexpr int kBytesPerRow = 80;
constexpr uint32_t kTextStart = 0xB8000;
constexpr uint16_t kBdaCursorPage0 = 0x50;  // column, row of page 0, from 0
constexpr uint16_t kBdaRowsMinusOne = 0x84;

// Until COLOR is given in a mode (GraphicsState::colours_set) the mode's defaults hold; the
// machine starts with every colour field 0.

// The terminal transcript shows each byte as the screen does; NUL as a blank.
uint16_t TranscriptChar(uint8_t code) {
  return code == 0 ? 0x20 : bios::kCp437Unicode[code];
}

// What text goes into in the current mode.
struct TextScreen {
  bool text_mode;
  int rows;
  int char_height;  // graphics modes: pixel rows of a cell
  const uint8_t* font;
};

TextScreen CurrentScreen() {
  machine::Machine& m = machine::M();
  const vga::Geometry geo = vga::GeometryOf(m.vga);
  TextScreen t{};
  t.text_mode = geo.text;
  t.rows = m.bda[kBdaRowsMinusOne] + 1;
  if (geo.text) {
    t.rows = std::clamp(t.rows, 1, static_cast<int>(machine::kTextMemoryBytes / (2 * kColumns)));
    return t;
  }
  t.font = bios::RomFont(geo.char_height);
  t.char_height = geo.char_height;
  if (t.font == nullptr) {
    t.font = bios::RomFont(16);
    t.char_height = 16;
  }
  t.rows = std::clamp(t.rows, 1, geo.height_px / t.char_height);
  return t;
}

machine::TextCursorState& Cursor() {
  return machine::M().runtime.text;
}

// Keeps the cursor on the screen of the current mode and the BIOS's copy of it in step.
void SyncCursor(const TextScreen& t) {
  machine::Machine& m = machine::M();
  machine::TextCursorState& c = m.runtime.text;
  c.rows = static_cast<uint8_t>(t.rows);
  c.row = static_cast<int16_t>(std::clamp<int>(c.row, 1, t.rows));
  c.column = static_cast<int16_t>(std::clamp<int>(c.column, 1, kColumns));
  m.bda[kBdaCursorPage0] = static_cast<uint8_t>(c.column - 1);
  m.bda[kBdaCursorPage0 + 1] = static_cast<uint8_t>(c.row - 1);
}

void MarkDisplayChanged() {
  machine::M().vga.vram_generation.fetch_add(1, std::memory_order_release);
}

uint8_t TextAttribute() {
  const int16_t fg = ForegroundColour();
  const int16_t bg = BackgroundColour();
  return static_cast<uint8_t>(((fg & 0x10) != 0 ? 0x80 : 0) | ((bg & 0x07) << 4) | (fg & 0x0F));
}

// ---- The terminal transcript ------------------------------------------------------------------
//
// The terminal cannot be addressed like the screen (it may be a pipe or a log), so the text mode's
// output goes there as lines: text printed on another row, or left of what the line already
// holds, starts a new line; blanks move it to its column. Flushed at once: a hand-over execs the
// next program, which would drop anything still buffered.

struct Transcript {
  int row = 0;
  int column = 0;  // characters on the terminal's current line
};
Transcript g_transcript;

void TranscriptPut(uint16_t code) {
  char out[3];
  size_t n = 0;
  if (code < 0x80) {
    out[n++] = static_cast<char>(code);
  } else if (code < 0x800) {
    out[n++] = static_cast<char>(0xC0 | (code >> 6));
    out[n++] = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out[n++] = static_cast<char>(0xE0 | (code >> 12));
    out[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (code & 0x3F));
  }
  std::fwrite(out, 1, n, stdout);
}

void TranscriptEndLine() {
  if (g_transcript.column > 0) std::fputc('\n', stdout);
  g_transcript.column = 0;
  std::fflush(stdout);
}

void TranscriptText(int row, int column, std::string_view bytes) {
  if (g_transcript.column > 0 && (row != g_transcript.row || column - 1 < g_transcript.column)) {
    std::fputc('\n', stdout);
    g_transcript.column = 0;
  }
  g_transcript.row = row;
  while (g_transcript.column < column - 1) {
    std::fputc(' ', stdout);
    ++g_transcript.column;
  }
  for (const char ch : bytes) TranscriptPut(TranscriptChar(static_cast<uint8_t>(ch)));
  g_transcript.column += static_cast<int>(bytes.size());
  std::fflush(stdout);
}

// The line end of PRINT: the line ends even when it is empty (PRINT "" is an empty line).
void TranscriptNewLine(int next_row) {
  std::fputc('\n', stdout);
  g_transcript.column = 0;
  g_transcript.row = next_row;
  std::fflush(stdout);
}

// ---- Drawing text -------------------------------------------------------------------------------

void WriteCells(const TextScreen& t, int row, int column, std::string_view bytes) {
  machine::VgaState& v = machine::M().vga;
  if (t.text_mode) {
    const uint8_t attribute = TextAttribute();
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto cell =
          static_cast<uint32_t>(static_cast<size_t>((row - 1) * kColumns + column - 1) + i) * 2;
      vga::WriteMemory(kTextStart + cell, static_cast<uint8_t>(bytes[i]));
      vga::WriteMemory(kTextStart + cell + 1, attribute);
    }
    return;
  }
  const auto fg = static_cast<uint8_t>(ForegroundColour() & 0x0F);
  const auto bg = static_cast<uint8_t>(BackgroundColour() & 0x0F);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t* glyph = t.font + static_cast<size_t>(static_cast<uint8_t>(bytes[i])) *
                                        static_cast<size_t>(t.char_height);
    const auto x_byte = static_cast<uint32_t>(column - 1) + static_cast<uint32_t>(i);
    for (int line = 0; line < t.char_height; ++line) {
      const auto offset =
          static_cast<uint32_t>(((row - 1) * t.char_height + line) * kBytesPerRow) + x_byte;
      for (int p = 0; p < 4; ++p) {
        const uint8_t on = ((fg >> p) & 1) != 0 ? glyph[line] : 0;
        const uint8_t off = ((bg >> p) & 1) != 0 ? static_cast<uint8_t>(~glyph[line]) : 0;
        v.planes[p][offset] = static_cast<uint8_t>(on | off);
      }
    }
  }
  MarkDisplayChanged();
}

// Moves the whole text screen up by one row and blanks the last row.
void ScrollUp(const TextScreen& t) {
  machine::VgaState& v = machine::M().vga;
  if (t.text_mode) {
    const size_t row_bytes = 2 * kColumns;
    const size_t total = row_bytes * static_cast<size_t>(t.rows);
    std::memmove(v.text_memory, v.text_memory + row_bytes, total - row_bytes);
    const uint8_t attribute = TextAttribute();
    for (size_t i = total - row_bytes; i < total; i += 2) {
      v.text_memory[i] = ' ';
      v.text_memory[i + 1] = attribute;
    }
  } else {
    const size_t band = static_cast<size_t>(t.char_height) * kBytesPerRow;
    const size_t total = band * static_cast<size_t>(t.rows);
    const auto bg = static_cast<uint8_t>(BackgroundColour() & 0x0F);
    for (int p = 0; p < 4; ++p) {
      std::memmove(v.planes[p], v.planes[p] + band, total - band);
      std::memset(v.planes[p] + total - band, ((bg >> p) & 1) != 0 ? 0xFF : 0x00, band);
    }
  }
  MarkDisplayChanged();
}

// The cursor's next row; below the last one the screen scrolls instead.
void NextRow(const TextScreen& t) {
  machine::TextCursorState& c = Cursor();
  c.column = 1;
  if (c.row < t.rows) {
    ++c.row;
  } else {
    ScrollUp(t);
  }
}

void ClearTextMemory(const TextScreen& t) {
  machine::VgaState& v = machine::M().vga;
  const uint8_t attribute = TextAttribute();
  const size_t total = 2 * kColumns * static_cast<size_t>(t.rows);
  for (size_t i = 0; i < total; i += 2) {
    v.text_memory[i] = ' ';
    v.text_memory[i + 1] = attribute;
  }
  MarkDisplayChanged();
}

}  // namespace

void Print(std::string_view text, LineEnd end) {
  const TextScreen t = CurrentScreen();
  SyncCursor(t);
  machine::TextCursorState& c = Cursor();
  bool wrapped_at_end = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t room = static_cast<size_t>(kColumns - c.column + 1);
    const std::string_view run = text.substr(at, room);
    WriteCells(t, c.row, c.column, run);
    if (t.text_mode) TranscriptText(c.row, c.column, run);
    at += run.size();
    c.column = static_cast<int16_t>(c.column + static_cast<int>(run.size()));
    wrapped_at_end = false;
    if (c.column > kColumns) {
      NextRow(t);
      wrapped_at_end = true;
    }
  }
  if (end == LineEnd::kNewLine) {
    // A line that filled the last column has already gone on to the next row; its line end
    // does not add another.
    if (!wrapped_at_end) NextRow(t);
    if (t.text_mode) TranscriptNewLine(c.row);
  }
  SyncCursor(t);
}

void Locate(int16_t row, int16_t column) {
  const TextScreen t = CurrentScreen();
  if (row < 1 || row > t.rows || column < 1 || column > kColumns) return;
  machine::TextCursorState& c = Cursor();
  c.row = row;
  c.column = column;
  SyncCursor(t);
}

void Locate(int16_t row, int16_t column, CursorShown shown) {
  Locate(row, column);
  Cursor().visible = static_cast<uint8_t>(shown);
}

int16_t CsrLin() {
  SyncCursor(CurrentScreen());
  return Cursor().row;
}

int16_t Pos() {
  SyncCursor(CurrentScreen());
  return Cursor().column;
}

void Cls(ClsKind kind) {
  const TextScreen t = CurrentScreen();
  bool whole_screen = true;
  if (t.text_mode) {
    ClearTextMemory(t);
    TranscriptEndLine();
  } else {
    const machine::GraphicsState& g = machine::M().runtime.graphics;
    const bool viewport_only =
        kind == ClsKind::kGraphicsViewport || (kind == ClsKind::kDefault && g.view_set != 0);
    if (viewport_only) {
      const PixelRect r = ViewportPixels();
      FillPixels(r.x1, r.y1, r.x2, r.y2, 0);
      whole_screen = g.view_set == 0;
    } else {
      const vga::Geometry geo = vga::GeometryOf(machine::M().vga);
      FillPixels(0, 0, geo.width_px - 1, geo.height_px - 1, 0);
    }
  }
  if (whole_screen) {
    machine::TextCursorState& c = Cursor();
    c.row = 1;
    c.column = 1;
  }
  SyncCursor(t);
}

void Color(int16_t foreground, int16_t background) {
  const TextScreen t = CurrentScreen();
  const int16_t fg_limit = t.text_mode ? 31 : 15;
  if (foreground < 0 || foreground > fg_limit || background < 0 || background > 15) return;
  machine::GraphicsState& g = machine::M().runtime.graphics;
  g.foreground = foreground;
  g.background = background;
  g.colours_set = 1;
}

void Color(int16_t foreground) {
  Color(foreground, BackgroundColour());
}

int16_t ForegroundColour() {
  const machine::GraphicsState& g = machine::M().runtime.graphics;
  if (g.colours_set != 0) return g.foreground;
  return vga::GeometryOf(machine::M().vga).text ? 7 : 15;
}

int16_t BackgroundColour() {
  const machine::GraphicsState& g = machine::M().runtime.graphics;
  return g.colours_set != 0 ? g.background : 0;
}

void TextModeChanged() {
  machine::Machine& m = machine::M();
  m.runtime.graphics.colours_set = 0;
  m.runtime.text.row = 1;
  m.runtime.text.column = 1;
  m.runtime.text.visible = 1;
  SyncCursor(CurrentScreen());
  TranscriptEndLine();
}

}  // namespace zrv::rt
