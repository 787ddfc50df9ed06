#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace zrv::rt {
namespace {

namespace fs = std::filesystem;

std::vector<int> g_ran;
void First() {
  g_ran.push_back(1);
}
void Second() {
  g_ran.push_back(2);
}

TEST(ExitList, RunsLastRegisteredFirstAndOnlyOnce) {
  test::TestMachine tm;
  g_ran.clear();
  OnExit(&First);
  OnExit(&Second);
  RunExitList();
  RunExitList();
  EXPECT_EQ(g_ran, (std::vector<int>{2, 1}));
}

TEST(ExitList, NewProgramStartsWithAnEmptyList) {
  test::TestMachine tm;
  g_ran.clear();
  OnExit(&First);
  tm.Restart("NEXT");
  RunExitList();
  EXPECT_TRUE(g_ran.empty());
}

TEST(FindProgram, MatchesTheEntryWithoutCaseExtensionOrBlanks) {
  const test::TempDir temp("find");
  const fs::path& dir = temp.path();
  for (const char* name : {"ZRV32", "zrv37", "ZRV99", "ZRV", "zrv"}) {
    std::ofstream(dir / name) << "x";
    fs::permissions(dir / name, fs::perms::owner_all);
  }
  std::ofstream(dir / "ZRV33") << "not executable";
  struct Case {
    const char* entry;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {
      {"ZRV32.EXE   ", "ZRV32"}, {"zrv32.exe", "ZRV32"}, {"ZRV37.EXE", "zrv37"},
      {"ZRV99", "ZRV99"},        {"ZRV.EXE", "ZRV"},     {"zrv", "zrv"},
      {"ZRV33.EXE", nullptr},    {"ZRV34.EXE", nullptr}, {"../ZRV32", nullptr},
      {"x/ZRV32", nullptr},      {"", nullptr},          {"ZRV32.EXE.EXE", nullptr},
      {"ABCDEFGHI", nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = FindProgram(dir.string(), c.entry);
    EXPECT_EQ(path, c.found == nullptr ? std::string() : (dir / c.found).string()) << c.entry;
  }
}

TEST(CommandTail, IsUpperCasedWithoutLeadingBlanks) {
  machine::Config config = machine::DefaultConfig();
  std::strcpy(config.command_tail, "  /b x");
  test::TestMachine tm(config);
  EXPECT_EQ(Command(), "/B X");
}

}  // namespace
}  // namespace zrv::rt
