// The start of the system as a user meets it: zrv, the launcher ZRV, the start-up program ZRV31
// and (a stand-in for) the map, with the shipped files in a data folder of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "shared/records/settings.h"
#include "system_run.h"

namespace {

namespace fs = std::filesystem;
using zrv::test::Has;
using zrv::test::Lines;
using zrv::test::ReadText;
using zrv::test::RunResult;
class StartupRun : public zrv::test::SystemRun {};

TEST_F(StartupRun, LauncherStartupAndExitScreenMakeAWholeRun) {
  // A working trip left over from an earlier run is gone by the time the map starts.
  fs::create_directories(user());
  std::ofstream(user() / "TRIP!!!!.TRP") << "old";
  const RunResult r = Run("");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HandOvers(),
            (std::vector<std::string>{"ZRV ZRV31 111", "ZRV31 ZRV32 121", "ZRV32 ZRV31 211"}));
  EXPECT_TRUE(Has(r.out, "ZRV32 got 121")) << r.out;
  EXPECT_TRUE(Has(r.out, "ZRV32 speed 0.85 flags NYL")) << r.out;
  EXPECT_TRUE(Has(r.out, "ZRV32 mouse 1 poll 5 zoom 1")) << r.out;
  EXPECT_TRUE(Has(r.out, "ZRV32 monitor 8 list colour F00 selected 10F")) << r.out;
  EXPECT_TRUE(Has(r.out, "ZRV32 glyph A 1 z 1240")) << r.out;
  // The exit screen's start deleted the map's working trip files, its end the work file.
  for (const char* name : {"TRIP!!!!.TRP", "TRIP!!!!.TRI", "TEMPSAVE.TMP"}) {
    EXPECT_FALSE(fs::exists(user() / name)) << name;
  }
  EXPECT_EQ(FinalVideoMode(), 0x03);
}

TEST_F(StartupRun, SlashBGivesTheMonochromeSchemeOnAColourVga) {
  const RunResult r = Run("", {"/B"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "ZRV32 monitor 8 list colour 700 selected F")) << r.out;
}

TEST_F(StartupRun, MissingShortOrDamagedSettingsFileGivesTheShippedSettings) {
  fs::remove(data() / "ZRV32.DTA");
  RunResult r = Run("");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "ZRV32 speed 1.00 flags YYD")) << r.out;
  std::ofstream(data() / "ZRV32.DTA", std::ios::trunc) << "ab";
  r = Run("");
  EXPECT_TRUE(Has(r.out, "ZRV32 speed 1.00 flags YYD")) << r.out;
  // A speed percentage of 0 or below would have the map divide by zero or drive backwards.
  for (const char* bytes : {"\x00\x00NNL", "\x9c\xffNNL"}) {
    std::ofstream(data() / "ZRV32.DTA", std::ios::binary | std::ios::trunc).write(bytes, 5);
    r = Run("");
    EXPECT_TRUE(Has(r.out, "ZRV32 speed 1.00 flags YYD")) << r.out;
  }
  std::ofstream(data() / "ZRV32.DTA", std::ios::binary | std::ios::trunc).write("\x55\x00NNL", 5);
  r = Run("");
  EXPECT_TRUE(Has(r.out, "ZRV32 speed 0.85 flags NNL")) << r.out;
}

TEST_F(StartupRun, NoMouseDriverEndsBeforeAnythingStarts) {
  for (const char* profile : {"absent", "dummy"}) {
    const RunResult r = Run("", {"--mouse", profile});
    EXPECT_EQ(r.status, zrv::rt::kStatusRefused) << profile;
    EXPECT_EQ(r.out, "\n***  Mouse not present  ***\n\n") << profile;
    EXPECT_TRUE(HandOvers().empty()) << profile;
    EXPECT_EQ(Lines(ReadText(out() / "beep.log")).size(), 1u) << profile;
  }
}

TEST_F(StartupRun, DamagedGlyphFileStopsTheLauncher) {
  WriteGlyphs(1000);
  RunResult r = Run("");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r.out, "ZRV31.DTA is too short")) << r.out;
  EXPECT_TRUE(HandOvers().empty());
  fs::remove(data() / "ZRV31.DTA");
  r = Run("");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r.out, "ZRV31.DTA is missing")) << r.out;
}

TEST_F(StartupRun, AdaptersOtherThanAColourVgaAreRefused) {
  const std::string message = "*** Monitor is not capable of 16 color VGA graphics ***";
  for (const char* adapter : {"vga-mono", "ega", "cga", "hercules-driver"}) {
    const RunResult r = Run("", {"--adapter", adapter});
    EXPECT_EQ(r.status, zrv::rt::kStatusRefused) << adapter;
    EXPECT_TRUE(Has(r.out, message)) << adapter << ": " << r.out;
    EXPECT_EQ(ScreenText(13, 12, message.size()), message) << adapter;
    EXPECT_EQ(HandOvers(), std::vector<std::string>{"ZRV ZRV31 111"}) << adapter;
  }
}

TEST_F(StartupRun, HerculesWithoutItsDriverAsksForItAndWaitsForAKey) {
  const RunResult r = Run("wait ticks 20\nkey Enter\n", {"--adapter", "hercules"});
  EXPECT_EQ(r.status, zrv::rt::kStatusRefused) << r.err;
  EXPECT_TRUE(Has(r.out, "Hercules graphics driver")) << r.out;
  EXPECT_TRUE(Has(r.out, "Press any key to end.")) << r.out;
  EXPECT_EQ(HandOvers(), std::vector<std::string>{"ZRV ZRV31 111"});
}

}  // namespace
