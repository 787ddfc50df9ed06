// Field values: every field has its text as shown (FormTexts(i, 0)) and its packed value in
// RecordBuffer (FormTexts(0, 0)), at its data position. These routines of the form editor turn a
// text into a value and back.
//
// Bytes of a field in RecordBuffer by its effective type (numbers little-endian):
//
//   type                    bytes           content                          blank value
//   1, 4, 6, 7, 19, others  text's length   the text unchanged               blanks as typed
//   2                       text's length   each word capitalised            -
//   3                       text's length   upper-cased                      -
//   5, 21                   -               nothing is stored                -
//   8, 22, 23               2               16-bit integer (bars: value)     -32767
//   9                       4               32-bit integer                   -2147483647
//   10                      4               IEEE 754 single                  FF7FFFFDh
//   11, 12                  8               IEEE 754 double                  FFEFFFFFFFFFFFE2h
//   13, 14                  2               day number (day 1 = 01-01-1980)  -32767
//   15                      10              digits at 2-4, 7-9, 11-14 of "(   )    -    "
//   16                      9               digits at 1-5, 7-10 of "     -    "
//   17                      9               digits at 1-3, 5-6, 8-11 of "   -  -    "
//   20                      text's length   check box: "X" or " "; a hot area stores nothing
//
// A value equal to its type's blank value reads back as a blank text, so an integer field
// cannot hold -32767. Dates show as MM-DD-YYYY (13) or DD-MM-YYYY (14), blank as "  -  -19  ".
// Packing writes into RecordBuffer from the field's DataStart and never beyond its end.
#pragma once

#include <cstdint>
#include <string>

#include "forms/frmfile.h"

namespace zrv::forms {

// ValidateField's verdicts.
enum FieldVerdict : int16_t {
  kFieldValid = 0,
  kFieldOutOfRange = -1,  // a number that does not read, or a value outside the limits
  kFieldBadDate = -2,     // a date that does not convert back to the same text
};

// The editor's message for a refused value: "Value out of range!  " for kFieldOutOfRange,
// "Invalid Date!  " for any other refusal.
const char* VerdictMessage(int16_t bad);

// The blank template of a date text.
inline constexpr const char* kBlankDate = "  -  -19  ";

// Checks the text of field i against its type and limits. When valid, rewrites the text in its
// standard form and packs the value; when not, leaves both alone (a date text keeps its
// normalisation).
void ValidateField(int16_t i, FormTextArray& texts, FieldArray& fields, int16_t& bad);

// Rebuilds the texts of fields first to last from RecordBuffer, stepping over form headers.
// first below 1 becomes 1 and last 0 becomes LastFieldIndex (both written back).
void UnpackFields(int16_t& first, int16_t& last, FormTextArray& texts, FieldArray& fields);

// Rewrites the text, keeping its length, with the value laid out by the field's decimals (a
// number picture with thousands grouping) and, for currency, its symbol.
void FormatFieldNumber(double value, const FieldRecord& record, Text& text);

// Reads a typed number strictly: blanks and foreign characters are dropped, more than two signs,
// two points or two exponent letters and values beyond the double range are refused.
// error 0 and the value, or error -1 and value 0.
void ParseNumber(const Text& text, int16_t& error, double& value);

// Rewrites a typed date in place, never changing its length: two-digit day and month, "-"
// separators, "19" before a year shorter than four digits.
void NormalizeDate(Text& text);

// The text with characters 1-2 and 4-5 exchanged (MM-DD-YYYY to DD-MM-YYYY and back).
Text SwapDayMonth(const Text& text);

// The number as the number-to-text conversion shows it: a blank or "-", then up to 16
// significant digits without a leading "0" before the point ("12.7", ".5"), and an exponent
// "D+nn" when the number does not fit 16 places.
Text DecimalText(double value);

}  // namespace zrv::forms
