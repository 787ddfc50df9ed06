#include "forms/nocalc.h"

namespace zrv::forms {

void CalcFieldsHook(FormState&, int16_t&, FormTextArray&, FieldArray&) {}

void FormulaHook(Text&, FieldArray&) {}

}  // namespace zrv::forms
