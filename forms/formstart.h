// The start that the start-up and map programs both make, at every start of either: the form
// library's arrays and settings made anew, and the refusal of a Hercules card without its
// driver. Both programs call these, so the two starts cannot drift apart.
#pragma once

#include <cstdint>

namespace zrv::forms {

// Allocates the eight ReservedFormArrays and ChoiceLists anew (cleared), bounds 0 to 1 in every
// dimension.
void AllocateFormArrays();

// Clears the screen, asks the user to load the resident Hercules graphics driver, waits for a key
// and ends the program.
[[noreturn]] void RefuseHerculesWithoutDriver();

// AllocateFormArrays, then FormConfig from the display adapters and the command line ("/B"), which
// the message box (CursorMessageBox) then reads at every call; a Hercules card without its
// resident driver ends the program with the refusal. Returns the monitor code (CfgMonitorType).
int16_t StartFormLibrary();

}  // namespace zrv::forms
