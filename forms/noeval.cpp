#include "forms/noeval.h"

namespace zrv::forms {

double EvalFormulaHook(const Text&) {
  return 0;
}

}  // namespace zrv::forms
