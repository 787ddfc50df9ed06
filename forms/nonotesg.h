// The multi-line notes editor, switched off. Its one active hook only reads the key and the
// mouse, so that the editor's loop keeps going while a notes field has the focus: every key
// still reaches the editor and a click reports its text cell, but nothing is drawn or edited.
#pragma once

#include <cstdint>

#include "shared/arrays.h"

namespace zrv::forms {

// The record the editor hands to the notes hook, in this order.
struct NotesRecord {
  int16_t Rows = 0;          // FieldBottom - FieldTop + 1
  int16_t Columns = 0;       // FieldRight - FieldLeft + 1
  int16_t LineWidth = 0;     // Columns - 1
  int16_t ColorWord = 0;     // foreground + 256 * background
  int16_t CurrentLine = 0;   // line of the text cursor
  int16_t PressCount = 0;    // left-button presses the hook counted
  int16_t InsertFlag = 0;    // -1 insert; the editor hands over its mode, or 1
  int16_t EditedFlag = 0;    // -1 once the text changed
  int16_t LeaveRequest = 0;  // non-zero: the notes editor wants the field left
  int16_t MouseRow = 0;      // text cell of the last press (1-based)
  int16_t MouseCol = 0;
  int16_t LineCount = 0;  // lines in use
  friend bool operator==(const NotesRecord&, const NotesRecord&) = default;
};

using NotesLines = DynArray<Text, 1>;

// Reads the next key into `key` (empty when none waits; NUL and the scan code for an extended
// key), the left button's press count into the record and the last press's text cell. The lines
// and the mode are not used; the leave request, edited and insert flags are left alone.
void EditNotesHook(NotesLines& lines, Text& key, int16_t& mode, NotesRecord& record);

// No caller; kept for the notes editor's interface.
void NotesHookA(int16_t& a, int16_t& b, int16_t& c, int16_t& d, int16_t& e, int16_t& f);
void NotesHookB(int16_t& a, int16_t& b, int16_t& c, int16_t& d, int16_t& e, int16_t& f);

}  // namespace zrv::forms
