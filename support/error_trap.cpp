#include "support/error_trap.h"

#include "platform/runtime/errors.h"

namespace zrv {

namespace {

int g_first_error = 0;

rt::ErrorAction NoteFirstError(int number) {
  if (g_first_error == 0) g_first_error = number;
  return rt::ErrorAction::kResumeNext;
}

}  // namespace

ErrorTrap::ErrorTrap() {
  g_first_error = 0;
  rt::OnError(&NoteFirstError);
}

ErrorTrap::~ErrorTrap() {
  rt::OffError();
}

int ErrorTrap::error() const {
  return g_first_error;
}

void ErrorTrap::Clear() {
  g_first_error = 0;
}

}  // namespace zrv
