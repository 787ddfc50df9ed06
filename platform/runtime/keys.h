// Key input of the general facility: INKEY$ and a wait for one key.
//
// Keys come from the BIOS keyboard buffer that the keyboard interrupt fills. A key is given as
// text: one character, or NUL followed by the scan code for an extended key (cursor and function
// keys); "" when there is none.
#pragma once

#include <string>

namespace zrv::rt {

// INKEY$: takes the oldest key of the buffer without waiting; "" when the buffer is empty. A
// poll point, so host input arrives while a program loops over it.
std::string InKey();

// Waits until a key is pressed (the clock runs and host input arrives meanwhile) and takes it.
std::string WaitKey();

}  // namespace zrv::rt
