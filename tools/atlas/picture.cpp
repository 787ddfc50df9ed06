#include "tools/atlas/picture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "map/layers.h"
#include "map/mapfiles.h"
#include "platform/runtime/graphics.h"
#include "shared/file_names.h"
#include "support/biostext.h"
#include "support/gwbutton.h"
#include "support/pcxsave.h"
#include "support/planar.h"
#include "tools/atlas/geo.h"
#include "tools/atlas/glyphs.h"
#include "tools/atlas/layers.h"
#include "tools/atlas/render.h"

namespace zrv::atlas {
namespace {

constexpr int16_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kNavy = 6, kGrey = 7,
                  kDarkGrey = 8, kLightCyan = 11, kYellow = 14, kWhite = 15;

int16_t I(int v) {
  return static_cast<int16_t>(v);
}

void Box(int x1, int y1, int x2, int y2, int16_t colour) {
  DrawFilledBox(I(x1), I(y1), I(x2), I(y2), colour);
}
void Frame(int x1, int y1, int x2, int y2, int16_t colour) {
  DrawBox(I(x1), I(y1), I(x2), I(y2), colour);
}
void Line(int x1, int y1, int x2, int y2, int16_t colour) {
  DrawLine(I(x1), I(y1), I(x2), I(y2), colour);
}
// A filled disc in screen pixels (the window and viewport are off while the bar is drawn).
void Disc(int x, int y, int r, int16_t colour) {
  rt::Circle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(r), colour);
  rt::Paint(static_cast<float>(x), static_cast<float>(y), colour, colour);
}
// A sheet of paper with a black edge.
void Sheet(int x1, int y1, int x2, int y2) {
  Box(x1, y1, x2, y2, kWhite);
  Frame(x1, y1, x2, y2, kBlack);
}
// An arrow 3 pixels thick along row y from x_tail to x_head, its head 13 pixels high.
void Arrow(int x_tail, int x_head, int y, int16_t colour) {
  const int dir = x_head > x_tail ? 1 : -1;
  Box(std::min(x_tail, x_head - 6 * dir), y - 1, std::max(x_tail, x_head - 6 * dir), y + 1, colour);
  for (int k = 0; k <= 6; ++k) Line(x_head - k * dir, y - k, x_head - k * dir, y + k, colour);
}
// A magnifying glass: a white lens with a black rim and a handle down to the right.
void Magnifier(int fx, bool plus) {
  const int cx = fx + 14, cy = 50;
  Disc(cx, cy, 9, kBlack);
  Disc(cx, cy, 7, kWhite);
  for (int d = -1; d <= 1; ++d) Line(fx + 21 + d, 57, fx + 28 + d, 64, kBlack);
  Box(cx - 4, cy - 1, cx + 4, cy, kBlack);
  if (plus) Box(cx - 1, cy - 4, cx, cy + 4, kBlack);
}

// A character of the BIOS font at twice its size, centred on (cx, cy). It is written once below
// the visible page, where display memory goes on unseen, read back pixel by pixel and cleared.
void BigCharacter(char c, int cx, int cy, int16_t colour) {
  constexpr int kScratchRow = kScreenHeight;
  constexpr int kCellHeight = 16;
  ResetVgaRegisters();
  DrawTextAtY(kScratchRow, 1, std::string(1, c), kWhite);
  std::vector<std::pair<int, int>> on;
  int left = 8, right = -1, top = kCellHeight, bottom = -1;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (ReadPixel(I(x), I(kScratchRow + y)) == 0) continue;
      on.emplace_back(x, y);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Box(0, kScratchRow, 7, kScratchRow + kCellHeight - 1, kBlack);
  if (on.empty()) return;
  const int ox = cx - (right - left + 1) + 1 - 2 * left;
  const int oy = cy - (bottom - top + 1) + 1 - 2 * top;
  for (const auto& [x, y] : on) Box(ox + 2 * x, oy + 2 * y, ox + 2 * x + 1, oy + 2 * y + 1, colour);
}

// The mainland outline, the first outline of the outline layer, shrunk onto a button face.
void NationalMapIcon(const Atlas& atlas, int fx) {
  rt::View(I(fx + 3), 45, I(fx + 30), 61);
  rt::WindowScreen(static_cast<float>(kNationalExtent.x1), static_cast<float>(kNationalExtent.y1),
                   static_cast<float>(kNationalExtent.x2), static_cast<float>(kNationalExtent.y2));
  rt::Line(static_cast<float>(kNationalExtent.x1), static_cast<float>(kNationalExtent.y1),
           static_cast<float>(kNationalExtent.x2), static_cast<float>(kNationalExtent.y2), kNavy,
           rt::BoxKind::kFilled);
  const auto& r = atlas.outlines;
  for (size_t i = 0;
       i < r.size() && r[i].x != records::kFirstOutlineEndX && r[i].x != records::kLayerEndX; ++i) {
    const auto x = static_cast<float>(r[i].x), y = static_cast<float>(r[i].y);
    if (i == 0)
      rt::PSet(x, y, kBlack);
    else
      rt::LineTo(x, y, kBlack);
  }
  // The middle of the country, far from any coast at this scale.
  const Point inland = Project({-100.0, 39.5});
  rt::Paint(static_cast<float>(inland.x), static_cast<float>(inland.y), kGreen, kBlack);
  rt::WindowOff();
  rt::ViewOff();
}

// The picture on the face of button n (face top-left at fx, 38; 33 x 30 pixels).
void DrawIcon(const Atlas& atlas, int n, int fx) {
  const int cx = fx + 16;
  switch (n) {
    case 1:  // leave: out through the door
      Box(fx + 5, 42, fx + 17, 65, kBlack);
      Box(fx + 7, 44, fx + 15, 65, kDarkGrey);
      Arrow(fx + 11, fx + 29, 54, kRed);
      break;
    case 2:  // trip files: a copy of a sheet, and a cross for deleting
      Sheet(fx + 4, 43, fx + 18, 61);
      Sheet(fx + 11, 48, fx + 25, 66);
      for (int y = 52; y <= 62; y += 3) Line(fx + 14, y, fx + 22, y, kDarkGrey);
      for (int d = 0; d <= 1; ++d) {
        Line(fx + 21 + d, 41, fx + 28 + d, 48, kRed);
        Line(fx + 28 + d, 41, fx + 21 + d, 48, kRed);
      }
      break;
    case 3:  // print the map: a printer with a sheet coming out
      Sheet(fx + 10, 41, fx + 23, 52);
      Box(fx + 4, 51, fx + 29, 62, kDarkGrey);
      Frame(fx + 4, 51, fx + 29, 62, kBlack);
      Sheet(fx + 9, 58, fx + 24, 66);
      Box(fx + 11, 60, fx + 17, 64, kGreen);
      Box(fx + 24, 53, fx + 26, 54, 10);
      break;
    case 4:  // zoom in
      Magnifier(fx, true);
      break;
    case 5:  // zoom out
      Magnifier(fx, false);
      break;
    case 6:  // recentre: cross hairs on a target
      rt::Circle(static_cast<float>(cx), 53, 9, kRed);
      rt::Circle(static_cast<float>(cx), 53, 8, kRed);
      Line(fx + 3, 53, fx + 29, 53, kBlack);
      Line(cx, 40, cx, 66, kBlack);
      Box(cx - 1, 52, cx + 1, 54, kRed);
      break;
    case 7:  // national map
      NationalMapIcon(atlas, fx);
      break;
    case 8:  // trip menu: a car
      Box(fx + 10, 45, fx + 23, 52, kRed);
      Box(fx + 4, 52, fx + 29, 60, kRed);
      Box(fx + 12, 47, fx + 16, 51, kLightCyan);
      Box(fx + 18, 47, fx + 21, 51, kLightCyan);
      Disc(fx + 10, 61, 3, kBlack);
      Disc(fx + 23, 61, 3, kBlack);
      break;
    case 9:  // back up the route: an arrow back along a route between two markers
      Arrow(fx + 28, fx + 5, 48, kRed);
      Line(fx + 6, 61, fx + 27, 61, kBlack);
      Box(fx + 4, 59, fx + 8, 63, kBlue);
      Box(fx + 25, 59, fx + 29, 63, kBlue);
      break;
    case 10:  // itinerary: a table of legs
      Sheet(fx + 7, 41, fx + 26, 66);
      Box(fx + 8, 42, fx + 25, 44, kBlue);
      for (int y = 48; y <= 63; y += 3) Line(fx + 10, y, fx + 23, y, kDarkGrey);
      Line(fx + 15, 46, fx + 15, 64, kDarkGrey);
      break;
    case 11:  // city map: a skyline
      Box(fx + 4, 51, fx + 9, 65, kDarkGrey);
      Box(fx + 10, 42, fx + 17, 65, kBlue);
      Box(fx + 18, 54, fx + 22, 65, kDarkGrey);
      Box(fx + 23, 46, fx + 29, 65, kCyan);
      for (int y = 45; y <= 62; y += 4) Box(fx + 12, y, fx + 13, y + 1, kYellow);
      for (int y = 49; y <= 62; y += 4) Box(fx + 25, y, fx + 26, y + 1, kYellow);
      Line(fx + 3, 66, fx + 30, 66, kBlack);
      break;
    case 13:  // help: a question mark on a blue disc
      Disc(cx, 53, 12, kBlue);
      BigCharacter('?', cx, 53, kWhite);
      break;
    default:  // button 12 has no command and a blank face
      break;
  }
  ResetVgaRegisters();
}

constexpr const char kTitle[] = "ZARVELIN ROAD TRIP PLANNER";

}  // namespace

