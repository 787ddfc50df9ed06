// The headless script player. zrv compiles the script into the machine file before the run;
// the player runs inside whichever program is running, at its poll points, so that input lands
// at the same virtual times in every run and the script goes on across hand-overs.
#pragma once

#include "platform/machine/machine.h"

namespace zrv::machine {

// Starts the commands that are due and ends the waits that are over.
void StepScript(Machine& m);

}  // namespace zrv::machine
