#include "tools/atlas/render.h"

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/machine/machine.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/vga/vga.h"
#include "shared/records/map_layers.h"
#include "support/biostext.h"
#include "support/planar.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/geo.h"
#include "tools/atlas/picture.h"

namespace zrv::atlas {

namespace fs = std::filesystem;
using records::kFirstOutlineEndX;
using records::kLayerEndX;
using records::kPenUpX;
using records::MapPointRecord;

// ---- The machine ------------------------------------------------------------------------------

DrawingMachine::DrawingMachine(const std::string& drive_dir) {
  if (machine::Attached()) {
    error_ = "cannot draw: an emulated PC is already attached in this process";
    return;
  }
  std::error_code ec;
  std::string templ = (fs::temp_directory_path(ec) / "zrv-atlas-XXXXXX").string();
  if (ec || mkdtemp(templ.data()) == nullptr) {
    error_ = "cannot make a temporary folder for the emulated PC";
    return;
  }
  dir_ = templ;
  const std::string drive = drive_dir.empty() ? dir_ : drive_dir;
  machine::Config config = machine::DefaultConfig();
  if (drive.size() >= sizeof config.user_dir) {
    error_ = drive + ": folder name too long for the emulated PC's drive";
    return;
  }
  std::strncpy(config.user_dir, drive.c_str(), sizeof config.user_dir - 1);
  std::strncpy(config.data_dir, drive.c_str(), sizeof config.data_dir - 1);
  config.headless = 1;
  const std::string path = dir_ + "/machine";
  error_ = machine::CreateFile(path, config);
  if (error_.empty()) error_ = machine::AttachPath(path);
  if (!error_.empty()) return;
  attached_ = true;
  rt::PowerOn(machine::M());
  rt::StartAttached("ZRVATLAS");
}

DrawingMachine::~DrawingMachine() {
  if (attached_) machine::Detach();
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

// ---- Palette and screen -----------------------------------------------------------------------

void SetMapPalette() {
  rt::Palette(0, rt::PaletteColour(0, 0, 0));
  rt::Palette(5, rt::PaletteColour(62, 52, 0));
  rt::Palette(6, rt::PaletteColour(0, 0, 42));
  rt::Palette(14, rt::PaletteColour(62, 58, 0));
}

ScreenImage CaptureScreen() {
  ScreenImage image;
  image.pixels.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      image.pixels[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] =
          vga::PixelColour(x, y);
  for (uint8_t c = 0; c < 16; ++c) {
    const vga::Rgb rgb = vga::DacRgb(vga::DacIndexOf(c));
    image.palette[c] = Rgb8{rgb.r, rgb.g, rgb.b};
  }
  return image;
}

// ---- Base layers ------------------------------------------------------------------------------

namespace {

constexpr int16_t kMapLand = 2;
constexpr int16_t kMapLine = 10;
constexpr int16_t kZoneLine = 0;
constexpr uint16_t kZoneDash = 0x0F0F;

float F(int16_t v) {
  return static_cast<float>(v);
}

// ZRV31.XYC: the first outline from a black starting point up to the 7777 record, then outlines
// that each start with a point in the default colour, separated by 8888, up to 9999.
void DrawOutlines(const std::vector<MapPointRecord>& r) {
  const size_t n = r.size();
  if (n == 0 || r[0].x == kLayerEndX) return;
  rt::PSet(F(r[0].x), F(r[0].y), 0);
  size_t i = 1;
  while (i < n && r[i].x != kFirstOutlineEndX && r[i].x != kLayerEndX) {
    rt::LineTo(F(r[i].x), F(r[i].y), kMapLine);
    ++i;
  }
  if (i < n && r[i].x == kFirstOutlineEndX) ++i;
  while (i < n && r[i].x != kLayerEndX) {
    rt::PSet(F(r[i].x), F(r[i].y));
    ++i;
    while (i < n && r[i].x != kPenUpX && r[i].x != kLayerEndX) {
      rt::LineTo(F(r[i].x), F(r[i].y), kMapLine);
      ++i;
    }
    if (i < n && r[i].x == kPenUpX) ++i;
  }
}

// ZRV33.XYC: per polygon its points, the seed header, the seeds, the style record and a spare
// record. The outline takes the polygon's dash pattern; a polygon whose first seed has an x and
// whose style is not the unfilled pattern is flood-filled from every seed up to colour 10. A
// polygon that breaks the grammar ends the layer.
void DrawAreas(const std::vector<MapPointRecord>& r) {
  const size_t n = r.size();
  size_t i = 0;
  while (i < n && r[i].x != kLayerEndX) {
    std::vector<MapPointRecord> points;
    while (i < n && r[i].x != records::kSeedHeaderX && r[i].x != kLayerEndX &&
           points.size() < static_cast<size_t>(records::kMaxPolygonPoints))
      points.push_back(r[i++]);
    if (i >= n || r[i].x != records::kSeedHeaderX || points.empty()) return;
    int seeds = r[i].y == records::kSeedCountOfOne ? 1 : r[i].y;
    ++i;
    if (seeds < 0 || seeds > records::kMaxPolygonSeeds || i + static_cast<size_t>(seeds) + 2 > n)
      return;
    const size_t first_seed = i;
    i += static_cast<size_t>(seeds);
    const MapPointRecord style = r[i];
    i += 2;  // the style record and the spare record
    const auto dash = static_cast<uint16_t>(style.y);
    rt::PSet(F(points[0].x), F(points[0].y), kMapLine);
    for (size_t k = 1; k < points.size(); ++k)
      rt::Line(F(points[k - 1].x), F(points[k - 1].y), F(points[k].x), F(points[k].y), kMapLine,
               rt::BoxKind::kNone, dash);
    const bool filled = seeds > 0 && r[first_seed].x != 0 && style.y != records::kUnfilledLineStyle;
    if (!filled) continue;
    for (int s = 0; s < seeds; ++s) {
      const MapPointRecord& seed = r[first_seed + static_cast<size_t>(s)];
      rt::Paint(F(seed.x), F(seed.y), style.x, kMapLine);
    }
  }
}

void PaintRegions(const std::vector<records::PaintSeedRecord>& seeds) {
  for (const records::PaintSeedRecord& s : seeds)
    if (s.x != 0 || s.y != 0) rt::Paint(F(s.x), F(s.y), s.fill_color, kMapLine);
}

// ZRV32.XYC and ZRV34.XYC: polylines separated by 8888, up to 9999; each starts with a point in
// colour 10.
void DrawPolylines(const std::vector<MapPointRecord>& r, int16_t colour, uint16_t style) {
  bool start = true;
  for (const MapPointRecord& p : r) {
    if (p.x == kLayerEndX) break;
    if (p.x == kPenUpX) {
      start = true;
      continue;
    }
    if (start)
      rt::PSet(F(p.x), F(p.y), kMapLine);
    else
      rt::LineTo(F(p.x), F(p.y), colour, rt::BoxKind::kNone, style);
    start = false;
  }
}

}  // namespace

bool ShownAt(const records::MapCityRecord& r, int level) {
  const auto k = static_cast<size_t>(level - 2);
  return r.LabelOffsetX[k] != 0 || r.LabelOffsetY[k] != 0.0f;
}

bool NamedAt(const records::MapCityRecord& r, int level) {
  if (!ShownAt(r, level) || r.LevelDigit - '0' > level) return false;
  return r.LevelDigit == records::kLevelTwoDigit ||
         (r.LevelDigit == records::kLevelThreeDigit && Trim(r.MapCityName).rfind("Jct", 0) != 0);
}

void DrawBaseLayers(const Atlas& atlas, const Window& w) {
  rt::ViewOff();
  rt::View(kViewLeft, kViewTop, kViewRight, kViewBottom);
  rt::WindowScreen(w.x1, w.y1, w.x2, w.y2);
  rt::Line(w.x1, w.y1, w.x2, w.y2, 0, rt::BoxKind::kFilled);
  rt::Paint(std::nearbyint(w.x1 + (w.x2 - w.x1) / 2), std::nearbyint(w.y1 + (w.y2 - w.y1) / 2),
            kMapLand, kMapLand);
  DrawOutlines(atlas.outlines);
  DrawAreas(atlas.areas);
  PaintRegions(atlas.seeds);
  DrawPolylines(atlas.lines, kMapLine, rt::kSolidLine);
}

// ---- The renders --------------------------------------------------------------------------------

namespace {

// A level's window of the map, drawn as the map draws levels 2 and 3 from the vector files.
struct LevelView {
  int level;
  Window window;
  const std::vector<records::HighwayLinkRecord>* links;
};

// True when the point with the margins leaves the window (or is the "no point" (0,0)).
bool Outside(const Window& w, float x, float y, float left, float right, float top, float bottom) {
  if (x == 0 && y == 0) return true;
  return x - left < w.x1 || x + right > w.x2 || y - top < w.y1 || y + bottom > w.y2;
}

// The text a highway number label shows: a name that starts with a letter gives its first
// three characters, a number gets its type letter in front ("35I" reads "I35").
std::string LabelText(const std::string& name) {
  const std::string t = Trim(name);
  if (t.empty()) return t;
  if (static_cast<unsigned char>(t[0]) > 64) return t.substr(0, 3);
  return t.substr(t.size() - 1) + t.substr(0, t.size() - 1);
}

const std::array<int16_t, kGlyphInts>* GlyphOf(
    const std::vector<std::array<int16_t, kGlyphInts>>& glyphs, char c) {
  const size_t at = GlyphCharacters().find(c);
  return at == std::string::npos || at >= glyphs.size() ? nullptr : &glyphs[at];
}

// Highway number labels of level 3: cells 16 units wide and 14 high, each a box of colour 2 with
// the glyph put on it in XOR, 24 units right of and 4 units above the label point.
void DrawHighwayNumber(const Window& w, const std::string& text, float x, float y,
                       const std::vector<std::array<int16_t, kGlyphInts>>& glyphs) {
  constexpr float kCell = 16, kBox = 14;
  const auto cells = static_cast<float>(text.size());
  if (x < w.x1 || x + cells * kCell > w.x2 || y - 3 < w.y1 || y + 17 > w.y2) return;
  for (char c : text) {
    const auto* glyph = GlyphOf(glyphs, c);
    if (glyph != nullptr) {
      rt::Line(x, y, x + kCell, y + kBox, kMapLand, rt::BoxKind::kFilled);
      rt::Put(x, y, *glyph, rt::PutAction::kXor);
    }
    x += kCell;
  }
}

void DrawHighways(const Atlas& atlas, const LevelView& v,
                  const std::vector<std::array<int16_t, kGlyphInts>>& glyphs) {
  for (const records::HighwayLinkRecord& link : *v.links) {
    for (int16_t number : link.LinkSegments) {
      if (number == 0) break;
      const size_t s = static_cast<size_t>(std::abs(number));
      if (s > atlas.segments.size()) continue;
      const records::HighwaySegmentRecord& seg = atlas.segments[s - 1];
      if (seg.SegmentX[0] == 0 && seg.SegmentY[0] == 0) continue;
      const std::string name = Trim(seg.SegmentName[0]);
      const int16_t colour = !name.empty() && name.back() == 'I' ? 15 : 14;
      rt::PSet(F(seg.SegmentX[0]), F(seg.SegmentY[0]));
      for (size_t k = 1; k < seg.SegmentX.size() && seg.SegmentX[k] != kLayerEndX; ++k)
        rt::LineTo(F(seg.SegmentX[k]), F(seg.SegmentY[k]), colour);
      if (v.level < 3) continue;
      for (size_t k = 0; k < seg.LabelX.size() && seg.LabelX[k] != kLayerEndX; ++k) {
        const float x = F(seg.LabelX[k]), y = F(seg.LabelY[k]);
        if (Outside(v.window, x, y, 12, 59, 12, 44)) continue;
        DrawHighwayNumber(v.window, LabelText(seg.SegmentName[k]), x + 24, y - 4, glyphs);
      }
    }
  }
}

// Markers (a filled disc, circled in white when the place has a city map) and the names of the
// places a level shows, the name on the colour of the map under its first cell.
void DrawLocations(const Atlas& atlas, const LevelView& v) {
  const size_t e = static_cast<size_t>(v.level - 2);
  for (const records::MapCityRecord& loc : atlas.locations) {
    const float x = F(loc.LocationX), y = F(loc.LocationY);
    if (Outside(v.window, x, y, 12, 12, 12, 12)) continue;
    if (!ShownAt(loc, v.level)) continue;
    const bool capital = loc.KindLetter == 'C';
    const float radius = v.level == 2 ? 10.f : capital ? 8.f : 6.f;
    int16_t colour = v.level == 2 ? 4 : capital ? 12 : 11;
    if (loc.LevelDigit == '2') colour = 4;
    rt::Circle(x, y, radius, colour);
    rt::PSet(x, y, 0);
    rt::Paint(x, y, colour, colour);
    if (loc.CityMapFlag == 'Y') rt::Circle(x, y, radius, 15);
    const std::string name = Trim(loc.MapCityName);
    if (!NamedAt(loc, v.level) || name.empty()) continue;
    const double px = std::nearbyint(rt::PMap(x, 0));
    const double py = rt::PMap(y, 1);
    const int ty = static_cast<int>(std::nearbyint(py + loc.LabelOffsetY[e] * 16.0 + 76.0));
    const int c = static_cast<int>(px) / 8 + loc.LabelOffsetX[e] + 3;
    const int length = static_cast<int>(name.size());
    if (!(c + length - 1 < 79 && c > 2 && ty + 18 < 441 && ty > 76)) continue;
    int16_t under = ReadPixel(static_cast<int16_t>(8 * c + 1), static_cast<int16_t>(ty));
    if (under != 1 && under != 2 && under != 6) under = 2;
    const int16_t text = under == 2 ? 0 : 11;
    ResetVgaRegisters();
    DrawTextAtY(static_cast<int16_t>(ty), static_cast<int16_t>(c), name,
                static_cast<int16_t>(under * 256 + text));
  }
}

void DrawLevel(const Atlas& atlas, const LevelView& v,
               const std::vector<std::array<int16_t, kGlyphInts>>& glyphs) {
  DrawBaseLayers(atlas, v.window);
  DrawPolylines(atlas.time_zones, kZoneLine, kZoneDash);
  DrawHighways(atlas, v, glyphs);
  DrawLocations(atlas, v);
}

// A window of the level's size centred on a place, kept inside the part of the world the
// recentring allows.
Window Centred(LonLat centre, int level) {
  const double width = level == 2 ? 3123 : 1259;
  const double height = level == 2 ? 1847 : 755;
  const Point c = Project(centre);
  double x1 = std::clamp(c.x - width / 2, -4950.0, 4655.0 - width);
  double y1 = std::clamp(c.y - height / 2, -2150.0, 3500.0 - height);
  x1 = std::round(x1);
  y1 = std::round(y1);
  return Window{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x1 + width),
                static_cast<float>(y1 + height)};
}

std::string WritePng(const ScreenImage& image, const std::string& path) {
  return WriteIndexedPng(path, kScreenWidth, kScreenHeight, image.pixels, image.palette);
}

}  // namespace

std::string WriteRenders(const Atlas& atlas, const std::string& preview_dir) {
  std::error_code ec;
  fs::create_directories(preview_dir, ec);
  if (ec) return preview_dir + ": cannot create the folder for the renders";
  DrawingMachine pc;
  if (!pc.error().empty()) return pc.error();
  const auto glyphs = CaptureGlyphs();
  DrawNationalScreenHere(atlas);
  const ScreenImage national = CaptureScreen();
  std::string why = WritePng(national, preview_dir + "/national.png");
  if (!why.empty()) return why;

  struct Render {
    const char* file;
    LonLat centre;
    int level;
  };
  const Render renders[] = {
      {"midwest-level2.png", {-88.5, 41.3}, 2},
      {"midwest-level3.png", {-87.9, 41.9}, 3},
      {"new-england-level2.png", {-71.8, 42.9}, 2},
      {"new-england-level3.png", {-71.4, 42.4}, 3},
  };
  for (const Render& r : renders) {
    const LevelView v{r.level, Centred(r.centre, r.level),
                      r.level == 2 ? &atlas.near_links : &atlas.far_links};
    DrawNationalScreenHere(atlas);
    DrawLevel(atlas, v, glyphs);
    rt::ViewOff();
    rt::WindowOff();
    why = WritePng(CaptureScreen(), preview_dir + "/" + r.file);
    if (!why.empty()) return why;
  }
  return "";
}

}  // namespace zrv::atlas
