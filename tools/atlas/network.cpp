#include "tools/atlas/network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <queue>
#include <set>

#include "tools/atlas/atlas.h"
#include "tools/atlas/labels.h"

namespace zrv::atlas {
namespace {

using records::HighwayLinkRecord;
using records::HighwaySegmentRecord;
using records::MapCityRecord;

// Two listings of a stretch with the same ends are the same road when neither strays further
// than this from the other (world units, 5 miles).
constexpr double kSameRoadUnits = 15;
// Junctions, route ends and big cities closer than this along a stretch become one location:
// the map cannot tell them apart at level 3 (its click radius is 10 units).
constexpr double kMergeUnits = 12;
// Level-2 spacing: the click radius there is 50 units.
constexpr double kLevel2Spacing = 100;
constexpr double kLevel2BigCitySpacing = 70;
constexpr long kBigCity = 500000;
constexpr long kLevel2City = 100000;
// A city whose name finds no room at level 2 makes a smaller city this near leave (50 miles).
constexpr double kLevel2NameReach = 150;
// Towns that fill the gaps of the level-2 network where no listed city lies within 150 miles.
constexpr double kLevel2GapUnits = 450;
constexpr long kLevel2GapTown = 15000;
// Level-3 spacing of the towns added along the roads (15 miles).
constexpr double kLevel3Spacing = 45;
// Junctions this close to a level-2 city (15 miles) belong to it for the Near network.
constexpr double kCityRingUnits = 45;
constexpr long kCityKind = 50000;
// Simplification of the road lines: about 1.5 pixels at level 3, and at level 2.
constexpr double kFarTolerance = 3;
constexpr double kNearTolerance = 8;
// A Near link is dropped when others join its ends within this share of its miles.
constexpr double kNearRedundancy = 1.05;
// Access roads of the parks off the routes: their great-circle length times this.
constexpr double kAccessRoadFactor = 1.2;
constexpr int kRouteBudget = 199;
// Locations shown at level 3 stand at least this far apart: the click radius there is 10.
constexpr double kParkClearance = 12;

int LetterRank(char letter) {
  return letter == 'I' ? 0 : letter == 'U' ? 1 : 2;
}

struct Route {
  std::string id;
  std::string name;  // "35I"
  char letter = 'S';
};

struct Edge {
  int a = 0, b = 0;
  std::vector<Point> line;  // from a to b
  double miles = 0;
  std::vector<int> routes;  // [0] the preferred name
  bool alive = true;
};

struct Node {
  const Place* place = nullptr;
  Point pos;
  IntPoint at;
  std::vector<int> edges;
  bool alive = true;
  bool level2 = false;
  bool far = false;
  bool mandatory = false;
  std::optional<LabelOffset> label2, label3;
  int record = 0;  // 1-based record number in ZRV32.DBF
};

// A stretch of the Far network between two level-3 locations.
struct Chain {
  int from = 0, to = 0;
  std::vector<int> edges;
  std::vector<bool> reversed;  // edge traversed from b to a
  double miles = 0;
};

struct FarLink {
  int from = 0, to = 0;       // nodes
  std::vector<int> segments;  // 0-based segment indices, all traversed forwards
  double miles = 0;
};

struct SegmentDraft {
  std::vector<IntPoint> points;
  double miles = 0;
  std::vector<std::string> names;  // [0] its own highway
  std::vector<IntPoint> label_points;
  std::vector<std::string> label_names;
};

struct NearLink {
  int from = 0, to = 0;
  std::vector<std::pair<int, bool>> path;  // far links, reversed flag
  double miles = 0;
  bool alive = true;
};

double Hausdorff(const std::vector<Point>& a, const std::vector<Point>& b) {
  auto one_way = [](const std::vector<Point>& p, const std::vector<Point>& q) {
    double worst = 0;
    for (const Point& x : p) {
      double best = 1e18;
      for (size_t i = 1; i < q.size(); ++i)
        best = std::min(best, SegmentDistance(x, q[i - 1], q[i]));
      worst = std::max(worst, best);
    }
    return worst;
  };
  return std::max(one_way(a, b), one_way(b, a));
}

// "35I" -> "I-35," as the leg's highway text shows it.
std::string HighwayItem(const std::string& name) {
  const std::string n = Trim(name);
  if (n.empty()) return "";
  return std::string(1, n.back()) + "-" + n.substr(0, n.size() - 1) + ",";
}

class Builder {
 public:
  Builder(const Sources& sources, Atlas& atlas, NetworkReport& report)
      : src_(sources), atlas_(atlas), report_(report), placer2_(2), placer3_(3) {}

  std::string Run() {
    if (auto why = BuildGraph(); !why.empty()) return why;
    MergeCloseNodes();
    SelectLevel2();
    if (auto why = SelectFar(); !why.empty()) return why;
    if (auto why = BuildFarLinks(); !why.empty()) return why;
    if (auto why = BuildParkLinks(); !why.empty()) return why;
    if (auto why = BuildNearLinks(); !why.empty()) return why;
    PlaceLevel3NamesAgain();
    PlaceHighwayNumbers();
    if (auto why = WriteRecords(); !why.empty()) return why;
    Summarise();
    return "";
  }

 private:
  // ---- The graph of the highway table ---------------------------------------------------------

  int NodeOf(const std::string& code) {
    auto it = node_of_code_.find(code);
    if (it != node_of_code_.end()) return it->second;
    Node n;
    n.place = src_.FindPlace(code);
    n.pos = Project(n.place->pos);
    n.at = ToInt(n.pos);
    nodes_.push_back(n);
    const int index = static_cast<int>(nodes_.size()) - 1;
    node_of_code_[code] = index;
    return index;
  }

  void AddStretch(int a, int b, std::vector<Point> line, double miles, int route) {
    if (a == b) return;
    if (a > b) {
      std::swap(a, b);
      std::reverse(line.begin(), line.end());
    }
    for (int e : edges_between_[{a, b}]) {
      Edge& edge = edges_[static_cast<size_t>(e)];
      if (Hausdorff(edge.line, line) > kSameRoadUnits) continue;
      // The same road under a second name: the better-ranked name leads, with its miles.
      const char letter = routes_[static_cast<size_t>(route)].letter;
      const char lead = routes_[static_cast<size_t>(edge.routes[0])].letter;
      if (LetterRank(letter) < LetterRank(lead)) {
        edge.routes.insert(edge.routes.begin(), route);
        edge.miles = miles;
      } else {
        edge.routes.push_back(route);
      }
      if (line.size() > edge.line.size()) edge.line = line;
      return;
    }
    Edge edge;
    edge.a = a;
    edge.b = b;
    edge.line = std::move(line);
    edge.miles = miles;
    edge.routes.push_back(route);
    edges_.push_back(std::move(edge));
    const int index = static_cast<int>(edges_.size()) - 1;
    edges_between_[{a, b}].push_back(index);
    nodes_[static_cast<size_t>(a)].edges.push_back(index);
    nodes_[static_cast<size_t>(b)].edges.push_back(index);
  }

  // "Name, ST" of a place of the highway table, or its code.
  std::string PlaceName(const std::string& code) const {
    const Place* place = src_.FindPlace(code);
    return place == nullptr ? code : place->name + ", " + place->state;
  }

  std::string BuildGraph() {
    const auto& points = src_.route_points;
    size_t i = 0;
    while (i < points.size()) {
      size_t j = i;
      while (j < points.size() && points[j].route == points[i].route) ++j;
      Route route;
      route.id = points[i].route;
      route.name = points[i].name;
      if (route.name.size() < 2 || route.name.size() > 4 ||
          std::string_view("IUS").find(route.name.back()) == std::string_view::npos ||
          !std::all_of(route.name.begin(), route.name.end() - 1,
                       [](char c) { return c >= '0' && c <= '9'; }))
        return "route " + route.id + ": segment name \"" + route.name +
               "\" is not digits and a type letter I, U or S";
      route.letter = route.name.back();
      routes_.push_back(route);
      route_of_id_[route.id] = static_cast<int>(routes_.size()) - 1;
      const int r = static_cast<int>(routes_.size()) - 1;
      int previous = -1;
      std::string previous_code;
      std::vector<Point> line;
      for (size_t k = i; k < j; ++k) {
        const RoutePoint& p = points[k];
        if (p.kind == 'S') {
          line.push_back(Project(p.pos));
          continue;
        }
        const int node = NodeOf(p.code);
        if (previous >= 0 && !p.miles_given) {
          char text[160];
          std::snprintf(text, sizeof text, "%-10s %-28s %-28s %4.0f mi", route.id.c_str(),
                        PlaceName(previous_code).c_str(), PlaceName(p.code).c_str(), p.miles);
          report_.computed_stretches.push_back(text);
        }
        previous_code = p.code;
        if (previous >= 0) {
          std::vector<Point> stretch;
          stretch.push_back(nodes_[static_cast<size_t>(previous)].pos);
          stretch.insert(stretch.end(), line.begin(), line.end());
          stretch.push_back(nodes_[static_cast<size_t>(node)].pos);
          AddStretch(previous, node, std::move(stretch), p.miles, r);
        }
        previous = node;
        line.clear();
      }
      i = j;
    }
    return "";
  }

