// The print button: the map of the current window drawn again in printer colours, framed, and
// sent to the printer as a screen dump (laser or dot matrix as the options say), then drawn again
// in screen colours.
#pragma once

#include <cstdint>

namespace zrv::map {

// The print command. A printer fault (of the line sent first or of the dump) shows the printer
// error and waits for a key: any key sends the failing part again, Esc gives the print up. The
// map is put back in screen colours either way.
void PrintButton();

}  // namespace zrv::map