Point NationalPixelToWorld(double px, double py) {
  const Rect& e = kNationalExtent;
  return Point{e.x1 + (px - kViewLeft) * (e.x2 - e.x1) / (kViewRight - kViewLeft),
               e.y1 + (py - kViewTop) * (e.y2 - e.y1) / (kViewBottom - kViewTop)};
}

void DrawNationalScreenHere(const Atlas& atlas) {
  rt::Screen(12);
  map::SetMapPalette();
  rt::WindowOff();
  rt::ViewOff();
  ResetVgaRegisters();
  Box(0, 0, 639, 479, kGrey);
  // Title band.
  Box(0, 0, 639, 31, kBlue);
  Line(0, 31, 639, 31, kLightCyan);
  DrawTextAtY(8, I((80 - static_cast<int>(sizeof kTitle - 1)) / 2 + 1), kTitle,
              I(kBlue * 256 + kWhite));
  // The button bar.
  for (int n = 1; n <= 13; ++n) {
    const int fx = 14 + 48 * (n - 1);
    DrawPushButton(I(fx), 38, 33, 30, 2, kGrey, kButtonRaised);
    DrawIcon(atlas, n, fx);
  }
  // A sunken frame around the viewport and around the status line.
  Line(8, 73, 632, 73, kDarkGrey);
  Line(8, 73, 8, 444, kDarkGrey);
  Line(8, 444, 632, 444, kWhite);
  Line(632, 73, 632, 444, kWhite);
  Frame(kViewLeft - 1, kViewTop - 1, kViewRight + 1, kViewBottom + 1, kBlack);
  Line(12, 452, 627, 452, kDarkGrey);
  Line(12, 452, 12, 473, kDarkGrey);
  Line(12, 473, 627, 473, kWhite);
  Line(627, 452, 627, 473, kWhite);
  Box(13, 453, 626, 472, kGrey);
  // The map, in exactly the national extent, as the map program draws its level 1.
  const map::WorldRect& e = map::kNationalExtent;
  rt::View(kViewLeft, kViewTop, kViewRight, kViewBottom);
  rt::WindowScreen(e.x1, e.y1, e.x2, e.y2);
  map::DrawMapWindow(e.x1, e.y1, e.x2, e.y2, 1);
  map::TakeFileFault();
  rt::WindowOff();
  rt::ViewOff();
}