  int Degree(const Node& n) const {
    int d = 0;
    for (int e : n.edges)
      if (edges_[static_cast<size_t>(e)].alive) ++d;
    return d;
  }

  static bool IsTown(const Node& n) { return n.place->kind == PlaceKind::kTown; }
  static bool IsPark(const Node& n) { return n.place->kind == PlaceKind::kPark; }
  static bool IsJunctionName(const Node& n) { return n.place->name.rfind("Jct", 0) == 0; }

  // Ranks locations: capitals, then towns by size, then parks, then junctions.
  static double Rank(const Node& n) {
    if (IsTown(n)) return (n.place->capital ? 1e9 : 0) + static_cast<double>(n.place->Importance());
    if (IsPark(n)) return 1000;
    return IsJunctionName(n) ? 0 : 500;
  }

  bool Structural(const Node& n) const {
    return Degree(n) != 2 || IsPark(n) ||
           (IsTown(n) && (n.place->capital || n.place->Importance() >= kLevel2City));
  }

  void MergeCloseNodes() {
    std::vector<int> order(edges_.size());
    std::iota(order.begin(), order.end(), 0);
    auto length = [&](int e) {
      const Edge& edge = edges_[static_cast<size_t>(e)];
      return Distance(nodes_[static_cast<size_t>(edge.a)].pos,
                      nodes_[static_cast<size_t>(edge.b)].pos);
    };
    std::sort(order.begin(), order.end(), [&](int x, int y) { return length(x) < length(y); });
    for (int e : order) {
      Edge& edge = edges_[static_cast<size_t>(e)];
      if (!edge.alive || length(e) >= kMergeUnits) continue;
      Node& na = nodes_[static_cast<size_t>(edge.a)];
      Node& nb = nodes_[static_cast<size_t>(edge.b)];
      if (!na.alive || !nb.alive || !Structural(na) || !Structural(nb)) continue;
      if (IsPark(na) || IsPark(nb)) continue;
      const int keep = Rank(na) >= Rank(nb) ? edge.a : edge.b;
      const int gone = keep == edge.a ? edge.b : edge.a;
      Node& k = nodes_[static_cast<size_t>(keep)];
      Node& g = nodes_[static_cast<size_t>(gone)];
      edge.alive = false;
      const double half = edge.miles / 2;
      for (int other : g.edges) {
        Edge& o = edges_[static_cast<size_t>(other)];
        if (!o.alive) continue;
        if (o.a == gone) {
          o.a = keep;
          o.line.insert(o.line.begin(), k.pos);
        } else {
          o.b = keep;
          o.line.push_back(k.pos);
        }
        o.miles += half;
        if (o.a == o.b) {
          o.alive = false;
          continue;
        }
        k.edges.push_back(other);
      }
      g.alive = false;
      g.edges.clear();
      merged_into_[gone] = keep;
      report_.notes.push_back("merged " + g.place->label + ", " + g.place->state + " into " +
                              k.place->label + ", " + k.place->state + " (" +
                              std::to_string(static_cast<int>(std::lround(edge.miles))) +
                              " mi apart on the road)");
    }
  }

  // ---- Level 2 ----------------------------------------------------------------------------------

  double NearestLevel2(const Node& n) const {
    double best = 1e18;
    for (int i : level2_)
      best = std::min(best, Distance(nodes_[static_cast<size_t>(i)].pos, n.pos));
    return best;
  }

  int LabelLength(const Node& n) const { return static_cast<int>(n.place->label.size()); }

  int Level3Radius(const Node& n) const {
    return KindLetter(n) == 'C' ? kCityMarkerRadiusLevel3 : kMarkerRadiusLevel3;
  }

  char KindLetter(const Node& n) const {
    if (IsPark(n)) return 'P';
    if (!IsTown(n)) return IsJunctionName(n) ? 'J' : 'T';
    return n.level2 || n.place->capital || n.place->Importance() >= kCityKind ? 'C' : 'T';
  }

