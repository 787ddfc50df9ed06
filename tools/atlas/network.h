// The locations and the two highway networks, built from the resolved highway table.
//
// The highway table lists each route as its control points (towns, junctions, parks) with the
// road miles between them. Those stretches form one graph; stretches that two routes list with
// the same ends and the same course are one stretch carrying both names.
//
// Level 3 (the Far network, ZRV32.IDX): every junction of the graph, every route end, every park
// and every level-2 city is a level-3 location, and further towns along the roads join them
// where they keep their distance from the others and their name finds a free place on the
// map. Each Far link runs between two neighbouring level-3 locations along one road; its
// segments are the runs of one highway name, so the leg's highway text names each road taken.
// National parks off the routes hang on their access town by a link of their own.
//
// Level 2 (the Near network, ZRV31.IDX, also the highways of the national map): the capitals, the
// cities of 100 000 and more that keep 100 units (33 miles) from the others, and towns where
// the country is otherwise empty. A Near link joins two level-2 cities along the Far links
// without passing through a third; links that a shorter chain of others covers are dropped.
// Near links have their own segments, drawn at the coarser scale of level 2, so that a long
// trip stays within the route's 199 points.
#pragma once

#include <string>
#include <vector>

#include "tools/atlas/atlas.h"
#include "tools/atlas/sources.h"

namespace zrv::atlas {

struct LinkSummary {
  std::string from_code, to_code;
  std::string from_name, to_name;
  double miles = 0;
  int points = 0;        // points of the link's segments together, junction points counted twice
  int route_points = 0;  // points a city-to-city leg along it adds to the route
  std::string highways;  // the leg's highway text, e.g. "I-80,I-76,"
};

struct TripCheck {
  std::string from, to;  // names
  double miles = 0;
  int route_points = 0;
  int legs = 0;
};

struct NetworkReport {
  std::vector<LinkSummary> near_links, far_links;
  std::vector<std::string> notes;            // merges, dropped stretches and other decisions
  std::vector<std::string> unplaced_labels;  // "level 3: Name, ST"
  std::vector<TripCheck> long_trips;         // coast-to-coast trips per network
  TripCheck largest_near_trip, largest_far_trip;
  std::vector<std::string> spot_checks;  // leg miles against published distances
  // Every stretch of the highway table whose miles are computed (great-circle length times the
  // route's road factor) rather than given: "I-25  Las Cruces, NM - Truth or Consequences, NM".
  std::vector<std::string> computed_stretches;
  int level2_count = 0, level3_count = 0, park_count = 0, junction_count = 0;
  int highway_labels = 0;
};

// Builds the locations, segments and links of `atlas`. Returns "" or what went wrong.
std::string BuildNetwork(const Sources& sources, Atlas& atlas, NetworkReport& report);

// The published driving distances the compiler compares its legs with: from, to (codes) and
// miles.
struct SpotCheck {
  const char* from;
  const char* to;
  double miles;
};
const std::vector<SpotCheck>& SpotChecks();

}  // namespace zrv::atlas
