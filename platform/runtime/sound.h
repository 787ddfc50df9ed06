// BEEP of the general facility.
#pragma once

namespace zrv::rt {

// BEEP: never waits. Every beep is counted in the machine (RuntimeState::beeps), which the console
// watches to sound its tone. A headless run also logs it: a line "<program> <virtual ms>" in
// beep.log of the run's output folder (the first beep of the machine starts the file afresh), or
// on stderr when the run has no output folder.
void Beep();

}  // namespace zrv::rt
