// The form editor's drawing routines: field texts drawn over the form picture by field type,
// the pressed and raised looks of a push button of the picture, the flat 3-D frame and the
// editor's blinking text cursor.
//
// Only what changes is drawn: push buttons, scroll-bar tracks and check-box frames belong to the
// picture. A text field takes its background colour from the picture, from the bottom-right
// pixel of its first character cell (x = 8 * FieldLeft - 1, y = CfgCellHeight * FieldTop - 1),
// so the picture must carry the field's background there.
//
// Module state: the button colours the last DrawButtonPressed read (DrawButtonRaised draws with
// them), the tick remainder of the last BlinkFieldCursor, and the bar record the thumbs are
// placed with. The editor's notes and scrolling-text records, its insert mode and its cursor
// colour live here too, because DrawFields fills and uses them on the editor's behalf.
#pragma once

#include <cstdint>

#include "forms/frmfile.h"
#include "forms/nonotesg.h"
#include "forms/noscroll.h"
#include "shared/arrays.h"

namespace zrv::forms {

// Draws fields `first` to `last` by type, with the mouse cursor hidden. A `first` below 1 becomes
// 1 and a `last` of 0 the last field of all chained forms, both written back. FormHeader
// elements are stepped over; indices beyond either array are not drawn.
//
//   types 1-4, 7-19  the field text in ColorOrValue on the background read from the picture
//   type 5, 6        handed to the notes and scrolling-text hooks, which draw nothing here
//   type 20          a check box whose text disagrees with its state ("X" with LowLimit -1, " "
//                    with -2) takes the state of the text, and its inside is XOR-filled in the
//                    colour PageStep, so the mark follows the text; otherwise nothing is drawn
//   type 21          nothing
//   type 22, 23      the thumb moved to the place of the value ColorOrValue; ThumbPos updated
void DrawFields(int16_t& first, int16_t& last, FormTextArray& texts, FieldArray& fields);

// The mark of a pressed button: DrawButtonPressed dimensions it 0 to the words a capture of the
// button's inside would take when it drew the pressed look, and 0 to 0 when memory was too short
// and nothing was drawn. An array with upper bound 0 (or none) is not pressed.
using ButtonImageArray = DynArray<int16_t, 1>;

// Shows the raised button inside (x1, y1)-(x2, y2) pressed: black outline, the light bevel
// covered with the face colour and a shadow line along the top and left. Reads face, shadow and
// light from the button first and keeps them for DrawButtonRaised.
void DrawButtonPressed(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ButtonImageArray& image);

// Raises a button pressed by DrawButtonPressed again in the colours that call read; does
// nothing when `image` does not mark a pressed button.
void DrawButtonRaised(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      const ButtonImageArray& image);

// Looks of DrawFrame3D; any non-zero value is raised.
enum FrameLook : int16_t {
  kFrameSunken = 0,
  kFrameRaised = -1,
};

// Four-line frame in the 3-D colours of FormConfig (light CfgMsgColors + 2, dark + 3): sunken has
// the dark lines at the top and left, raised the light ones. The caller hides the mouse cursor.
void DrawFrame3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t look);

// Period that toggles the cursor at once. It also makes the next timed call toggle again at
// once, so a cursor taken off comes back on the next blink.
inline constexpr int16_t kBlinkNow = -1;

// Toggles the text cursor, an XOR bar (x, y - 1) to (x + 7, y - height) in CursorXorColor, when
// the BIOS tick count has passed a multiple of `period` ticks since the previous call, or at once
// with kBlinkNow; `shown` is inverted with every toggle. A period of 0 never toggles.
void BlinkFieldCursor(int16_t x, int16_t y, int16_t height, int16_t& shown, int16_t period);

// ---- Editor state the drawing shares -------------------------------------------------------

// The record handed to the notes hook when a notes field is drawn or edited.
NotesRecord& EditorNotesRecord();
// The record handed to the scrolling-text hook.
ScrollTextRecord& EditorScrollTextRecord();
// The insert mode the editor remembers (-1 insert, 0 overtype); a notes field is drawn with it,
// or with 1 when it is 0.
int16_t& EditorInsertMode();
// Colour word of the blinking cursor, an XOR colour word (1800h + colour).
int16_t& CursorXorColor();

// ---- Memory the module's arrays are measured against ---------------------------------------

// Free memory for arrays and free string space, in bytes. Fixed figures, so that sizes derived
// from them (button marks, notes lines, message box saves) come out the same on every run.
int32_t FreeArrayBytes();
int32_t FreeStringBytes();

}  // namespace zrv::forms
