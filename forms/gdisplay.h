// Showing a form's picture and placing the form on the screen.
//
// ShowFormPicture chooses the graphics mode from the form's header and the monitor, writes the
// screen metrics into FormConfig, takes the EGA palette from the picture and decodes NAME.PCX;
// when the form is to appear somewhere other than where it was designed, MoveForm shifts every
// field first and the picture is decoded at the new place.
//
// Positions are a pixel row and a byte column (1-based; byte column c is pixel x 8 * (c - 1),
// the same as text column c). Module state: the text row count chosen by the last call
// (`PreviousRows`), so that a form which fixes no cell height keeps the rows of the form before.
#pragma once

#include <cstdint>
#include <string>

#include "forms/frmfile.h"

namespace zrv::forms {

// ShowFormPicture's result.
enum ShowResult : int16_t {
  kPictureShown = 0,
  kModeNotSupported = 1,  // the monitor is neither EGA nor VGA colour, or a VGA form on EGA
  kPictureNotOpened = 2,
};

// Shows `name` + ".PCX" for the form loaded in `fields`. `row` and `column` give the form's
// position (row 0 and column 0: where the picture itself lies); the row comes back adjusted to
// whole text rows. `page` is the display page to decode into (forced to 0 on the VGA path).
void ShowFormPicture(const std::string& name, FieldArray& fields, int16_t& row, int16_t column,
                     int16_t& page, int16_t& result);

// Shifts every field of the array from the design position in element 0 to (row, column): text
// fields by whole text rows and columns, pixel fields by the same distance in pixels. The row
// comes back as the design row shifted by those whole text rows, so the picture and the text
// fields stay aligned. Element 0 keeps its design position, so a load is moved once. Nothing
// moves while FormConfig has no cell height.
void MoveForm(FieldArray& fields, int16_t& row, int16_t column);

namespace gdisplay_internal {
// Forgets the row count of the previous form, as starting a new program does (tests).
void ForgetState();
int16_t PreviousRows();
}  // namespace gdisplay_internal

}  // namespace zrv::forms
