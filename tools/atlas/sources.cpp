#include "tools/atlas/sources.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/atlas/atlas.h"

namespace zrv::atlas {
namespace {

bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

bool ParseLong(const std::string& text, long& out) {
  if (text.empty()) {
    out = 0;
    return true;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, separator))
    if (!item.empty()) out.push_back(item);
  return out;
}

// Reads a table's rows into places; `kind` decides which columns it has.
std::string ReadPlaces(const std::string& path, PlaceKind kind, Sources& out,
                       const std::map<std::string, int>& zone_of_tz) {
  CsvTable table;
  if (std::string why = ReadCsv(path, table); !why.empty()) return why;
  const int code = table.Column("code"), name = table.Column("name"), state = table.Column("state");
  const int lat = table.Column("lat"), lon = table.Column("lon"), tz = table.Column("tz");
  const int label = table.Column("label"), zone = table.Column("zone"),
            routes = table.Column("routes");
  const int population = table.Column("population"), metro = table.Column("metro_pop");
  const int capital = table.Column("capital"), through = table.Column("through");
  const int access = table.Column("access");
  if (code < 0 || name < 0 || state < 0 || lat < 0 || lon < 0 || tz < 0 || routes < 0)
    return path + ": a column is missing";
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    const std::string where = path + ": row " + std::to_string(r + 1);
    if (row.size() != table.columns.size()) return where + ": wrong number of fields";
    Place p;
    p.kind = kind;
    p.code = row[static_cast<size_t>(code)];
    p.name = row[static_cast<size_t>(name)];
    p.label = label >= 0 ? row[static_cast<size_t>(label)] : p.name;
    p.state = row[static_cast<size_t>(state)];
    if (!ParseDouble(row[static_cast<size_t>(lat)], p.pos.lat) ||
        !ParseDouble(row[static_cast<size_t>(lon)], p.pos.lon))
      return where + ": bad position";
    if (population >= 0 && !ParseLong(row[static_cast<size_t>(population)], p.population))
      return where + ": bad population";
    if (metro >= 0 && !ParseLong(row[static_cast<size_t>(metro)], p.metro_population))
      return where + ": bad metro population";
    p.capital = capital >= 0 && row[static_cast<size_t>(capital)] == "Y";
    p.through = through >= 0 && row[static_cast<size_t>(through)] == "Y";
    if (access >= 0) p.access = row[static_cast<size_t>(access)];
    p.routes = SplitList(row[static_cast<size_t>(routes)], ';');
    // The zone digit of the table where it has one, else the digit of its IANA zone.
    long digit = 0;
    if (zone >= 0) {
      if (!ParseLong(row[static_cast<size_t>(zone)], digit)) return where + ": bad zone";
    } else {
      auto it = zone_of_tz.find(row[static_cast<size_t>(tz)]);
      if (it == zone_of_tz.end())
        return where + ": unknown time zone " + row[static_cast<size_t>(tz)];
      digit = it->second;
    }
    if (digit < 1 || digit > 4) return where + ": zone digit out of range";
    p.zone = static_cast<int>(digit);
    if (out.place_by_code.count(p.code) != 0) return where + ": code " + p.code + " used twice";
    out.place_by_code[p.code] = out.places.size();
    out.places.push_back(std::move(p));
  }
  return "";
}

}  // namespace

std::string LineRecord::Attr(const std::string& key) const {
  auto it = attrs.find(key);
  return it == attrs.end() ? std::string() : it->second;
}

std::string ReadLineRecords(const std::string& path, std::vector<LineRecord>& out) {
  std::ifstream in(path);
  if (!in) return path + ": cannot open";
  out.clear();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '>') {
      LineRecord record;
      std::istringstream words(text.substr(1));
      std::string word;
      while (words >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) return where + ": \"" + word + "\" is no key=value";
        record.attrs[word.substr(0, eq)] = word.substr(eq + 1);
      }
      out.push_back(std::move(record));
      continue;
    }
    if (out.empty()) return where + ": a point before the first record";
    std::istringstream numbers(text);
    LonLat p;
    if (!(numbers >> p.lon >> p.lat) || p.lon < -180 || p.lon > 180 || p.lat < -90 || p.lat > 90)
      return where + ": bad point";
    out.back().points.push_back(p);
  }
  for (const LineRecord& r : out) {
    long declared = 0;
    if (!ParseLong(r.Attr("points"), declared) || declared != static_cast<long>(r.points.size()))
      return path + ": a record's points= does not match its points";
  }
  return "";
}

