// The set-up every form screen of the system makes, around the form editor: the form loaded by
// its picture's FileNameTable entry, the picture shown, the keyboard hook and the mouse readied,
// and one editor call per pass of the screen's loop.
//
// A form whose files are missing, or that holds fewer fields than its screen reads, is reported
// on the status line (ReportUnusableForm); the screen then goes on as if it had been left with
// Esc, so a broken installation never makes a screen index a field that is not there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/formstate.h"
#include "forms/frmfile.h"
#include "shared/file_names.h"

namespace zrv::forms {

struct FormScreen {
  std::string name;  // the base name of the form's files
  FieldArray fields;
  FormTextArray texts;
  FormState state;
  int16_t action = -1;

  // One call of the editor; gives the event code (state.KeyCode).
  int16_t Edit();
  // The text of field i as the editor shows it.
  Text& FieldText(int i) { return texts(i, kShownText); }
};

struct PixelPoint {
  int16_t x, y;
};

// Base name from the picture's entry, the arrays dimensioned from the form file's field count,
// LoadForm. False, with nothing loaded, when the form file does not open or holds fewer than
// `fields_used` fields.
bool LoadFormScreen(FileEntry picture, int16_t fields_used, FormScreen& screen);

// Viewport the whole screen, world window (0, 0)-(639, 479): world coordinates are pixels.
void UsePixelCoordinates();

// ShowFormPicture at the pixel row and byte column, display page 0. The result is not looked
// at: without its picture the form's fields still work.
void ShowFormPictureAt(FormScreen& screen, int16_t row, int16_t column);

// Keyboard hook, mouse reset, the mouse at `start` (when given) and shown, mickey ratio 5.
void StartFormInput(std::optional<PixelPoint> start);

// The status line's error text that the form cannot be used, with the beep, for two seconds.
void ReportUnusableForm(const std::string& name);

}  // namespace zrv::forms
