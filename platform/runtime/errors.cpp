#include "platform/runtime/errors.h"

#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"

namespace zrv::rt {

const char* ErrorText(int number) {
  switch (number) {
    case kErrorOutOfMemory:
      return "Out of memory";
    case kErrorSubscriptOutOfRange:
      return "Subscript out of range";
    default:
      return "Unprintable error";
  }
}

void RaiseError(int number) {
  const std::string program = machine::Attached() ? CurrentProgram() : std::string("program");
  std::fprintf(stderr, "%s: runtime error %d: %s\n", program.c_str(), number, ErrorText(number));
  End(machine::kStatusRuntimeError);
}

}  // namespace zrv::rt