  // The level-2 cities are chosen by spacing first; then their names are placed, biggest city
  // first; where a name finds no room, a smaller city near it leaves level 2 (or the city
  // itself, when there is none), and a capital always stays.
  void SelectLevel2() {
    std::vector<int> towns;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].alive && IsTown(nodes_[i]) && Degree(nodes_[i]) > 0)
        towns.push_back(static_cast<int>(i));
    std::sort(towns.begin(), towns.end(), [&](int x, int y) {
      return nodes_[static_cast<size_t>(x)].place->Importance() >
             nodes_[static_cast<size_t>(y)].place->Importance();
    });
    auto take = [&](int i) {
      nodes_[static_cast<size_t>(i)].level2 = true;
      level2_.push_back(i);
    };
    // Every capital.
    for (int i : towns)
      if (nodes_[static_cast<size_t>(i)].place->capital) take(i);
    // The big cities that keep their distance.
    for (int i : towns) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      if (n.level2 || n.place->Importance() < kLevel2City) continue;
      const double d = NearestLevel2(n);
      if (d >= kLevel2Spacing || (d >= kLevel2BigCitySpacing && n.place->Importance() >= kBigCity))
        take(i);
    }
    // The largest town of each state whose only level-2 city is the capital.
    std::map<std::string, int> per_state;
    for (int i : level2_) ++per_state[nodes_[static_cast<size_t>(i)].place->state];
    for (int i : towns) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      if (n.level2 || per_state[n.place->state] >= 2) continue;
      if (NearestLevel2(n) >= kLevel2Spacing) {
        take(i);
        ++per_state[n.place->state];
      }
    }
    // Towns where the network would otherwise leave long gaps.
    for (int i : towns) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      if (n.level2 || n.place->Importance() < kLevel2GapTown) continue;
      if (NearestLevel2(n) >= kLevel2GapUnits) take(i);
    }

    // Places every level-2 name; the cities whose name found no room go into `failed`, the
    // capitals among them into `crowded`.
    auto place_all = [&](std::vector<int>& failed, std::vector<int>& crowded) {
      failed.clear();
      crowded.clear();
      placer2_ = LabelPlacer(2);
      std::sort(level2_.begin(), level2_.end(), [&](int x, int y) {
        return nodes_[static_cast<size_t>(x)].place->Importance() >
               nodes_[static_cast<size_t>(y)].place->Importance();
      });
      for (int i : level2_)
        placer2_.Add(placer2_.MarkerBox(nodes_[static_cast<size_t>(i)].at, kMarkerRadiusLevel2));
      // Capitals and the big cities name first, then the others by size.
      std::stable_partition(level2_.begin(), level2_.end(), [&](int i) {
        const Place* p = nodes_[static_cast<size_t>(i)].place;
        return p->capital || p->Importance() >= kBigCity;
      });
      for (int i : level2_) {
        Node& n = nodes_[static_cast<size_t>(i)];
        n.label2 = placer2_.FindNamePlace(n.at, LabelLength(n),
                                          placer2_.MarkerBox(n.at, kMarkerRadiusLevel2));
        if (n.label2)
          placer2_.Add(placer2_.NameBox(n.at, LabelLength(n), *n.label2));
        else
          (n.place->capital ? crowded : failed).push_back(i);
      }
    };
    // The nearest city that is no capital and matters less than `than` (any city that is no
    // capital, for a capital) within `reach`, or -1.
    auto nearest_lesser = [&](int than, double reach) {
      const Node& t = nodes_[static_cast<size_t>(than)];
      int nearest = -1;
      double best = reach;
      for (int i : level2_) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (i == than || n.place->capital) continue;
        if (!t.place->capital && n.place->Importance() >= t.place->Importance()) continue;
        const double d = Distance(n.pos, t.pos);
        if (d <= best) {
          best = d;
          nearest = i;
        }
      }
      return nearest;
    };
    auto set_level2 = [&](int i, bool on) {
      nodes_[static_cast<size_t>(i)].level2 = on;
      if (on)
        level2_.push_back(i);
      else
        level2_.erase(std::find(level2_.begin(), level2_.end(), i));
    };
    auto note = [&](int i, const std::string& why) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      nodes_[static_cast<size_t>(i)].label2.reset();
      report_.notes.push_back("level 2: " + n.place->label + ", " + n.place->state +
                              " left to level 3, " + why);
    };
    auto name_of = [&](int i) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      return n.place->label + ", " + n.place->state;
    };
    // One city at a time: the most important name that finds no room first makes a smaller
    // neighbour leave, when that frees a place for it, or else leaves itself; a capital always
    // stays, and the nearest city that is no capital leaves for it.
    std::vector<int> failed, crowded, failed_after, crowded_after;
    for (int round = 0; round < 200; ++round) {
      place_all(failed, crowded);
      if (failed.empty() && crowded.empty()) break;
      if (!failed.empty()) {
        const int x = failed.front();
        const int other = nearest_lesser(x, kLevel2NameReach);
        if (other >= 0) {
          set_level2(other, false);
          place_all(failed_after, crowded_after);
          if (std::find(failed_after.begin(), failed_after.end(), x) == failed_after.end()) {
            note(other, "to make room for the name of " + name_of(x));
            continue;
          }
          set_level2(other, true);
        }
        set_level2(x, false);
        note(x, "no room for its name");
        continue;
      }
      const int c = crowded.front();
      const int other = nearest_lesser(c, 1e18);
      if (other < 0) break;
      set_level2(other, false);
      note(other, "to make room for the name of " + name_of(c));
    }
    place_all(failed, crowded);
    for (int i : level2_) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      if (!n.label2)
        report_.unplaced_labels.push_back("level 2: " + n.place->label + ", " + n.place->state);
    }
  }

  // ---- Level 3 ----------------------------------------------------------------------------------

  void PlaceLevel3Label(Node& n) {
    if (IsJunctionName(n)) return;  // junction names are never written on the map
    const PixelBox marker = placer3_.MarkerBox(n.at, Level3Radius(n));
    n.label3 = placer3_.FindNamePlace(n.at, LabelLength(n), marker);
    if (n.label3) {
      placer3_.Add(placer3_.NameBox(n.at, LabelLength(n), *n.label3));
    } else {
      report_.unplaced_labels.push_back("level 3: " + n.place->label + ", " + n.place->state);
    }
  }

  // Locations taken into the Far network after the towns were chosen (the middle of a second
  // road, a park off the routes) put their markers down over names placed before. Once the
  // network is whole, every name is placed again around the final markers: where it was if that
  // is still free, otherwise at the first free place, in the order of the first placing.
  void PlaceLevel3NamesAgain() {
    placer3_ = LabelPlacer(3);
    std::vector<int> order;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (!nodes_[i].far) continue;
      order.push_back(static_cast<int>(i));
      placer3_.Add(placer3_.MarkerBox(nodes_[i].at, Level3Radius(nodes_[i])));
    }
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      const Node& a = nodes_[static_cast<size_t>(x)];
      const Node& b = nodes_[static_cast<size_t>(y)];
      if (a.mandatory != b.mandatory) return a.mandatory;
      if (a.level2 != b.level2) return a.level2;
      return Rank(a) > Rank(b);
    });
    std::erase_if(report_.unplaced_labels,
                  [](const std::string& s) { return s.rfind("level 3: ", 0) == 0; });
    for (int i : order) {
      Node& n = nodes_[static_cast<size_t>(i)];
      if (n.label3) {
        const PixelBox before = placer3_.NameBox(n.at, LabelLength(n), *n.label3);
        if (placer3_.Free(before)) {
          placer3_.Add(before);
          continue;
        }
        n.label3.reset();
      }
      PlaceLevel3Label(n);
    }
  }

  std::string SelectFar() {
    // Access towns of the parks off the routes must be locations, so the parks can hang on them.
    for (const Place& p : src_.places) {
      if (p.kind != PlaceKind::kPark || p.through) continue;
      const size_t comma = p.access.rfind(", ");
      if (comma == std::string::npos) return "park " + p.code + ": access \"" + p.access + "\"";
      const Place* town = src_.FindTown(p.access.substr(0, comma), p.access.substr(comma + 2));
      if (town == nullptr) continue;
      auto it = node_of_code_.find(town->code);
      if (it == node_of_code_.end()) continue;
      int node = it->second;
      while (merged_into_.count(node) != 0) node = merged_into_[node];
      nodes_[static_cast<size_t>(node)].mandatory = true;
    }
    // Every park is a location; those off the routes hang on a link of their own.
    for (const Place& p : src_.places)
      if (p.kind == PlaceKind::kPark) nodes_[static_cast<size_t>(NodeOf(p.code))].mandatory = true;
    for (Node& n : nodes_) {
      if (!n.alive) continue;
      const int d = Degree(n);
      if (IsPark(n)) continue;
      if (d == 0) {
        n.alive = false;
        continue;
      }
      if (d != 2 || IsPark(n) || n.level2) n.mandatory = true;
    }
    SeparateParks();
    return ChooseFarNodes();
  }

  // A park whose point lies within the level-3 click radius of another location could never be
  // picked at its own point, or would hide that location: its marker moves straight away from
  // the other location until they stand kParkClearance apart. Parks are large, so a few miles
  // keep the marker on or beside the park.
  void SeparateParks() {
    for (int round = 0; round < 4; ++round) {
      bool moved = false;
      for (size_t i = 0; i < nodes_.size(); ++i) {
        Node& park = nodes_[i];
        if (!park.alive || !park.mandatory || !IsPark(park)) continue;
        for (size_t j = 0; j < nodes_.size(); ++j) {
          const Node& other = nodes_[j];
          if (j == i || !other.alive || !other.mandatory || !Connected(other)) continue;
          const double d = Distance(ToPoint(park.at), ToPoint(other.at));
          if (d >= kParkClearance) continue;
          Point dir{ToPoint(park.at).x - ToPoint(other.at).x,
                    ToPoint(park.at).y - ToPoint(other.at).y};
          if (d < 0.5) dir = Point{1, 0};
          const double len = std::hypot(dir.x, dir.y);
          park.pos = Point{other.at.x + dir.x / len * (kParkClearance + 0.5),
                           other.at.y + dir.y / len * (kParkClearance + 0.5)};
          park.at = ToInt(park.pos);
          moved = true;
          report_.notes.push_back(
              "level 3: " + park.place->label + ", " + park.place->state + " moved " +
              std::to_string(static_cast<int>(std::lround(kParkClearance - d))) +
              " units away from " + other.place->label + ", " + other.place->state +
              ", so both can be clicked");
        }
      }
      if (!moved) break;
    }
  }

  bool Connected(const Node& n) const { return IsPark(n) || Degree(n) > 0; }

  std::string ChooseFarNodes() {
    for (Node& n : nodes_) {
      n.far = n.alive && n.mandatory;
      if (n.far) placer3_.Add(placer3_.MarkerBox(n.at, Level3Radius(n)));
    }
    std::vector<int> order;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].far) order.push_back(static_cast<int>(i));
    std::sort(order.begin(), order.end(), [&](int x, int y) {
      const Node& a = nodes_[static_cast<size_t>(x)];
      const Node& b = nodes_[static_cast<size_t>(y)];
      if (a.level2 != b.level2) return a.level2;
      return Rank(a) > Rank(b);
    });
    for (int i : order) PlaceLevel3Label(nodes_[static_cast<size_t>(i)]);

    // Towns along the roads, biggest first, where they keep their distance and fit a name.
    std::vector<int> candidates;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      if (n.alive && !n.far && IsTown(n)) candidates.push_back(static_cast<int>(i));
    }
    std::sort(candidates.begin(), candidates.end(), [&](int x, int y) {
      return Rank(nodes_[static_cast<size_t>(x)]) > Rank(nodes_[static_cast<size_t>(y)]);
    });
    std::map<std::pair<int, int>, std::vector<int>> grid;
    auto cell = [](Point p) {
      return std::pair<int, int>{static_cast<int>(std::floor(p.x / kLevel3Spacing)),
                                 static_cast<int>(std::floor(p.y / kLevel3Spacing))};
    };
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].far) grid[cell(nodes_[i].pos)].push_back(static_cast<int>(i));
    auto spaced = [&](const Node& n) {
      const auto [cx, cy] = cell(n.pos);
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          auto it = grid.find({cx + dx, cy + dy});
          if (it == grid.end()) continue;
          for (int j : it->second)
            if (Distance(nodes_[static_cast<size_t>(j)].pos, n.pos) < kLevel3Spacing) return false;
        }
      return true;
    };
    for (int i : candidates) {
      Node& n = nodes_[static_cast<size_t>(i)];
      if (!spaced(n)) continue;
      const PixelBox marker = placer3_.MarkerBox(n.at, Level3Radius(n));
      if (!placer3_.Free(marker)) continue;
      const auto place = placer3_.FindNamePlace(n.at, LabelLength(n), marker);
      if (!place) continue;
      n.far = true;
      n.label3 = place;
      placer3_.Add(marker);
      placer3_.Add(placer3_.NameBox(n.at, LabelLength(n), *place));
      grid[cell(n.pos)].push_back(i);
    }
    return "";
  }

  // ---- Far links --------------------------------------------------------------------------------

  std::vector<Chain> Chains() {
    std::vector<Chain> chains;
    std::vector<bool> used(edges_.size(), false);
    for (size_t start = 0; start < nodes_.size(); ++start) {
      if (!nodes_[start].far) continue;
      for (int first : nodes_[start].edges) {
        if (!edges_[static_cast<size_t>(first)].alive || used[static_cast<size_t>(first)]) continue;
        Chain c;
        c.from = static_cast<int>(start);
        int at = static_cast<int>(start);
        int e = first;
        while (true) {
          used[static_cast<size_t>(e)] = true;
          const Edge& edge = edges_[static_cast<size_t>(e)];
          const bool rev = edge.b == at;
          c.edges.push_back(e);
          c.reversed.push_back(rev);
          c.miles += edge.miles;
          at = rev ? edge.a : edge.b;
          if (nodes_[static_cast<size_t>(at)].far) break;
          int next = -1;
          for (int o : nodes_[static_cast<size_t>(at)].edges)
            if (o != e && edges_[static_cast<size_t>(o)].alive) next = o;
          if (next < 0 || used[static_cast<size_t>(next)]) break;
          e = next;
        }
        c.to = at;
        chains.push_back(std::move(c));
      }
    }
    return chains;
  }

  std::string BuildFarLinks() {
    // Two chains joining the same pair of locations would give one of them no way to be chosen:
    // a location in the middle of the longer one keeps them apart.
    std::vector<Chain> chains;
    for (int round = 0; round < 20; ++round) {
      chains = Chains();
      std::map<std::pair<int, int>, size_t> seen;
      bool changed = false;
      for (size_t i = 0; i < chains.size(); ++i) {
        Chain& c = chains[i];
        const auto key = std::minmax(c.from, c.to);
        auto it = seen.find(key);
        const bool loop = c.from == c.to;
        if (it == seen.end() && !loop) {
          seen[key] = i;
          continue;
        }
        Chain& longer = loop || chains[it->second].miles < c.miles ? c : chains[it->second];
        if (longer.edges.size() < 2) {
          for (int e : longer.edges) edges_[static_cast<size_t>(e)].alive = false;
          const Node& a = nodes_[static_cast<size_t>(longer.from)];
          const Node& b = nodes_[static_cast<size_t>(longer.to)];
          report_.notes.push_back(
              "left out a second road between " + a.place->label + " and " + b.place->label + " (" +
              routes_[static_cast<size_t>(edges_[static_cast<size_t>(longer.edges[0])].routes[0])]
                  .id +
              ")");
        } else {
          const Edge& mid = edges_[static_cast<size_t>(longer.edges[longer.edges.size() / 2])];
          const int node = longer.reversed[longer.edges.size() / 2] ? mid.b : mid.a;
          Node& n = nodes_[static_cast<size_t>(node)];
          n.far = true;
          n.mandatory = true;
          placer3_.Add(placer3_.MarkerBox(n.at, Level3Radius(n)));
          PlaceLevel3Label(n);
        }
        changed = true;
        break;
      }
      if (!changed) break;
    }

    for (const Chain& c : chains) {
      FarLink link;
      link.from = c.from;
      link.to = c.to;
      link.miles = c.miles;
      // The highway name of each stretch: the name already being followed where the stretch
      // carries it, so a concurrent stretch does not break the run.
      int current = -1;
      struct Run {
        int route;
        std::vector<Point> line;
        double miles = 0;
        std::set<int> names;
      };
      std::vector<Run> runs;
      for (size_t k = 0; k < c.edges.size(); ++k) {
        const Edge& edge = edges_[static_cast<size_t>(c.edges[k])];
        int route = edge.routes[0];
        if (std::find(edge.routes.begin(), edge.routes.end(), current) != edge.routes.end())
          route = current;
        std::vector<Point> line = edge.line;
        if (c.reversed[k]) std::reverse(line.begin(), line.end());
        if (runs.empty() || routes_[static_cast<size_t>(route)].name !=
                                routes_[static_cast<size_t>(runs.back().route)].name) {
          runs.push_back(Run{route, line, 0, {}});
        } else {
          runs.back().line.insert(runs.back().line.end(), line.begin() + 1, line.end());
        }
        runs.back().miles += edge.miles;
        for (int r : edge.routes) runs.back().names.insert(r);
        current = route;
      }
      const IntPoint start = nodes_[static_cast<size_t>(c.from)].at;
      const IntPoint end = nodes_[static_cast<size_t>(c.to)].at;
      std::vector<SegmentDraft> drafts;
      for (size_t k = 0; k < runs.size(); ++k) {
        std::vector<IntPoint> pts;
        for (const Point& p : Simplify(runs[k].line, kFarTolerance)) {
          const IntPoint q = ToInt(p);
          if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
        }
        if (k == 0) pts.front() = start;
        if (k + 1 == runs.size()) pts.back() = end;
        if (pts.size() < 2 && !drafts.empty()) {
          // Too short to draw on its own: the previous run carries it.
          drafts.back().miles += runs[k].miles;
          if (k + 1 == runs.size()) drafts.back().points.back() = end;
          continue;
        }
        if (pts.size() < 2) pts.push_back(pts.back());
        if (!drafts.empty() && !(drafts.back().points.back() == pts.front()))
          pts.insert(pts.begin(), drafts.back().points.back());
        SegmentDraft d;
        d.points = std::move(pts);
        d.miles = runs[k].miles;
        d.names.push_back(routes_[static_cast<size_t>(runs[k].route)].name);
        for (int r : runs[k].names) {
          const std::string& nm = routes_[static_cast<size_t>(r)].name;
          if (std::find(d.names.begin(), d.names.end(), nm) == d.names.end()) d.names.push_back(nm);
        }
        drafts.push_back(std::move(d));
      }
      for (SegmentDraft& d : SplitLong(std::move(drafts))) {
        link.segments.push_back(static_cast<int>(segments_.size()));
        segments_.push_back(std::move(d));
        far_segment_count_ = segments_.size();
      }
      if (link.segments.size() > HighwayLinkRecord::kSegments)
        return "Far link " + nodes_[static_cast<size_t>(c.from)].place->code + "-" +
               nodes_[static_cast<size_t>(c.to)].place->code + " needs " +
               std::to_string(link.segments.size()) + " segments, more than 10";
      far_links_.push_back(std::move(link));
    }
    return "";
  }

  // Cuts segments of more than 25 points into pieces that share their end points; the miles
  // go with the length.
  static std::vector<SegmentDraft> SplitLong(std::vector<SegmentDraft> drafts) {
    std::vector<SegmentDraft> out;
    for (SegmentDraft& d : drafts) {
      if (d.points.size() <= HighwaySegmentRecord::kPoints) {
        out.push_back(std::move(d));
        continue;
      }
      const size_t pieces = (d.points.size() - 1 + HighwaySegmentRecord::kPoints - 2) /
                            (HighwaySegmentRecord::kPoints - 1);
      const size_t per = (d.points.size() - 1 + pieces - 1) / pieces;
      double total = 0;
      for (size_t i = 1; i < d.points.size(); ++i) total += Distance(d.points[i - 1], d.points[i]);
      for (size_t s = 0; s * per < d.points.size() - 1; ++s) {
        SegmentDraft piece;
        piece.names = d.names;
        const size_t a = s * per, b = std::min(d.points.size() - 1, a + per);
        piece.points.assign(d.points.begin() + static_cast<long>(a),
                            d.points.begin() + static_cast<long>(b) + 1);
        double len = 0;
        for (size_t i = a + 1; i <= b; ++i) len += Distance(d.points[i - 1], d.points[i]);
        piece.miles = total > 0 ? d.miles * len / total : d.miles / static_cast<double>(pieces);
        out.push_back(std::move(piece));
      }
    }
    return out;
  }

  std::string BuildParkLinks() {
    for (const Place& p : src_.places) {
      if (p.kind != PlaceKind::kPark || p.through) continue;
      const int park = NodeOfPark(p);
      Node& pn = nodes_[static_cast<size_t>(park)];
      // The access town when it is a location, else the nearest location on the park's roads.
      int from = -1;
      const size_t comma = p.access.rfind(", ");
      if (const Place* town =
              src_.FindTown(p.access.substr(0, comma), p.access.substr(comma + 2))) {
        auto it = node_of_code_.find(town->code);
        if (it != node_of_code_.end()) {
          int n = it->second;
          while (merged_into_.count(n) != 0) n = merged_into_[n];
          if (nodes_[static_cast<size_t>(n)].far) from = n;
        }
      }
      if (from < 0) {
        std::set<int> on_roads;
        for (const std::string& id : p.routes) {
          auto r = route_of_id_.find(id);
          if (r == route_of_id_.end()) return "park " + p.code + ": no route " + id;
          on_roads.insert(r->second);
        }
        double best = 1e18;
        for (const Edge& e : edges_) {
          if (!e.alive) continue;
          bool on = false;
          for (int r : e.routes) on = on || on_roads.count(r) != 0;
          if (!on) continue;
          for (int n : {e.a, e.b}) {
            const Node& cand = nodes_[static_cast<size_t>(n)];
            if (!cand.far) continue;
            const double d = Distance(cand.pos, pn.pos);
            if (d < best) {
              best = d;
              from = n;
            }
          }
        }
        if (from < 0) return "park " + p.code + ": none of its routes has a location";
      }
      const Node& fn = nodes_[static_cast<size_t>(from)];
      SegmentDraft d;
      d.points = {fn.at, pn.at};
      d.miles = GreatCircleMiles(fn.place->pos, p.pos) * kAccessRoadFactor;
      auto r = route_of_id_.find(p.routes.empty() ? "" : p.routes[0]);
      if (r == route_of_id_.end()) return "park " + p.code + ": no route";
      d.names.push_back(routes_[static_cast<size_t>(r->second)].name);
      FarLink link;
      link.from = from;
      link.to = park;
      link.miles = d.miles;
      link.segments.push_back(static_cast<int>(segments_.size()));
      segments_.push_back(std::move(d));
      far_links_.push_back(std::move(link));
      far_segment_count_ = segments_.size();
    }
    return "";
  }

  int NodeOfPark(const Place& p) {
    const int n = NodeOf(p.code);
    Node& node = nodes_[static_cast<size_t>(n)];
    if (!node.far) {
      node.far = true;
      node.mandatory = true;
      placer3_.Add(placer3_.MarkerBox(node.at, Level3Radius(node)));
      PlaceLevel3Label(node);
    }
    return n;
  }

  // ---- Near links -------------------------------------------------------------------------------

  std::string BuildNearLinks() {
    // Far adjacency.
    std::vector<std::vector<std::pair<int, bool>>> adj(nodes_.size());  // far link, reversed
    for (size_t i = 0; i < far_links_.size(); ++i) {
      adj[static_cast<size_t>(far_links_[i].from)].push_back({static_cast<int>(i), false});
      adj[static_cast<size_t>(far_links_[i].to)].push_back({static_cast<int>(i), true});
    }
    std::map<std::pair<int, int>, NearLink> best;
    // A level-2 city links to every other whose shortest way from it passes no third one.
    auto shortest = [&](int s, int avoid, bool stop_at_level2, std::vector<double>& dist,
                        std::vector<std::pair<int, bool>>& via) {
      dist.assign(nodes_.size(), 1e18);
      via.assign(nodes_.size(), {-1, false});
      using Item = std::pair<double, int>;
      std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
      dist[static_cast<size_t>(s)] = 0;
      queue.push({0, s});
      while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        if (d > dist[static_cast<size_t>(u)]) continue;
        if (stop_at_level2 && u != s && nodes_[static_cast<size_t>(u)].level2) continue;
        for (const auto& [l, rev] : adj[static_cast<size_t>(u)]) {
          const FarLink& link = far_links_[static_cast<size_t>(l)];
          const int v = rev ? link.from : link.to;
          if (v == avoid) continue;
          const double nd = d + link.miles;
          if (nd < dist[static_cast<size_t>(v)]) {
            dist[static_cast<size_t>(v)] = nd;
            via[static_cast<size_t>(v)] = {l, rev};
            queue.push({nd, v});
          }
        }
      }
    };
    auto path_to = [&](int s, int t, const std::vector<std::pair<int, bool>>& via) {
      std::vector<std::pair<int, bool>> path;
      for (int v = t; v != s;) {
        const auto [l, rev] = via[static_cast<size_t>(v)];
        path.push_back({l, rev});
        const FarLink& link = far_links_[static_cast<size_t>(l)];
        v = rev ? link.to : link.from;
      }
      std::reverse(path.begin(), path.end());
      return path;
    };
    // A way that passes close by a third level-2 city (through its ring of junctions) counts
    // as passing through it.
    std::vector<int> owner(nodes_.size(), -1);
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (!nodes_[i].far) continue;
      double near = kCityRingUnits;
      for (int c : level2_) {
        const double d = Distance(nodes_[static_cast<size_t>(c)].pos, nodes_[i].pos);
        if (d <= near) {
          near = d;
          owner[i] = c;
        }
      }
    }
    // The shortest miles from every level-2 city, so that a way passing a third city's ring
    // can be weighed against the way through that city.
    std::map<int, std::vector<double>> from_level2;
    {
      std::vector<std::pair<int, bool>> ignored;
      for (int c : level2_) shortest(c, -1, false, from_level2[c], ignored);
    }
    // A way only passes the third city when going through it costs no real detour: the road
    // from Los Angeles to Victorville runs by Riverside's ring without entering the city.
    auto through_third = [&](const NearLink& nl) {
      for (size_t k = 0; k + 1 < nl.path.size(); ++k) {
        const FarLink& link = far_links_[static_cast<size_t>(nl.path[k].first)];
        const int end = nl.path[k].second ? link.from : link.to;
        const int o = owner[static_cast<size_t>(end)];
        if (o < 0 || o == nl.from || o == nl.to) continue;
        const std::vector<double>& via_o = from_level2.at(o);
        const double detour =
            via_o[static_cast<size_t>(nl.from)] + via_o[static_cast<size_t>(nl.to)];
        if (detour <= nl.miles * kNearRedundancy) return true;
      }
      return false;
    };
    std::vector<double> dist;
    std::vector<std::pair<int, bool>> via;
    for (int s : level2_) {
      shortest(s, -1, false, dist, via);
      for (int t : level2_) {
        if (t == s || dist[static_cast<size_t>(t)] >= 1e17) continue;
        const auto key = std::minmax(s, t);
        if (best.count(key) != 0) continue;
        NearLink nl;
        nl.from = s;
        nl.to = t;
        nl.miles = dist[static_cast<size_t>(t)];
        nl.path = path_to(s, t, via);
        if (!through_third(nl)) best[key] = std::move(nl);
      }
    }
    // Interstates that lie on no such way still belong on the level-2 map: each gets a link
    // between the nearest level-2 cities beyond its two ends.
    std::set<int> covered;
    for (const auto& [key, nl] : best)
      for (const auto& step : nl.path) covered.insert(step.first);
    for (size_t l = 0; l < far_links_.size(); ++l) {
      if (covered.count(static_cast<int>(l)) != 0) continue;
      const FarLink& fl = far_links_[l];
      if (segments_[static_cast<size_t>(fl.segments[0])].names[0].back() != 'I') continue;
      std::vector<double> da, db;
      std::vector<std::pair<int, bool>> va, vb;
      shortest(fl.from, fl.to, true, da, va);
      shortest(fl.to, fl.from, true, db, vb);
      int a = -1, b = -1;
      for (int c : level2_) {
        if (da[static_cast<size_t>(c)] < 1e17 &&
            (a < 0 || da[static_cast<size_t>(c)] < da[static_cast<size_t>(a)]))
          a = c;
        if (db[static_cast<size_t>(c)] < 1e17 &&
            (b < 0 || db[static_cast<size_t>(c)] < db[static_cast<size_t>(b)]))
          b = c;
      }
      if (a < 0 || b < 0 || a == b) continue;
      const auto key = std::minmax(a, b);
      if (best.count(key) != 0) continue;
      NearLink nl;
      nl.from = a;
      nl.to = b;
      // a ... fl.from, then the link itself, then fl.to ... b.
      for (const auto& step : path_to(fl.from, a, va)) nl.path.push_back(step);
      std::reverse(nl.path.begin(), nl.path.end());
      for (auto& step : nl.path) step.second = !step.second;
      nl.path.push_back({static_cast<int>(l), false});
      for (const auto& step : path_to(fl.to, b, vb)) nl.path.push_back(step);
      if (through_third(nl)) continue;
      nl.miles = 0;
      for (const auto& step : nl.path) {
        nl.miles += far_links_[static_cast<size_t>(step.first)].miles;
        covered.insert(step.first);
      }
      best[key] = std::move(nl);
    }
    std::vector<NearLink> links;
    for (auto& [key, nl] : best) links.push_back(std::move(nl));
    PruneNearLinks(links);

    for (const NearLink& nl : links) {
      if (!nl.alive) continue;
      FarLink out;
      out.from = nl.from;
      out.to = nl.to;
      out.miles = nl.miles;
      // The Far segments in travel order, cut into runs of one highway name.
      std::vector<SegmentDraft> runs;
      for (const auto& [l, rev] : nl.path) {
        const FarLink& fl = far_links_[static_cast<size_t>(l)];
        std::vector<int> segs = fl.segments;
        if (rev) std::reverse(segs.begin(), segs.end());
        for (int s : segs) {
          const SegmentDraft& sd = segments_[static_cast<size_t>(s)];
          std::vector<IntPoint> pts = sd.points;
          if (rev) std::reverse(pts.begin(), pts.end());
          if (runs.empty() || runs.back().names[0] != sd.names[0]) {
            SegmentDraft d;
            d.names = {sd.names[0]};
            d.points = pts;
            d.miles = sd.miles;
            runs.push_back(std::move(d));
          } else {
            runs.back().points.insert(runs.back().points.end(), pts.begin() + 1, pts.end());
            runs.back().miles += sd.miles;
          }
        }
      }
      for (SegmentDraft& d : runs) {
        std::vector<Point> line;
        for (IntPoint p : d.points) line.push_back(ToPoint(p));
        std::vector<IntPoint> pts;
        for (const Point& p : Simplify(line, kNearTolerance)) pts.push_back(ToInt(p));
        d.points = std::move(pts);
      }
      for (SegmentDraft& d : SplitLong(std::move(runs))) {
        out.segments.push_back(static_cast<int>(segments_.size()));
        segments_.push_back(std::move(d));
      }
      if (out.segments.size() > HighwayLinkRecord::kSegments)
        return "Near link " + nodes_[static_cast<size_t>(out.from)].place->code + "-" +
               nodes_[static_cast<size_t>(out.to)].place->code + " needs " +
               std::to_string(out.segments.size()) + " segments, more than 10";
      near_links_.push_back(std::move(out));
    }
    return "";
  }

  // Shortest way from a to b over the live Near links other than `skip`.
  double NearDistance(const std::vector<NearLink>& links, size_t skip, int a, int b) const {
    std::map<int, std::vector<std::pair<int, double>>> adj;
    for (size_t i = 0; i < links.size(); ++i) {
      if (i == skip || !links[i].alive) continue;
      adj[links[i].from].push_back({links[i].to, links[i].miles});
      adj[links[i].to].push_back({links[i].from, links[i].miles});
    }
    std::map<int, double> dist;
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    dist[a] = 0;
    queue.push({0, a});
    while (!queue.empty()) {
      const auto [d, u] = queue.top();
      queue.pop();
      if (u == b) return d;
      if (d > dist[u]) continue;
      for (const auto& [v, m] : adj[u]) {
        auto it = dist.find(v);
        if (it == dist.end() || d + m < it->second) {
          dist[v] = d + m;
          queue.push({d + m, v});
        }
      }
    }
    return 1e18;
  }

  void PruneNearLinks(std::vector<NearLink>& links) {
    std::vector<size_t> order(links.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](size_t x, size_t y) { return links[x].miles > links[y].miles; });
    auto covered = [&](size_t i) {
      // Every Far link of links[i] also lies on another live Near link, so the road stays drawn.
      for (const auto& [l, rev] : links[i].path) {
        bool found = false;
        for (size_t j = 0; j < links.size() && !found; ++j) {
          if (j == i || !links[j].alive) continue;
          for (const auto& [m, r2] : links[j].path)
            if (m == l) found = true;
        }
        if (!found) return false;
      }
      return true;
    };
    auto name = [&](int n) { return nodes_[static_cast<size_t>(n)].place->label; };
    for (size_t i : order) {
      NearLink& l = links[i];
      const double alt = NearDistance(links, i, l.from, l.to);
      if (alt <= l.miles * kNearRedundancy && covered(i)) {
        l.alive = false;
        char text[160];
        std::snprintf(text, sizeof text,
                      "level 2: no direct link %s-%s (%.0f mi), the way through others is %.0f mi",
                      name(l.from).c_str(), name(l.to).c_str(), l.miles, alt);
        report_.notes.push_back(text);
      }
    }
    // A city with more than 10 links keeps its shortest ones, as far as others cover the rest.
    for (int n : level2_) {
      while (true) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < links.size(); ++i)
          if (links[i].alive && (links[i].from == n || links[i].to == n)) mine.push_back(i);
        if (mine.size() <= MapCityRecord::kListLength) break;
        // The link whose ends the others join with the smallest detour goes.
        size_t worst = links.size();
        double ratio = 1e18;
        for (size_t i : mine) {
          const double r = NearDistance(links, i, links[i].from, links[i].to) / links[i].miles;
          if (r < ratio) {
            ratio = r;
            worst = i;
          }
        }
        if (worst == links.size() || ratio >= 1e16) break;
        links[worst].alive = false;
        char text[200];
        std::snprintf(text, sizeof text,
                      "level 2: %s-%s dropped (%s has more than 10 links; the way through others "
                      "is %.0f %% longer)",
                      name(links[worst].from).c_str(), name(links[worst].to).c_str(),
                      name(n).c_str(), 100 * (ratio - 1));
        report_.notes.push_back(text);
      }
    }
  }

  // ---- Highway numbers ------------------------------------------------------------------------

  // Label points along the Far segments, where the number boxes hit no name or marker.
  void PlaceHighwayNumbers() {
    for (size_t s = 0; s < far_segment_count_; ++s) {
      SegmentDraft& d = segments_[s];
      std::vector<Point> line;
      for (IntPoint p : d.points) line.push_back(ToPoint(p));
      const double length = PolylineLength(line);
      if (length < 90) continue;
      const size_t groups = length >= 700 && d.names.size() == 1 ? 2 : 1;
      const std::vector<std::vector<double>> spots =
          groups == 1
              ? std::vector<std::vector<double>>{{0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8}}
              : std::vector<std::vector<double>>{{0.3, 0.25, 0.35, 0.2}, {0.7, 0.75, 0.65, 0.8}};
      std::vector<std::string> names;
      std::vector<IntPoint> points;
      for (const auto& tries : spots) {
        const std::vector<std::string> group =
            groups == 1
                ? std::vector<std::string>(
                      d.names.begin(),
                      d.names.begin() + static_cast<long>(std::min<size_t>(d.names.size(), 4)))
                : std::vector<std::string>{d.names[0]};
        for (double t : tries) {
          const Point at = PointAlong(line, t * length);
          std::vector<IntPoint> pts;
          std::vector<PixelBox> boxes;
          double x = at.x;
          bool ok = true;
          for (const std::string& nm : group) {
            const IntPoint p = ToInt(Point{x, at.y});
            const int len = static_cast<int>(Trim(nm).size());
            const PixelBox box = placer3_.HighwayNumberBox(p, len);
            for (const PixelBox& b : boxes) ok = ok && !b.Overlaps(box);
            if (!ok || !placer3_.Free(box) || !kKeepInside.Contains(ToPoint(p))) {
              ok = false;
              break;
            }
            pts.push_back(p);
            boxes.push_back(box);
            x += 16.0 * len + 24;
          }
          if (!ok) continue;
          for (const PixelBox& b : boxes) placer3_.Add(b);
          for (size_t k = 0; k < pts.size(); ++k) {
            points.push_back(pts[k]);
            names.push_back(group[k]);
          }
          break;
        }
      }
      d.label_points = points;
      d.label_names = names;
      report_.highway_labels += static_cast<int>(points.size());
    }
  }

  static Point PointAlong(const std::vector<Point>& line, double distance) {
    for (size_t i = 1; i < line.size(); ++i) {
      const double len = Distance(line[i - 1], line[i]);
      if (distance <= len && len > 0) {
        const double t = distance / len;
        return Point{line[i - 1].x + t * (line[i].x - line[i - 1].x),
                     line[i - 1].y + t * (line[i].y - line[i - 1].y)};
      }
      distance -= len;
    }
    return line.back();
  }

  // ---- Records ----------------------------------------------------------------------------------

  std::string WriteRecords() {
    // Level-2 cities first (the first record within the click radius wins), then the others by
    // rank.
    std::vector<int> order;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].far) order.push_back(static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      const Node& a = nodes_[static_cast<size_t>(x)];
      const Node& b = nodes_[static_cast<size_t>(y)];
      if (a.level2 != b.level2) return a.level2;
      if (a.level2) return a.place->Importance() > b.place->Importance();
      return Rank(a) > Rank(b);
    });
    if (order.size() > 32767) return "more than 32767 locations";
    for (size_t r = 0; r < order.size(); ++r)
      nodes_[static_cast<size_t>(order[r])].record = static_cast<int>(r) + 1;

    atlas_.locations.clear();
    for (int i : order) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      MapCityRecord rec;
      rec.MapCityCode = n.place->code;
      rec.MapCityName = n.place->label;
      rec.MapCityState = n.place->state;
      rec.LocationX = n.at.x;
      rec.LocationY = n.at.y;
      if (n.level2) {
        const LabelOffset o = n.label2.value_or(LabelOffset{1, -0.5f});
        rec.LabelOffsetX[0] = o.x;
        rec.LabelOffsetY[0] = o.y;
      }
      // Shown at levels 3 and 4; a location without a name place still needs a non-zero offset.
      const LabelOffset o3 = n.label3.value_or(LabelOffset{0, 0.01f});
      rec.LabelOffsetX[1] = rec.LabelOffsetX[2] = o3.x;
      rec.LabelOffsetY[1] = rec.LabelOffsetY[2] = o3.y;
      rec.TimeZoneDigit = static_cast<char>('0' + n.place->zone);
      rec.CityMapFlag = 'N';
      rec.LevelDigit = n.level2 ? '2' : (n.label3 || IsJunctionName(n) ? '3' : '4');
      rec.KindLetter = KindLetter(n);
      atlas_.locations.push_back(rec);
    }

    // Segments: the Far network's first, then the Near network's.
    atlas_.segments.clear();
    for (const SegmentDraft& d : segments_) {
      HighwaySegmentRecord rec;
      rec.SegmentMiles = static_cast<int16_t>(std::lround(d.miles));
      rec.SegmentSpeed = d.names[0].back() == 'I' ? 65 : 55;
      if (d.points.size() < 2 || d.points.size() > HighwaySegmentRecord::kPoints)
        return "a segment of " + d.names[0] + " has " + std::to_string(d.points.size()) + " points";
      rec.SegmentX.fill(0);
      rec.SegmentY.fill(0);
      for (size_t k = 0; k < d.points.size(); ++k) {
        rec.SegmentX[k] = d.points[k].x;
        rec.SegmentY[k] = d.points[k].y;
      }
      if (d.points.size() < HighwaySegmentRecord::kPoints)
        rec.SegmentX[d.points.size()] = records::kEndOfPointsX;
      rec.LabelX.fill(0);
      rec.LabelY.fill(0);
      for (size_t k = 0; k < HighwaySegmentRecord::kLabels; ++k) rec.SegmentName[k] = "    ";
      rec.SegmentName[0] = d.names[0];
      for (size_t k = 0; k < d.label_points.size() && k < HighwaySegmentRecord::kLabels; ++k) {
        rec.LabelX[k] = d.label_points[k].x;
        rec.LabelY[k] = d.label_points[k].y;
        rec.SegmentName[k] = d.label_names[k];
      }
      if (d.label_points.size() < HighwaySegmentRecord::kLabels)
        rec.LabelX[d.label_points.size()] = records::kEndOfPointsX;
      atlas_.segments.push_back(rec);
    }

    auto write_links = [&](const std::vector<FarLink>& links, std::vector<HighwayLinkRecord>& out,
                           bool near) -> std::string {
      out.clear();
      std::vector<size_t> order_links(links.size());
      std::iota(order_links.begin(), order_links.end(), 0);
      std::sort(order_links.begin(), order_links.end(), [&](size_t x, size_t y) {
        const int ax = std::min(nodes_[static_cast<size_t>(links[x].from)].record,
                                nodes_[static_cast<size_t>(links[x].to)].record);
        const int ay = std::min(nodes_[static_cast<size_t>(links[y].from)].record,
                                nodes_[static_cast<size_t>(links[y].to)].record);
        return ax != ay ? ax < ay : links[x].miles < links[y].miles;
      });
      if (links.size() > 32767) return "more than 32767 links";
      for (size_t idx : order_links) {
        const FarLink& l = links[idx];
        HighwayLinkRecord rec;
        rec.LinkFromCode = nodes_[static_cast<size_t>(l.from)].place->code;
        rec.LinkToCode = nodes_[static_cast<size_t>(l.to)].place->code;
        rec.LinkSegments.fill(0);
        for (size_t k = 0; k < l.segments.size(); ++k)
          rec.LinkSegments[k] = static_cast<int16_t>(l.segments[k] + 1);
        out.push_back(rec);
        const int number = static_cast<int>(out.size());
        for (const auto& [self, other] : {std::pair{l.from, l.to}, std::pair{l.to, l.from}}) {
          const Node& me = nodes_[static_cast<size_t>(self)];
          auto& lists = near ? near_lists_[self] : far_lists_[self];
          lists.first.push_back(number);
          lists.second.push_back(nodes_[static_cast<size_t>(other)].record);
          if (lists.first.size() > MapCityRecord::kListLength)
            return me.place->label + ", " + me.place->state + " has more than 10 " +
                   (near ? "Near" : "Far") + " links";
        }
      }
      return "";
    };
    if (auto why = write_links(far_links_, atlas_.far_links, false); !why.empty()) return why;
    if (auto why = write_links(near_links_, atlas_.near_links, true); !why.empty()) return why;
    for (int i : order) {
      MapCityRecord& rec =
          atlas_.locations[static_cast<size_t>(nodes_[static_cast<size_t>(i)].record - 1)];
      rec.LinkRecordsNear.fill(0);
      rec.LinkRecordsFar.fill(0);
      rec.NeighborRecordsNear.fill(0);
      rec.NeighborRecordsFar.fill(0);
      const auto& nl = near_lists_[i];
      const auto& fl = far_lists_[i];
      for (size_t k = 0; k < nl.first.size(); ++k) {
        rec.LinkRecordsNear[k] = static_cast<int16_t>(nl.first[k]);
        rec.NeighborRecordsNear[k] = static_cast<int16_t>(nl.second[k]);
      }
      for (size_t k = 0; k < fl.first.size(); ++k) {
        rec.LinkRecordsFar[k] = static_cast<int16_t>(fl.first[k]);
        rec.NeighborRecordsFar[k] = static_cast<int16_t>(fl.second[k]);
      }
    }
    return "";
  }

  // ---- Report -----------------------------------------------------------------------------------

  LinkSummary Summary(const HighwayLinkRecord& rec) const {
    LinkSummary s;
    s.from_code = rec.LinkFromCode;
    s.to_code = rec.LinkToCode;
    s.from_name = src_.FindPlace(rec.LinkFromCode)->label;
    s.to_name = src_.FindPlace(rec.LinkToCode)->label;
    std::string previous;
    for (int16_t e : rec.LinkSegments) {
      if (e == 0) break;
      const HighwaySegmentRecord& seg = atlas_.segments[static_cast<size_t>(std::abs(e) - 1)];
      s.miles += seg.SegmentMiles;
      int n = 0;
      while (n < static_cast<int>(HighwaySegmentRecord::kPoints) &&
             seg.SegmentX[static_cast<size_t>(n)] != records::kEndOfPointsX)
        ++n;
      s.points += n;
      s.route_points += n - 1;
      if (seg.SegmentName[0] != previous) s.highways += HighwayItem(seg.SegmentName[0]);
      previous = seg.SegmentName[0];
    }
    return s;
  }

  // Shortest trips by miles over one network: (miles, route points, legs) from `from`.
  struct Reach {
    std::vector<double> miles;
    std::vector<int> points, legs;
  };
  Reach Trips(const std::vector<HighwayLinkRecord>& links, const std::vector<LinkSummary>& sums,
              int from) const {
    const size_t n = atlas_.locations.size();
    Reach r{std::vector<double>(n, 1e18), std::vector<int>(n, 0), std::vector<int>(n, 0)};
    std::map<std::string, size_t> rec_of;
    for (size_t i = 0; i < n; ++i) rec_of[atlas_.locations[i].MapCityCode] = i;
    std::vector<std::vector<std::pair<size_t, size_t>>> adj(n);
    for (size_t i = 0; i < links.size(); ++i) {
      const size_t a = rec_of[links[i].LinkFromCode], b = rec_of[links[i].LinkToCode];
      adj[a].push_back({b, i});
      adj[b].push_back({a, i});
    }
    using Item = std::pair<double, size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    r.miles[static_cast<size_t>(from)] = 0;
    r.points[static_cast<size_t>(from)] = 1;
    queue.push({0, static_cast<size_t>(from)});
    while (!queue.empty()) {
      const auto [d, u] = queue.top();
      queue.pop();
      if (d > r.miles[u]) continue;
      for (const auto& [v, l] : adj[u]) {
        const double nd = d + sums[l].miles;
        if (nd < r.miles[v]) {
          r.miles[v] = nd;
          r.points[v] = r.points[u] + sums[l].route_points;
          r.legs[v] = r.legs[u] + 1;
          queue.push({nd, v});
        }
      }
    }
    return r;
  }

  void Summarise() {
    for (const auto& rec : atlas_.near_links) report_.near_links.push_back(Summary(rec));
    for (const auto& rec : atlas_.far_links) report_.far_links.push_back(Summary(rec));
    for (const Node& n : nodes_) {
      if (!n.far) continue;
      if (n.level2) ++report_.level2_count;
      ++report_.level3_count;
      if (IsPark(n)) ++report_.park_count;
      if (IsJunctionName(n)) ++report_.junction_count;
    }
    std::map<std::string, int> rec_of;
    for (size_t i = 0; i < atlas_.locations.size(); ++i)
      rec_of[atlas_.locations[i].MapCityCode] = static_cast<int>(i);
    auto name_of = [&](size_t i) {
      return Trim(atlas_.locations[i].MapCityName) + ", " + atlas_.locations[i].MapCityState;
    };
    // The largest trip each network allows within the route's points: over every pair of
    // level-2 cities, the longest shortest trip that still fits.
    for (int level = 2; level <= 3; ++level) {
      const auto& links = level == 2 ? atlas_.near_links : atlas_.far_links;
      const auto& sums = level == 2 ? report_.near_links : report_.far_links;
      TripCheck best;
      for (int a : level2_) {
        const int ra = nodes_[static_cast<size_t>(a)].record - 1;
        const Reach r = Trips(links, sums, ra);
        for (int b : level2_) {
          const auto rb = static_cast<size_t>(nodes_[static_cast<size_t>(b)].record - 1);
          if (r.miles[rb] >= 1e17 || r.points[rb] > kRouteBudget) continue;
          if (r.miles[rb] > best.miles)
            best = TripCheck{name_of(static_cast<size_t>(ra)), name_of(rb), r.miles[rb],
                             r.points[rb], r.legs[rb]};
        }
      }
      (level == 2 ? report_.largest_near_trip : report_.largest_far_trip) = best;
      for (const auto& [a, b] : {std::pair{"WASE", "FLMI"}, std::pair{"CASD", "MABO"},
                                 std::pair{"CASF", "NYNY"}, std::pair{"WASE", "MABO"}}) {
        if (rec_of.count(a) == 0 || rec_of.count(b) == 0) continue;
        const Reach r = Trips(links, sums, rec_of[a]);
        const auto rb = static_cast<size_t>(rec_of[b]);
        TripCheck t{
            name_of(static_cast<size_t>(rec_of[a])) + (level == 2 ? " (level 2)" : " (level 3)"),
            name_of(rb), r.miles[rb], r.points[rb], r.legs[rb]};
        report_.long_trips.push_back(t);
      }
    }
    for (const SpotCheck& c : SpotChecks()) {
      if (rec_of.count(c.from) == 0 || rec_of.count(c.to) == 0) {
        report_.spot_checks.push_back(std::string(c.from) + "-" + c.to + ": not both locations");
        continue;
      }
      const Reach r = Trips(atlas_.far_links, report_.far_links, rec_of[c.from]);
      const double m = r.miles[static_cast<size_t>(rec_of[c.to])];
      char text[200];
      std::snprintf(text, sizeof text, "%-22s %-22s %5.0f mi, published %4.0f, %+5.1f %%",
                    name_of(static_cast<size_t>(rec_of[c.from])).c_str(),
                    name_of(static_cast<size_t>(rec_of[c.to])).c_str(), m, c.miles,
                    100 * (m - c.miles) / c.miles);
      report_.spot_checks.push_back(text);
    }
  }

  const Sources& src_;
  Atlas& atlas_;
  NetworkReport& report_;
  LabelPlacer placer2_, placer3_;
  std::vector<Route> routes_;
  std::map<std::string, int> route_of_id_;
  std::vector<Node> nodes_;
  std::map<std::string, int> node_of_code_;
  std::vector<Edge> edges_;
  std::map<std::pair<int, int>, std::vector<int>> edges_between_;
  std::map<int, int> merged_into_;
  std::vector<int> level2_;
  std::vector<SegmentDraft> segments_;
  size_t far_segment_count_ = 0;
  std::vector<FarLink> far_links_, near_links_;
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> near_lists_, far_lists_;
};

}  // namespace

