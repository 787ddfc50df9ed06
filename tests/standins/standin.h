// A stand-in for a program of the system that is not built yet: it answers each code it is
// started with by the code the real program sends when the user leaves it at once, so that
// headless scripts can cross that hand-over. It reports what it got on stdout.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "platform/runtime/runtime.h"
#include "shared/handover.h"
#include "shared/shared_state.h"

namespace zrv::standin {

struct Reply {
  int16_t received;
  int16_t sent;
};

// The program's body: looks NextAction up among `replies` and hands over with its answer. A
// code it has no answer for ends the system with a message naming it, so that a script that
// reaches a hand-over the stand-in cannot make fails plainly.
inline void Answer(const char* program, std::initializer_list<Reply> replies) {
  const int16_t code = SharedState.NextAction;
  std::printf("%s stand-in got %d\n", program, code);
  std::fflush(stdout);
  for (const Reply& r : replies) {
    if (r.received == code) HandOver(r.sent);
  }
  std::fprintf(stderr, "%s stand-in: no answer to hand-over code %d\n", program, code);
  rt::End(1);
}

}  // namespace zrv::standin