std::vector<std::array<int16_t, kGlyphInts>> CaptureGlyphs() {
  rt::Screen(12);
  rt::WindowOff();
  rt::ViewOff();
  std::vector<std::array<int16_t, kGlyphInts>> glyphs;
  for (char c : GlyphCharacters()) {
    rt::Line(0, 0, kGlyphWidth - 1, kGlyphHeight - 1, 0, rt::BoxKind::kFilled);
    const auto rows = GlyphRows(c);
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int x = 0; x < kGlyphWidth; ++x)
        if ((rows[static_cast<size_t>(r)] & (0x80 >> x)) != 0)
          rt::PSet(static_cast<float>(x), static_cast<float>(r), kCyan);
    std::array<int16_t, kGlyphInts> image{};
    rt::Get(0, 0, kGlyphWidth - 1, kGlyphHeight - 1, image);
    glyphs.push_back(image);
  }
  rt::Line(0, 0, kGlyphWidth - 1, kGlyphHeight - 1, 0, rt::BoxKind::kFilled);
  return glyphs;
}

std::string DrawNationalScreen(const Atlas& atlas, std::vector<uint8_t>& pixels) {
  DrawingMachine pc;
  if (!pc.error().empty()) return pc.error();
  if (auto why = PutMapFiles(atlas, pc.drive()); !why.empty()) return why;
  DrawNationalScreenHere(atlas);
  pixels = CaptureScreen().pixels;
  return "";
}

