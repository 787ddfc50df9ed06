// Form definition files (NAME.Frm), their field records and the two arrays a form is loaded
// into, with the loader (`LoadForm`, `FormFieldCount`) and the editor's two lookups over a loaded
// form (`LastFieldIndex`, `FindFieldByName`).
//
// File layout (all numbers 16-bit signed little-endian, doubles IEEE 754 little-endian, texts
// fixed-length and blank padded):
//
//   offset        length    content
//   0             66        FormHeader; its first word is the field count n
//   66            66 * n    FieldRecord of field 1, 2, ... n
//   66 * (n + 1)  the rest  zero or more text sections
//
// A text section is one marker byte and then n lines, one per field, each ended by CR LF (the
// last line of the file may lack it). Marker "H" makes it the help section (line i = help text
// of field i); any other marker byte the formula section. An empty line is no text. A line holds
// at most 399 characters; a second section of the same role replaces the first one's texts.
//
// FieldRecord, 66 bytes (the FormHeader uses the same layout, see below):
//
//   offset  size  name            meaning
//   0       2     DataStart       1-based position of the field's bytes in RecordBuffer; the
//                                 loader computes it, the file's value is ignored
//   2       2     FieldTop        types 1-19: text row (1-based); 20-23: top pixel row
//   4       2     FieldLeft       types 1-19: left text column; 20-23: left pixel column
//   6       2     FieldRight      types 1-19: right text column; 20-23: right pixel column
//   8       2     DataLength      bytes of the field in RecordBuffer; type 6: its text length
//   10      2     FieldType       1-23, see FieldKind
//   12      4     ToggleChars     type 7: the two characters it toggles between (low bytes)
//   16      4     -               not used (kept as read)
//   20      2     PageStep        types 22, 23: page step; type 20: colour of the pressed fill
//   22      2     LineStep        types 22, 23: line step
//   24      8     FieldName       upper case, blank padded
//   32      2     Decimals        numeric types: decimals, -1 or less unformatted; type 20:
//                                 colour of the focus frame
//   34      2     ThumbPos        types 22, 23: pixel position of the thumb (x, or y)
//   36      2     Protected       non-zero: moving between fields skips the field
//   38      2     FieldBottom     type 5: bottom text row; 20-23: bottom pixel row; type 18: the
//                                 type whose rules it follows; type 6: first word of its
//                                 scrolling-text record
//   40      8     LowLimit        double: smallest valid value, scroll-bar minimum; type 20:
//                                 0 hot area, -1 check box not ticked, -2 ticked
//   48      8     HighLimit       double: largest valid value, scroll-bar maximum
//   56      8     CurrencySymbol  type 12: shown in place of "$"
//   64      2     ColorOrValue    types 1-19: text colour; 22, 23: the bar's value; 20, 21: the
//                                 key code the field gives when released
//
// FormHeader (the first element of each form in the array):
//
//   offset  name              meaning
//   0       FieldCount        number of fields n (the file's first word)
//   2       DesignRow         pixel row of the form's position as designed
//   4       DesignColumn      byte column (1-based) of that position
//   8       RecordLength      element 0 only: length of RecordBuffer over all loaded forms
//   10      FieldType         0: marks the element as a header inside the array
//   22      DesignCellHeight  cell height the form was designed for; 0 = not fixed
//   64      ScreenMode        5: drawn for 640 x 350; 8: for 640 x 480; other: the monitor's
//
// The arrays belong to the calling screen. `Fields` (0 to last): element 0 the first form's
// header, then its fields; a chained form's header stands right behind the previous form's last
// field. `FormTexts` (0 to last, 0 to 2): (0, 0) is RecordBuffer, (i, 0) the text of field i,
// (i, 1) its help text, (i, 2) its formula. The fields' bytes follow one another in RecordBuffer
// without gaps in field order, across chained forms too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "shared/arrays.h"

