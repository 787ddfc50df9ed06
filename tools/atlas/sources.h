// Reading the committed sources of data/src: the geometry files of map/ (the "> key=value"
// line format), the place tables and the resolved highway table.
//
// Every reader returns an empty string or a message naming the file and the line at fault;
// nothing here throws.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/atlas/geo.h"

namespace zrv::atlas {

// One record of a map/ file: the "> key=value ..." header and the "lon lat" lines under it.
struct LineRecord {
  std::map<std::string, std::string> attrs;
  std::vector<LonLat> points;
  std::string Attr(const std::string& key) const;
};

std::string ReadLineRecords(const std::string& path, std::vector<LineRecord>& out);

// A CSV file with "#" comment lines and a header row; fields may be quoted.
struct CsvTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  // Index of the column, or -1.
  int Column(std::string_view name) const;
};

std::string ReadCsv(const std::string& path, CsvTable& out);

enum class PlaceKind { kTown, kJunction, kPark };

// A town of cities.csv, a junction of junctions.csv or a park of parks.csv.
struct Place {
  std::string code;
  std::string name;   // the name the highway table uses
  std::string label;  // the name shown on the map
  std::string state;
  LonLat pos;
  PlaceKind kind = PlaceKind::kTown;
  long population = 0;
  long metro_population = 0;
  bool capital = false;
  int zone = 0;          // 1 Pacific, 2 Mountain, 3 Central, 4 Eastern
  bool through = false;  // parks a route may pass through
  std::vector<std::string> routes;
  std::string access;  // parks: the "Town, ST" its access road leaves from

  // The larger of the city and metro figures, which ranks places.
  long Importance() const { return std::max(population, metro_population); }
};

// One row of highway-points.csv.
struct RoutePoint {
  std::string route;  // route id, e.g. "I-35 S"
  std::string name;   // segment name, e.g. "35I"
  int seq = 0;
  char kind = 'S';  // C town, J junction, P park, S shape point
  std::string code;
  LonLat pos;
  double miles = 0;  // road miles from the previous control point of the route
  bool miles_given = false;
};

struct Sources {
  std::vector<Place> places;
  std::map<std::string, size_t> place_by_code;
  std::vector<RoutePoint> route_points;  // in file order: route by route, seq ascending

  std::vector<LineRecord> states, borders, coast, nation, lakes, rivers, foreign, timezones;

  const Place* FindPlace(const std::string& code) const;
  // The town of that label or name in that state, or nullptr.
  const Place* FindTown(const std::string& name, const std::string& state) const;
};

std::string LoadSources(const std::string& src_dir, Sources& out);

// The files LoadSources reads, relative to data/src (the build lists them as dependencies).
std::vector<std::string> SourceFiles();

}  // namespace zrv::atlas
