// Whole runs of the system under a headless zrv, in a folder of the test's own: a programs
// folder (real programs and stand-ins), a shipped data folder and the run's output folder with
// the user's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/screen_text.h"
#include "platform/screenshot/screenshot.h"
#include "support/zrv_run.h"

namespace zrv::e2e {

namespace fs = std::filesystem;

class SystemRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(programs());
    fs::create_directories(data());
    fs::create_directories(user());
  }

  fs::path programs() const { return dir_.path() / "programs"; }
  fs::path data() const { return dir_.path() / "data"; }
  fs::path out() const { return dir_.path() / "out"; }
  fs::path user() const { return out() / "user"; }

  void LinkProgram(const fs::path& folder, const std::string& name) {
    fs::create_symlink(folder / name, programs() / name);
  }
  // The forms of the start-up and trip file programs and the help file, as the build made them.
  void ShipScreens() {
    for (const char* form : {"ZRV3T", "ZRV3S", "ZRV3E", "ZRV34A", "ZRV34B", "ZRV34C", "ZRV34D"}) {
      for (const char* ext : {".Frm", ".PCX"}) {
        const std::string name = std::string(form) + ext;
        fs::create_symlink(fs::path(ZRV_DATA_DIR) / name, data() / name);
      }
    }
    fs::create_symlink(fs::path(ZRV_DATA_DIR) / "ZRV30.HLP", data() / "ZRV30.HLP");
  }

  test::RunResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_.path() / "script.txt") << script;
    std::vector<std::string> argv = {
        ZRV_COMMAND, "--headless",   "--script",   (dir_.path() / "script.txt").string(),
        "--out",     out().string(), "--programs", programs().string(),
        "--data",    data().string(), "--max-virtual", "600"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return test::Spawn(argv, nullptr, dir_.path());
  }

  std::vector<std::string> HandOvers() const {
    return test::Lines(test::ReadText(out() / "handover.log"));
  }
  size_t Beeps() const { return test::Lines(test::ReadText(out() / "beep.log")).size(); }

  // The screen a `dump NAME` of the run kept, as colour numbers.
  screenshot::IndexedImage Dumped(const std::string& name) const {
    const std::string planes = test::ReadText(out() / (name + ".planes"));
    screenshot::IndexedImage image;
    image.width = 640;
    image.height = 480;
    image.pixels.assign(640 * 480, 0);
    if (planes.size() < 4 * 65536) return image;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const size_t at = static_cast<size_t>(y * 80 + x / 8);
        uint8_t c = 0;
        for (int p = 0; p < 4; ++p) {
          const auto byte = static_cast<uint8_t>(planes[static_cast<size_t>(p) * 65536 + at]);
          c = static_cast<uint8_t>(c | (((byte >> (7 - (x & 7))) & 1) << p));
        }
        image.pixels[static_cast<size_t>(y * 640 + x)] = c;
      }
    }
    return image;
  }
  // The status line of a dump (pixel row 455 from x = 16), without its trailing blanks.
  std::string StatusLine(const std::string& dump) const {
    std::string text = host::ReadTextAt(Dumped(dump), 16, 455, 76).text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  test::TempDir dir_;
};

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace zrv::e2e