int CsvTable::Column(std::string_view name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

std::string ReadCsv(const std::string& path, CsvTable& out) {
  std::ifstream in(path);
  if (!in) return path + ": cannot open";
  out = CsvTable{};
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      out.columns = SplitCsvLine(line);
      header = false;
    } else {
      out.rows.push_back(SplitCsvLine(line));
    }
  }
  if (header) return path + ": no header row";
  return "";
}

const Place* Sources::FindPlace(const std::string& code) const {
  auto it = place_by_code.find(code);
  return it == place_by_code.end() ? nullptr : &places[it->second];
}

const Place* Sources::FindTown(const std::string& name, const std::string& state) const {
  for (const Place& p : places)
    if (p.kind == PlaceKind::kTown && p.state == state && (p.name == name || p.label == name))
      return &p;
  return nullptr;
}

std::vector<std::string> SourceFiles() {
  return {"cities.csv",     "junctions.csv",   "parks.csv",       "highway-points.csv",
          "map/states.txt", "map/borders.txt", "map/coast.txt",   "map/nation.txt",
          "map/lakes.txt",  "map/rivers.txt",  "map/foreign.txt", "map/timezones.txt"};
}

std::string LoadSources(const std::string& src_dir, Sources& out) {
  out = Sources{};
  const std::string dir = src_dir + "/";
  // The IANA zones the place tables use, with their digits; parks carry only the zone name.
  const std::map<std::string, int> zone_of_tz = {
      {"America/Los_Angeles", 1}, {"America/Denver", 2},  {"America/Phoenix", 2},
      {"America/Boise", 2},       {"America/Chicago", 3}, {"America/New_York", 4},
      {"America/Detroit", 4}};
  if (auto why = ReadPlaces(dir + "cities.csv", PlaceKind::kTown, out, zone_of_tz); !why.empty())
    return why;
  if (auto why = ReadPlaces(dir + "junctions.csv", PlaceKind::kJunction, out, zone_of_tz);
      !why.empty())
    return why;
  if (auto why = ReadPlaces(dir + "parks.csv", PlaceKind::kPark, out, zone_of_tz); !why.empty())
    return why;

  CsvTable table;
  const std::string points_path = dir + "highway-points.csv";
  if (auto why = ReadCsv(points_path, table); !why.empty()) return why;
  const int route = table.Column("route"), name = table.Column("name"), seq = table.Column("seq");
  const int kind = table.Column("kind"), code = table.Column("code"), lat = table.Column("lat");
  const int lon = table.Column("lon"), miles = table.Column("miles"),
            source = table.Column("source");
  if (route < 0 || name < 0 || seq < 0 || kind < 0 || code < 0 || lat < 0 || lon < 0 || miles < 0 ||
      source < 0)
    return points_path + ": a column is missing";
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    const std::string where = points_path + ": row " + std::to_string(r + 1);
    if (row.size() != table.columns.size()) return where + ": wrong number of fields";
    RoutePoint p;
    p.route = row[static_cast<size_t>(route)];
    p.name = row[static_cast<size_t>(name)];
    long number = 0;
    if (!ParseLong(row[static_cast<size_t>(seq)], number)) return where + ": bad seq";
    p.seq = static_cast<int>(number);
    const std::string& k = row[static_cast<size_t>(kind)];
    if (k.size() != 1 || std::string_view("CJPS").find(k[0]) == std::string_view::npos)
      return where + ": bad kind";
    p.kind = k[0];
    p.code = row[static_cast<size_t>(code)];
    if (!ParseDouble(row[static_cast<size_t>(lat)], p.pos.lat) ||
        !ParseDouble(row[static_cast<size_t>(lon)], p.pos.lon))
      return where + ": bad position";
    const std::string& m = row[static_cast<size_t>(miles)];
    if (!m.empty() && !ParseDouble(m, p.miles)) return where + ": bad miles";
    p.miles_given = row[static_cast<size_t>(source)] == "given";
    if (p.kind != 'S' && out.FindPlace(p.code) == nullptr)
      return where + ": code " + p.code + " is in no place table";
    out.route_points.push_back(std::move(p));
  }

  const std::pair<const char*, std::vector<LineRecord>*> maps[] = {
      {"map/states.txt", &out.states},   {"map/borders.txt", &out.borders},
      {"map/coast.txt", &out.coast},     {"map/nation.txt", &out.nation},
      {"map/lakes.txt", &out.lakes},     {"map/rivers.txt", &out.rivers},
      {"map/foreign.txt", &out.foreign}, {"map/timezones.txt", &out.timezones}};
  for (const auto& [file, records] : maps)
    if (auto why = ReadLineRecords(dir + file, *records); !why.empty()) return why;
  return "";
}

}  // namespace zrv::atlas
