// The compiler's drawing on the emulated PC: a machine of its own to draw on, the map's base
// layers drawn the way the map program draws them, the label glyphs captured from the screen,
// and the renders a person looks at.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/png/png_writer.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/glyphs.h"

namespace zrv::atlas {

using png::Rgb8;
using png::WriteIndexedPng;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The map viewport on the screen, in pixels (both corners included).
inline constexpr int16_t kViewLeft = 11, kViewTop = 76, kViewRight = 629, kViewBottom = 441;

// A world window, top-left and bottom-right corners.
struct Window {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An emulated PC for the length of a drawing: a machine file in a temporary folder of its own,
// attached and powered on, with its drive (the folder DOS file names resolve in) on `drive_dir`,
// or on the temporary folder when `drive_dir` is empty. The machine goes when the object goes.
// Only one machine can be attached in a process, so a machine that is already attached is an
// error rather than something to replace.
class DrawingMachine {
 public:
  explicit DrawingMachine(const std::string& drive_dir = "");
  ~DrawingMachine();
  DrawingMachine(const DrawingMachine&) = delete;
  DrawingMachine& operator=(const DrawingMachine&) = delete;

  // Empty when the machine is ready, else what went wrong.
  const std::string& error() const { return error_; }

 private:
  std::string dir_;
  std::string error_;
  bool attached_ = false;
};

// The map's colours: attribute 0 black, 5 (62,52,0), 6 (0,0,42), 14 (62,58,0); the others keep
// the defaults of the 640 x 480 mode.
void SetMapPalette();

// Whether the map shows the location at zoom level 2, 3 or 4 (a label offset for the level),
// and whether it writes its name there too (its level digit allows the level, and junctions
// are never named below level 4).
bool ShownAt(const records::MapCityRecord& r, int level);
bool NamedAt(const records::MapCityRecord& r, int level);

// Redraws the viewport for `window` as the map does for its base layers: the view cleared and
// filled with the land colour, then the outlines, the areas, the paint seeds and the line layer.
// Sets the viewport and the world window and leaves them set.
void DrawBaseLayers(const Atlas& atlas, const Window& window);

// The screen's pixels (640 x 480 colour numbers, row by row) and the colours they show.
struct ScreenImage {
  std::vector<uint8_t> pixels;
  std::array<Rgb8, 16> palette{};
  uint8_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
  }
};
ScreenImage CaptureScreen();

// The 62 label glyphs in file order, each drawn in colour 3 on 0 at the screen's top-left corner
// and taken back with GET, 20 integers each (the image and zero padding). Clears the glyph's
// rectangle afterwards.
std::vector<std::array<int16_t, kGlyphInts>> CaptureGlyphs();

// Draws the national screen (see WriteNationalPicture) on the attached machine.
void DrawNationalScreenHere(const Atlas& atlas);

}  // namespace zrv::atlas
