// The compiler's drawing on the emulated PC: a machine of its own to draw on, the map files put
// on its drive for the map's own drawing to read, the label glyphs captured from the screen, and
// the renders a person looks at.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "map/layers.h"
#include "map/mapfiles.h"
#include "platform/png/png_writer.h"
#include "shared/handover.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/glyphs.h"

namespace zrv::atlas {

using png::Rgb8;
using png::WriteIndexedPng;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The map viewport on the screen, in pixels (both corners included): the map's own.
inline constexpr int16_t kViewLeft = kMapViewX1, kViewTop = kMapViewY1, kViewRight = kMapViewX2,
                         kViewBottom = kMapViewY2;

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
  // The host folder the machine's drive is on.
  const std::string& drive() const { return drive_; }

 private:
  std::string dir_;
  std::string drive_;
  std::string error_;
  bool attached_ = false;
};

// Which locations a level shows and names: the map's rules.
using map::NamedAt;
using map::ShownAt;

// Puts the map files of `atlas` on the drive of the attached machine (host folder `drive`) and
// names them as the programs do, so that the map's own drawing reads them; with `glyphs`, also
// the label glyph file, read into the glyph tables as the launcher reads it. Returns an empty
// string or the fault.
std::string PutMapFiles(const Atlas& atlas, const std::string& drive,
                        const std::vector<std::array<int16_t, kGlyphInts>>* glyphs = nullptr);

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

// Draws the national screen (see WriteNationalPicture) on the attached machine, the map from
// the files PutMapFiles put on its drive.
void DrawNationalScreenHere(const Atlas& atlas);

}  // namespace zrv::atlas
