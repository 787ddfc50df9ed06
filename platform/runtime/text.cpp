#include "platform/runtime/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bios/bios.h"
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

// The Unicode of each code page 437 code, for the terminal transcript (the graphic forms of the
// control codes, as the screen shows them).
constexpr uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
  for (const char ch : bytes) TranscriptPut(kCp437[static_cast<uint8_t>(ch)]);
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
      const auto cell = static_cast<uint32_t>(((row - 1) * kColumns + column - 1) + i) * 2;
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
