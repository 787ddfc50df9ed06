// Small hand-made inputs of the itinerary program: trips, a location database of a few places
// and itinerary records, written into a test drive.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/launcher.h"
#include "shared/records/itinerary.h"
#include "shared/records/map_city.h"
#include "shared/records/trip.h"
#include "shared/shared_state.h"
#include "support/drive.h"

namespace zrv::itinerary::test {

struct Place {
  const char* code;
  const char* name;
  const char* state;
  char zone;
};

// Five places in three time zones, and a park without a zone.
inline const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"TXDA", "Dallas", "TX", '2'},       {"OKOK", "Oklahoma City", "OK", '2'},
      {"COD1", "Denver", "CO", '3'},       {"CALA", "Los Angeles", "CA", '4'},
      {"AZGC", "Grand Canyon", "AZ", '0'}, {"NYNY", "New York", "NY", '1'},
  };
  return places;
}

template <typename Record>
std::string Bytes(const Record& r) {
  const auto image = records::Encode(r);
  return std::string(image.begin(), image.end());
}

inline std::string Database(const std::vector<Place>& places = Places()) {
  std::string bytes;
  for (const Place& p : places) {
    records::MapCityRecord r;
    r.MapCityCode = p.code;
    r.MapCityName = p.name;
    r.MapCityState = p.state;
    r.TimeZoneDigit = p.zone;
    bytes += Bytes(r);
  }
  return bytes;
}

struct Leg {
  const char* to;
  int16_t miles;
  const char* time;
  const char* highways;
};

// A trip from `from` over the legs, "****" after the last stop.
inline records::TripRecord Trip(const char* from, const std::vector<Leg>& legs) {
  records::TripRecord t;
  t.LocationCode[0] = from;
  t.LegTime[0] = "00:00";
  for (size_t i = 0; i < legs.size(); ++i) {
    t.LocationCode[i + 1] = legs[i].to;
    t.LegMiles[i + 1] = legs[i].miles;
    t.LegTime[i + 1] = legs[i].time;
    t.LegHighways[i + 1] = legs[i].highways;
  }
  t.LocationCode[legs.size() + 1] = std::string(records::kEndOfStopsCode);
  for (size_t k = legs.size() + 2; k < records::TripRecord::kStopSlots; ++k) {
    t.LocationCode[k] = "    ";
    t.LegTime[k] = "     ";
  }
  // One route point, and the national view.
  t.RouteX[1] = records::kEndOfRouteX;
  t.TripView[records::kTripViewLevel] = 1;
  return t;
}

// A trip of `stops` locations going round the places, every leg 100 miles and 01:30.
inline records::TripRecord LongTrip(int stops) {
  std::vector<Leg> legs;
  for (int k = 1; k < stops; ++k) {
    legs.push_back({Places()[static_cast<size_t>(k % 4)].code, 100, "01:30", "I-35,"});
  }
  return Trip(Places()[0].code, legs);
}

// The drive of a test: the location database among the shipped files, FileNameTable filled.
class ItineraryDrive : public zrv::test::Drive {
 public:
  ItineraryDrive() {
    SharedState = SharedStateBlock{};
    SetFileNames();
    WriteHost(data() / "ZRV32.DBF", Database());
  }
  void WriteUser(const std::string& name, const std::string& bytes) {
    WriteHost(user() / name, bytes);
  }
  std::string ReadUser(const std::string& name) const { return ReadHost(user() / name); }
  bool UserHas(const std::string& name) const { return std::filesystem::exists(user() / name); }
};

inline std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace zrv::itinerary::test
