// FormState: the caller-owned record of 15 integers through which a form screen and the form
// editor talk (the screen places the focus and reads the event code; the editor reports what
// each call saw). It is declared here, apart from the editor, because the feature hooks take it
// as well.
#pragma once

#include <cstdint>

namespace zrv::forms {

struct FormState {
  int16_t HeaderIndex = 0;    // FormHeader of the form page being edited
  int16_t CurrentField = 0;   // field with the focus
  int16_t PreviousField = 0;  // field that had the focus when the last event began
  int16_t EditedFlag = 0;     // -1 once the focused field's text changed
  int16_t KeyCode = 0;        // the event code of the call
  int16_t CursorPos = 0;      // 1-based text cursor position in the focused field
  int16_t InsertMode = 0;     // -1 insert, 0 overtype
  int16_t PressCount = 0;     // left-button presses since the previous call
  int16_t MouseRow = 0;       // mouse position in text rows and columns (1-based)
  int16_t MouseCol = 0;
  int16_t MouseX = 0;  // mouse position in pixels
  int16_t MouseY = 0;
  int16_t ButtonState = 0;  // mouse button bits; 1000: a scroll bar handed a press back
  int16_t ListOpen = 0;     // -1 while a choice list shows
  int16_t ChangedFlag = 0;  // -1 once a changed field has been left
  friend bool operator==(const FormState&, const FormState&) = default;
};

}  // namespace zrv::forms
