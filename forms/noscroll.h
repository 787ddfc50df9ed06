// The horizontally scrolling text field, switched off: the hook keeps the calling contract and
// shows and edits nothing. While such a field has the focus it reads the next key for the
// editor, so that the keys that end the field (Tab, Enter, the arrows ...) can leave it.
#pragma once

#include <cstdint>

#include "shared/arrays.h"

namespace zrv::forms {

// The record the editor hands to the hook for a scrolling text field, in this order.
struct ScrollTextRecord {
  int16_t ScrollStart = 0;    // first word: the field's FieldBottom, handed back on leaving
  int16_t WindowWidth = 0;    // FieldRight - FieldLeft + 1
  int16_t TextLength = 0;     // the field's DataLength
  int16_t Decimals = 0;       // the field's Decimals
  int16_t Status = 0;         // 1 on entry; 1000 ends the field's own handling
  int16_t ColorWord = 0;      // foreground + 256 * background
  int16_t EditColorWord = 0;  // the same while editing
  int16_t Mode = 0;           // -1: draw only; 1: edit
  int16_t MouseRow = 0;
  int16_t MouseCol = 0;
  int16_t Column = 0;  // screen column of the text cursor
  int16_t InsertMode = 0;
  int16_t EditedFlag = 0;
  friend bool operator==(const ScrollTextRecord&, const ScrollTextRecord&) = default;
};

// Record mode of a call that only draws the field (the field drawing's); the editor's calls use
// 1 and get the next key in `key` ("" when none waits; NUL and the scan code for an extended
// key).
inline constexpr int16_t kScrollTextDrawOnly = -1;

void ScrollFieldHook(Text& text, Text& key, ScrollTextRecord& record);

}  // namespace zrv::forms
