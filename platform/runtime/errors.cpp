#include "platform/runtime/errors.h"

#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"

namespace zrv::rt {

namespace {

struct Trap {
  uint32_t generation = 0;  // the program start the handler belongs to
  ErrorHandler handler = nullptr;
  bool handling = false;  // the handler runs now
  int err = 0;
};
Trap g_trap;
ErrorScreenReport g_screen_report = nullptr;

// Module variables start fresh with every program: a handler of an earlier program started in
// this process (tests run several) is not this program's.
Trap& Current() {
  if (g_trap.generation != dos::ProgramGeneration()) {
    g_trap = Trap{};
    g_trap.generation = dos::ProgramGeneration();
  }
  return g_trap;
}

[[noreturn]] void Report(int number) {
  const std::string program = machine::Attached() ? CurrentProgram() : std::string("program");
  const std::string message = std::string(ErrorText(number)) + " in module " + program;
  if (g_screen_report != nullptr) g_screen_report(message.c_str());
  std::fprintf(stderr, "%s\n", message.c_str());
  End(machine::kStatusRuntimeError, message);
}

}  // namespace

const char* ErrorText(int number) {
  switch (number) {
    case 3:
      return "RETURN without GOSUB";
    case 4:
      return "Out of DATA";
    case kErrorIllegalFunctionCall:
      return "Illegal function call";
    case kErrorOverflow:
      return "Overflow";
    case kErrorOutOfMemory:
      return "Out of memory";
    case kErrorSubscriptOutOfRange:
      return "Subscript out of range";
    case 11:
      return "Division by zero";
    case 13:
      return "Type mismatch";
    case 14:
      return "Out of string space";
    case 20:
      return "RESUME without error";
    case kErrorDeviceTimeout:
      return "Device timeout";
    case kErrorDeviceFault:
      return "Device fault";
    case kErrorOutOfPaper:
      return "Out of paper";
    case kErrorBadFileNumber:
      return "Bad file name or number";
    case kErrorFileNotFound:
      return "File not found";
    case kErrorBadFileMode:
      return "Bad file mode";
    case kErrorFileAlreadyOpen:
      return "File already open";
    case kErrorDeviceIo:
      return "Device I/O error";
    case kErrorFileAlreadyExists:
      return "File already exists";
    case kErrorBadRecordLength:
      return "Bad record length";
    case kErrorDiskFull:
      return "Disk full";
    case kErrorInputPastEnd:
      return "Input past end of file";
    case kErrorBadRecordNumber:
      return "Bad record number";
    case kErrorBadFileName:
      return "Bad file name";
    case kErrorTooManyFiles:
      return "Too many files";
    case kErrorDeviceUnavailable:
      return "Device unavailable";
    case kErrorPermissionDenied:
      return "Permission denied";
    case kErrorDiskNotReady:
      return "Disk not ready";
    case kErrorDiskMedia:
      return "Disk-media error";
    case kErrorPathFileAccess:
      return "Path/File access error";
    case kErrorPathNotFound:
      return "Path not found";
    default:
      return "Unprintable error";
  }
}

void OnError(ErrorHandler handler) {
  Current().handler = handler;
}

void OffError() {
  Current().handler = nullptr;
}

int Err() {
  return Current().err;
}

ErrorAction TrapError(int number) {
  Trap& trap = Current();
  if (trap.handler == nullptr || trap.handling) Report(number);
  trap.err = number;
  trap.handling = true;
  const ErrorAction action = trap.handler(number);
  trap.handling = false;
  if (action == ErrorAction::kReport) Report(number);
  trap.err = 0;
  return action;
}

void RaiseError(int number) {
  Report(number);
}

void SetErrorScreenReport(ErrorScreenReport report) {
  g_screen_report = report;
}

}  // namespace zrv::rt
