// Calculated fields and formulas, switched off: the hooks keep the calling contract of the form
// engine and change nothing, so a calculated field keeps the value it was given and a form's
// formula texts stay as the form file holds them.
#pragma once

#include <cstdint>

#include "forms/formstate.h"
#include "forms/frmfile.h"

namespace zrv::forms {

// Called by the editor after a field's value changed, to recompute the calculated fields.
void CalcFieldsHook(FormState& state, int16_t& field, FormTextArray& texts, FieldArray& fields);

// Called by LoadForm with every non-empty formula line; the loader stores the text it leaves.
void FormulaHook(Text& formula, FieldArray& fields);

}  // namespace zrv::forms
