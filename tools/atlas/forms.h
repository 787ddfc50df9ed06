// The form compiler: turns a readable form description (data/src/forms/*.txt, the format is
// described in data/src/forms/README.md) into the form definition file NAME.Frm and its picture
// NAME.PCX.
//
// The definition file is laid out record by record as the form loader reads it (forms/frmfile.h):
// the header with the design position, cell height and screen mode, one record per field with
// the words its kind uses, then a formula section and a help section when any field has such a
// text. Data lengths, data positions and the record length follow from the kinds and widths, so
// the invariants the editor relies on (a text field's bytes are as many as its width, numbers
// take their type's bytes) hold by construction.
//
// The picture is drawn on an emulated 640 x 480 screen with the form library's own routines:
// the 3-D buttons and scroll bars with the scroll-bar module's primitives, labels in the BIOS
// font, and every text field's cells in its background colour, which is where the field drawing
// reads it. The screen is then saved with the encoding PcxSaveScreen uses, cropped to the
// picture's rectangle: a picture smaller than the screen lies at the design position's pixel row
// and byte column, where the form display decodes it.
//
// Both files are read back with the programs' own loaders (LoadForm, PcxOpen and
// PcxDecodeToPlanes) and compared with what was meant, and the colours the controls read from
// the picture are checked there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/frmfile.h"

namespace zrv::atlas {

// One element of the picture, in the order of the description.
struct FormDrawing {
  enum class Kind { kFill, kBox, kLine, kRaised, kText, kLabel, kField };
  Kind kind = Kind::kFill;
  int line = 0;              // of the description, for messages
  std::vector<int> numbers;  // the element's coordinates and colours as written
  std::string text;          // code page 437
  int field = 0;             // kField: the field's number
};

// A field as described: its record and what the picture draws for it.
struct FormFieldSource {
  forms::FieldRecord record;
  int line = 0;
  std::string help;     // code page 437
  std::string formula;  // code page 437
  std::string label;    // buttons, check boxes and hot areas
  int background = 15;  // text kinds: the colour of the field's cells
  int face = 7;         // buttons and bars
  int light = 15;
  int dark = 8;
  int track = 7;    // bars
  int inside = 15;  // check boxes
  int label_foreground = 0;
  int label_background = -1;  // -1: the face of a button, the picture's fill beside a box
};

struct FormSource {
  std::string file;  // for messages
  std::string name;  // the base name of both files
  forms::FieldRecord header;
  int width = 0;  // picture size in pixels
  int height = 0;
  int fill = 0;                         // the picture's background colour
  std::vector<FormFieldSource> fields;  // fields 1 to n
  std::vector<FormDrawing> drawings;
  // The picture's top-left pixel on the screen.
  int left_px = 0;
  int top_px = 0;
};

// Reads a description. Returns "" or a message naming the file and line.
std::string ParseFormSource(const std::string& text, const std::string& file, FormSource& out);

// The bytes of NAME.Frm.
std::string FormDefinitionBytes(const FormSource& form);

// Reads the description, writes NAME.Frm and NAME.PCX into out_dir and checks them through the
// programs' loaders. Returns "" or an error naming the file and line. The picture is drawn on
// the emulated machine attached to this process, or on one of its own when none is.
std::string WriteForm(const std::string& description_path, const std::string& out_dir);

}  // namespace zrv::atlas
