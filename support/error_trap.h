// File statements run under an error handler of their own that notes the first error instead of
// ending the program, for callers that report a failed file and go on.
//
// The runtime's ERR is 0 again once the handler has resumed, so a caller cannot read it after
// the statement; the trap keeps the number. Traps do not nest: the outer handler is replaced.
#pragma once

namespace zrv {

class ErrorTrap {
 public:
  ErrorTrap();   // sets the handler, no error noted
  ~ErrorTrap();  // removes it
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // The runtime's number of the first error since the trap was set or last cleared, or 0.
  int error() const;
  void Clear();
};

}  // namespace zrv