namespace zrv::forms {

inline constexpr std::size_t kFieldRecordBytes = 66;

// Field types (`FieldType`).
enum FieldKind : int16_t {
  kHeaderType = 0,  // a FormHeader inside the array
  kTextField = 1,
  kWordsField = 2,  // each word shown capitalised
  kUpperField = 3,
  kDigitsField = 4,  // signs, digits and blanks
  kNotesField = 5,
  kScrollTextField = 6,
  kToggleField = 7,
  kInt16Field = 8,
  kInt32Field = 9,
  kSingleField = 10,
  kDoubleField = 11,
  kCurrencyField = 12,
  kDateMdyField = 13,
  kDateDmyField = 14,
  kPhoneField = 15,
  kZipField = 16,
  kSsnField = 17,
  kCalculatedField = 18,
  kListField = 19,
  kCheckBoxField = 20,  // also a hot area
  kButtonField = 21,
  kHBarField = 22,
  kVBarField = 23,
};
inline constexpr int16_t kLastFieldKind = kVBarField;

struct FieldRecord {
  int16_t DataStart = 0;
  int16_t FieldTop = 0;
  int16_t FieldLeft = 0;
  int16_t FieldRight = 0;
  int16_t DataLength = 0;
  int16_t FieldType = 0;
  std::array<int16_t, 2> ToggleChars{};
  std::array<uint8_t, 4> Unused{};
  int16_t PageStep = 0;
  int16_t LineStep = 0;
  std::array<char, 8> FieldName{};
  int16_t Decimals = 0;
  int16_t ThumbPos = 0;
  int16_t Protected = 0;
  int16_t FieldBottom = 0;
  double LowLimit = 0;
  double HighLimit = 0;
  std::array<char, 8> CurrencySymbol{};
  int16_t ColorOrValue = 0;

  // The FormHeader's names for the words it uses.
  int16_t& FieldCount() { return DataStart; }
  int16_t FieldCount() const { return DataStart; }
  int16_t& DesignRow() { return FieldTop; }
  int16_t DesignRow() const { return FieldTop; }
  int16_t& DesignColumn() { return FieldLeft; }
  int16_t DesignColumn() const { return FieldLeft; }
  int16_t& RecordLength() { return DataLength; }
  int16_t RecordLength() const { return DataLength; }
  int16_t& DesignCellHeight() { return LineStep; }
  int16_t DesignCellHeight() const { return LineStep; }
  int16_t& ScreenMode() { return ColorOrValue; }
  int16_t ScreenMode() const { return ColorOrValue; }

  friend bool operator==(const FieldRecord&, const FieldRecord&) = default;
};

void EncodeFieldRecord(const FieldRecord& record, std::span<uint8_t, kFieldRecordBytes> bytes);
FieldRecord DecodeFieldRecord(std::span<const uint8_t, kFieldRecordBytes> bytes);

// The caller-owned arrays of a form screen.
using FieldArray = DynArray<FieldRecord, 1>;
using FormTextArray = DynArray<Text, 2>;

// Columns of FormTexts.
inline constexpr int kShownText = 0;
inline constexpr int kHelpText = 1;
inline constexpr int kFormulaText = 2;

// The field's effective type: its FieldType, or for a calculated field the type in its
// FieldBottom whose rules it follows.
int16_t EffectiveType(const FieldRecord& record);

// The file name both routines open: the name unchanged when it contains a ".", else name +
// ".Frm".
std::string FormFileName(const std::string& name);

// The form file's first word, or 0 when the file cannot be opened.
int16_t FormFieldCount(const std::string& name);

// Loads one form into the arrays from element `first` on: its header into Fields(first), field
// k into Fields(first + k), help and formula texts into FormTexts(first + k, 1) and (.., 2);
// then computes the data positions and RecordLength in element 0. A file that does not open
// leaves the arrays untouched and the file layer's error set; otherwise the error is cleared at
// the end, since the read that ends the last section is the normal end of the file.
//
// The file's own count never makes the loader leave the arrays: records and texts beyond the
// arrays' bounds are not read, and a negative count loads the header alone.
void LoadForm(const std::string& name, int16_t first, FieldArray& fields, FormTextArray& texts);

// Index of the last field of the last form chained in the array. A count that points beyond the
// array ends the chain at the array's last element; a count below 0 counts as 0.
int16_t LastFieldIndex(const FieldArray& fields);

// Number 1 to n of the first field of the first form whose FieldName equals the name,
// upper-cased and cut or blank padded to 8 characters; 0 when none does.
int16_t FindFieldByName(const std::string& name, const FieldArray& fields);

}  // namespace zrv::forms
