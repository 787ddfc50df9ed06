// The dispatcher ZRV37: between the map and the itinerary, the city map and the trip menu. It
// saves the map picture before the map is left and puts it back when the itinerary returns, so
// the map program only stores its code and hands over.
#pragma once

#include <cstdint>

namespace zrv {

// Acts on NextAction (272, 271, 273 or 274, 371, tested in that order) and gives the code to
// hand over with, or 0 for a code the dispatcher does not handle (the program then ends).
int16_t DispatchNextAction();

// The program: DispatchNextAction, then the hand-over or the end.
void DispatcherStart();

}  // namespace zrv
