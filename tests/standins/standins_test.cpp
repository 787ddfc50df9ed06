// The stand-ins answer the dispatcher's codes as their programs would when left at once: each
// run starts at the walker (as the launcher) with one code and ends at the walker again (as the
// map or the start-up program), through the real dispatcher where the code goes through it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/zrv_run.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* code;  // what the walker sends as the launcher
  const char* standin;
  std::vector<std::string> handovers;
  const char* ends_at;  // what the walker prints where the run ends
};

TEST(StandIns, EachCrossesItsHandOverAndBack) {
  // One case per stand-in, while its program is not built; none at present.
  const std::vector<Case> cases;
  if (cases.empty()) GTEST_SKIP() << "every program is built";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    if (!fs::exists(fs::path(ZRV_STANDIN_DIR) / c.standin)) {
      // Its program is built and took over the hand-over: these cases go with the stand-in.
      std::printf("%s is built: its stand-in's case %s is not run\n", c.standin, c.code);
      continue;
    }
    zrv::test::TempDir dir;
    const fs::path programs = dir.path() / "programs";
    fs::create_directories(programs);
    for (const char* name : {"ZRV", "ZRV31", "ZRV32"}) fs::create_symlink(WALKER, programs / name);
    fs::create_symlink(fs::path(ZRV_PROGRAM_DIR) / "ZRV37", programs / "ZRV37");
    zrv::test::LinkProgramsWithStandIns(programs, dir.path() / "none", ZRV_STANDIN_DIR);
    const fs::path out = dir.path() / "out";
    const zrv::test::RunResult r =
        zrv::test::Spawn({ZRV_COMMAND, "--headless", "--out", out.string(), "--programs",
                          programs.string(), c.code},
                         nullptr, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zrv::test::Lines(zrv::test::ReadText(out / "handover.log")), c.handovers);
    EXPECT_NE(r.out.find(std::string(c.standin) + " stand-in got"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.ends_at), std::string::npos) << r.out;
  }
}

// A code the stand-in has no answer for ends the run plainly instead of wandering on.
TEST(StandIns, ACodeWithoutAnAnswerEndsTheRunWithAMessage) {
  if (!fs::exists(fs::path(ZRV_STANDIN_DIR) / "ZRV33")) GTEST_SKIP() << "ZRV33 is built";
  zrv::test::TempDir dir;
  const fs::path programs = dir.path() / "programs";
  fs::create_directories(programs);
  fs::create_symlink(WALKER, programs / "ZRV");
  zrv::test::LinkProgramsWithStandIns(programs, dir.path() / "none", ZRV_STANDIN_DIR);
  const zrv::test::RunResult r = zrv::test::Spawn(
      {ZRV_COMMAND, "--headless", "--out", (dir.path() / "out").string(), "--programs",
       programs.string(), "732"},
      nullptr, dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("ZRV33 stand-in: no answer to hand-over code 732"), std::string::npos)
      << r.err;
}

}  // namespace
