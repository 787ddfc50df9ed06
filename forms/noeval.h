// Formula evaluation, switched off: nothing calls it, and it answers 0 for any formula.
#pragma once

#include "shared/arrays.h"

namespace zrv::forms {

double EvalFormulaHook(const Text& formula);

}  // namespace zrv::forms
