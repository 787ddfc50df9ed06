#include "forms/noscroll.h"

namespace zrv::forms {

void ScrollFieldHook(Text&, Text&, ScrollTextRecord&) {}

}  // namespace zrv::forms