const std::vector<SpotCheck>& SpotChecks() {
  static const std::vector<SpotCheck> checks = {
      {"ILCH", "MOSL", 297}, {"CALA", "NVLV", 270}, {"TXDA", "TXHO", 239}, {"TXSA", "TXHO", 197},
      {"TXAU", "TXDA", 195}, {"CODE", "WYCH", 100}, {"UTSL", "NVLV", 421}, {"WASE", "ORPO", 174},
      {"CASF", "CASA", 88},  {"GAAT", "TNCH", 118}, {"MOKC", "MOSL", 248}, {"CODE", "MOKC", 605},
      {"NYNY", "MABO", 215}, {"MDBA", "PAPH", 101}, {"FLJA", "FLMI", 346}, {"GAAT", "NCCH", 245},
      {"TNNA", "TNME", 212}, {"OKOC", "TXDA", 206}, {"AZPH", "AZTU", 116}, {"AZPH", "AZFL", 145},
      {"NMAL", "TXAM", 287}, {"TXEP", "TXSA", 551}, {"OHCL", "OHCO", 143}, {"MIDE", "ILCH", 283},
      {"TXHO", "LANO", 348}, {"FLTA", "FLOR", 84},  {"NVRE", "CASA", 132}, {"NDBI", "NDFA", 193},
      {"NEOM", "IADM", 135}, {"WASP", "WASE", 280}, {"CODE", "NMAL", 447},
  };
  return checks;
}

std::string BuildNetwork(const Sources& sources, Atlas& atlas, NetworkReport& report) {
  Builder builder(sources, atlas, report);
  return builder.Run();
}

}  // namespace zrv::atlas
