// The horizontally scrolling text field, switched off: the hook keeps the calling contract and
// does nothing, so such a field shows no text and cannot be edited.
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

void ScrollFieldHook(Text& text, Text& key, ScrollTextRecord& record);

}  // namespace zrv::forms