std::string WriteNationalPicture(const Atlas& atlas, const std::string& out_dir) {
  if (!std::filesystem::is_directory(out_dir)) return out_dir + ": no such folder";
  // Drawn on a drive of its own, which holds the map files the drawing reads.
  DrawingMachine pc;
  if (!pc.error().empty()) return pc.error();
  if (auto why = PutMapFiles(atlas, pc.drive()); !why.empty()) return why;
  DrawNationalScreenHere(atlas);
  const std::string name = FileName(FileEntry::kNationalMapPicture);
  const std::string path = out_dir + "/" + name;
  if (PcxSaveScreen(name) != 0) return path + ": cannot write the picture";
  std::error_code ec;
  std::filesystem::copy_file(pc.drive() + "/" + name, path,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return path + ": cannot write the picture: " + ec.message();
  return "";
}

std::string WriteGlyphFile(const std::string& out_dir) {
  if (!std::filesystem::is_directory(out_dir)) return out_dir + ": no such folder";
  std::vector<std::array<int16_t, kGlyphInts>> glyphs;
  {
    DrawingMachine pc;
    if (!pc.error().empty()) return pc.error();
    glyphs = CaptureGlyphs();
  }
  const std::string path = out_dir + "/ZRV31.DTA";
  const std::string text = GlyphFileText(glyphs);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return path + ": cannot create";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) return path + ": cannot write (disk full?)";
  return "";
}

// ---- State abbreviation cells ---------------------------------------------------------------

std::string CheckAbbreviationCells(const std::vector<uint8_t>& pixels,
                                   const std::vector<LineRecord>& states) {
  if (pixels.size() != static_cast<size_t>(kScreenWidth) * kScreenHeight)
    return "state abbreviations: the screen is not 640 x 480 pixels";
  std::string faults;
  auto fault = [&](const AbbreviationCell& c, const std::string& what) {
    faults += (faults.empty() ? "" : "; ") + std::string(c.text) + " (row " +
              std::to_string(c.row) + ", column " + std::to_string(c.column) + "): " + what;
  };
  auto pixel = [&](int x, int y) {
    return pixels[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
  };
  constexpr int kW = kAbbreviationCellWidth, kH = kAbbreviationCellHeight;
  for (const AbbreviationCell& c : AbbreviationCells()) {
    const int x0 = 8 * (c.column - 1);
    if (x0 < 0 || x0 + kW > kScreenWidth || c.row < 0 || c.row + kH > kScreenHeight) {
      fault(c, "the cell is off the screen");
      continue;
    }
    int land = 0, water = 0, middle_land = 0;
    for (int y = c.row; y < c.row + kH; ++y) {
      for (int x = x0; x < x0 + kW; ++x) {
        const uint8_t p = pixel(x, y);
        const bool is_land = p == kLandColour || p == kLineColour;
        land += is_land;
        water += p == kWaterColour;
        const bool middle = (x - x0 == kW / 2 - 1 || x - x0 == kW / 2) &&
                            (y - c.row == kH / 2 - 1 || y - c.row == kH / 2);
        middle_land += middle && is_land;
      }
    }
    if (c.water) {
      if (water != kW * kH)
        fault(c, std::to_string(kW * kH - water) + " of its pixels are not water (colour 6)");
      continue;
    }
    if (middle_land != 4) fault(c, "its middle is not land (colour 2)");
    if (2 * land < kW * kH)
      fault(c, "less than half of it is land: " + std::to_string(land) + " of " +
                   std::to_string(kW * kH) + " pixels");
    if (states.empty()) continue;
    // The state is where a point lies inside an odd number of its rings, so that a point in a
    // hole of the state is outside it.
    std::vector<std::vector<Point>> rings;
    for (const LineRecord& s : states) {
      if (s.Attr("state") != c.text) continue;
      std::vector<Point> ring;
      for (const LonLat& ll : s.points) ring.push_back(Project(ll));
      rings.push_back(std::move(ring));
    }
    if (rings.empty()) {
      fault(c, "the state has no outline");
      continue;
    }
    auto in_state = [&](double px, double py) {
      const Point w = NationalPixelToWorld(px, py);
      bool in = false;
      for (const auto& ring : rings) in = in != InsideRing(ring, w);
      return in;
    };
    if (!in_state(x0 + kW / 2.0, c.row + kH / 2.0)) fault(c, "its middle lies outside the state");
    int inside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) inside += in_state(x0 + x + 0.5, c.row + y + 0.5);
    if (inside * 100 < kW * kH * kCellShareInState)
      fault(c, "only " + std::to_string(inside * 100 / (kW * kH)) + "% of it lies in the state");
  }
  return faults.empty() ? "" : "state abbreviations: " + faults;
}

}  // namespace zrv::atlas
