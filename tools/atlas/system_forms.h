// What the system's programs require of their own forms, checked when a form is compiled so
// that a wrong form fails the build rather than the screen that shows it.
#pragma once

#include <string>

#include "tools/atlas/forms.h"

namespace zrv::atlas {

// "" when the form is not one of the system's or holds what its program relies on; otherwise
// what is wrong, naming the file and the field's line.
std::string CheckSystemForm(const FormSource& form);

}  // namespace zrv::atlas
