#include "tools/atlas/render.h"

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "map/layers.h"
#include "platform/machine/machine.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/vga/vga.h"
#include "shared/file_names.h"
#include "shared/launcher.h"
#include "shared/shared_state.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/geo.h"
#include "tools/atlas/picture.h"

namespace zrv::atlas {

namespace fs = std::filesystem;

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
  drive_ = drive_dir.empty() ? dir_ : drive_dir;
  const std::string& drive = drive_;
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

// ---- The screen ---------------------------------------------------------------------------------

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

// ---- The map files ----------------------------------------------------------------------------

std::string PutMapFiles(const Atlas& atlas, const std::string& drive,
                        const std::vector<std::array<int16_t, kGlyphInts>>* glyphs) {
  if (auto why = WriteAtlasFiles(atlas, drive); !why.empty()) return why;
  SetFileNames();
  if (glyphs == nullptr) return "";
  const std::string path = drive + "/" + FileName(FileEntry::kLabelGlyphFile);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string text = GlyphFileText(*glyphs);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) return path + ": cannot write";
  SharedStateBlock& s = SharedState;
  s.GlyphsUpper.Dim(0, 26, 0, kGlyphInts);
  s.GlyphsLower.Dim(0, 26, 0, kGlyphInts);
  s.GlyphsDigit.Dim(0, 10, 0, kGlyphInts);
  LoadLabelGlyphs();
  return "";
}

// ---- The renders --------------------------------------------------------------------------------

namespace {

// A level's window of the map, drawn as the map draws levels 2 and 3, from the files on the
// machine's drive.
void DrawLevel(int level, const Window& w) {
  const auto i = [](float v) { return static_cast<int16_t>(v); };
  SharedState.ZoomLevel = static_cast<int16_t>(level);
  rt::ViewOff();
  rt::View(kViewLeft, kViewTop, kViewRight, kViewBottom);
  rt::WindowScreen(w.x1, w.y1, w.x2, w.y2);
  map::DrawMapWindow(i(w.x1), i(w.y1), i(w.x2), i(w.y2), static_cast<int16_t>(level));
  map::TakeFileFault();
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
  if (auto why = PutMapFiles(atlas, pc.drive(), &glyphs); !why.empty()) return why;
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
    DrawNationalScreenHere(atlas);
    DrawLevel(r.level, Centred(r.centre, r.level));
    rt::ViewOff();
    rt::WindowOff();
    why = WritePng(CaptureScreen(), preview_dir + "/" + r.file);
    if (!why.empty()) return why;
  }
  return "";
}

}  // namespace zrv::atlas
