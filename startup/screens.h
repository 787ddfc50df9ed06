// The title and exit screens of the start-up program.
#pragma once

namespace zrv::startup {

// The title screen. Until the form screens exist it leaves for the map at once, as its Esc key
// would: hands over with 121. Does not return.
[[noreturn]] void TitleScreen();

// The exit screen: ends the system. Does not return.
[[noreturn]] void ExitScreen();

// The end of the system as the exit screen performs it: the keyboard hook removed, the work
// file TEMPSAVE.TMP deleted when it exists, the display back in 80-column text mode.
[[noreturn]] void EndOfSystem();

}  // namespace zrv::startup
