// The printed itinerary: a title and column header, one line per row, a ruled area for notes
// and the trip summary, sent line by line to the printer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "itinerary/build.h"

namespace zrv::itinerary {

// The lines of the printout, without their line ends. A number wider than its column prints
// whole rather than cut; a negative total prints as "-$" and its digits.
std::vector<std::string> ItineraryPrintLines(const Itinerary& itinerary, int16_t trip_miles,
                                             float trip_hours);

}  // namespace zrv::itinerary
