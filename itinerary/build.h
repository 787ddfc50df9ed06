// The itinerary built from the trip: which trip and itinerary files belong together, the rows
// taken over from the itinerary file and those built from the trip and the location database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/records/itinerary.h"
#include "shared/records/trip.h"

namespace zrv::itinerary {

// The first departure of a new itinerary: noon.
inline constexpr float kFirstDepartureHours = 12.0f;
inline constexpr int kMaxRows = static_cast<int>(records::ItineraryRecord::kRows);

// The program's itinerary: the record, the rows in use (three per leg of the trip, at most 147)
// and the file the screen saves to.
struct Itinerary {
  records::ItineraryRecord ItineraryRecord;
  int ItineraryRowCount = 0;
  std::string ItineraryFileName;
};

struct BuildResult {
  bool usable = true;   // false: no trip to build from; the program leaves at once
  std::string message;  // shown to the user when not empty
};

// Chooses the files, reads the trip (refusing a missing, short or damaged one before anything
// is opened for writing) and the itinerary file, takes over the stored rows whose legs are
// whole, builds the others and recalculates every time. Sets ItineraryRowsStored and, when the
// named trip is used, TripFileName without its surrounding blanks.
BuildResult BuildItinerary(Itinerary& itinerary);

struct FoundCity {
  std::string text;   // "Name, ST"; empty when the database lacks the code
  int time_zone = 0;  // its time-zone digit; 0 for none
};

// The first location of the database whose code equals `code` (all four characters). A missing
// or unreadable database finds nothing.
FoundCity FindCity(const std::string& database, std::string_view code);

// The travel row's text of a leg: a blank, the down arrow, the miles right-aligned in three
// columns, " miles, " and the leg time, cut to 20 characters.
std::string TravelText(int leg_miles, std::string_view leg_time);

}  // namespace zrv::itinerary
