#include "support/keyhook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard/keyboard.h"
#include "platform/machine/hw.h"
#include "platform/runtime/runtime.h"
#include "support/keyhook_internal.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

using namespace std::string_literals;

constexpr hw::FarPtr kHook{0x0900, hw::kProgramCodeSegment};

class KeyHookTest : public ::testing::Test {
 protected:
  // The hook's state lives in this process for as long as the tests run; each test is a new
  // program.
  KeyHookTest() { internal::ResetKeyHookState(); }
  ~KeyHookTest() override { internal::ResetKeyHookState(); }

  uint16_t Word(uint16_t offset) {
    return static_cast<uint16_t>(t_.m().bda[offset] | (t_.m().bda[offset + 1] << 8));
  }
  void Deliver() { machine::Poll(machine::PollKind::kMouse); }
  std::string Drain() {
    std::string all;
    while (const std::optional<keyboard::KeyWord> k = keyboard::ReadKey()) {
      all += keyboard::KeyText(k);
    }
    return all;
  }

  test::TestMachine t_;
  const hw::FarPtr bios_ = hw::GetVector(0x09);
};

TEST_F(KeyHookTest, KeyDownFlagFollowsEveryScanCode) {
  keyboard::DeliverScanCode(0x1E);
  EXPECT_EQ(KeyDownFlag(), 0) << "nothing watches before the hook is installed";

  KeyHookInstall();
  EXPECT_EQ(hw::GetVector(0x09), kHook);
  struct Step {
    uint8_t byte;
    int16_t flag;
  };
  const Step steps[] = {
      {0x1E, -1}, {0x1E, -1},  // press and typematic repeat
      {0x9E, 0},               // release
      {0x1E, -1}, {0xE0, 0},   // a prefix clears the flag while A is still held
      {0x48, -1}, {0xE0, 0},  {0xC8, 0}, {0xE1, 0},
  };
  for (const Step& s : steps) {
    keyboard::DeliverScanCode(s.byte);
    EXPECT_EQ(KeyDownFlag(), s.flag) << "after " << int{s.byte};
  }

  // Host keys take the same way, and the hook hands every key on to the BIOS once.
  Drain();
  t_.Key(0x30, true);
  Deliver();
  EXPECT_EQ(KeyDownFlag(), -1);
  t_.Key(0x30, false);
  Deliver();
  EXPECT_EQ(KeyDownFlag(), 0);
  t_.Key(0x4F, true, true);
  t_.Key(0x4F, false, true);
  EXPECT_EQ(Drain(), "b\0\x4F"s);
}

TEST_F(KeyHookTest, SecondInstallRegistersNoSecondExitProcedure) {
  // The hook's predecessor lies in the same code segment, so that a second exit procedure
  // would pass the segment check again and store the cleared saved vector (0000:0000).
  const hw::FarPtr neighbour =
      hw::RegisterHandler(hw::OwnCodeSegment(), 0x0A00, [](hw::Regs&, void*) {});
  hw::SetVector(0x09, neighbour);
  KeyHookInstall();
  KeyHookInstall();
  EXPECT_EQ(hw::GetVector(0x09), kHook);
  rt::RunExitList();
  EXPECT_EQ(hw::GetVector(0x09), neighbour);
}

TEST_F(KeyHookTest, RemoveWithoutInstallChangesNothing) {
  KeyHookRemove();
  EXPECT_EQ(hw::GetVector(0x09), bios_);
  EXPECT_EQ(KeyDownFlag(), 0);
}

TEST_F(KeyHookTest, RemoveLeavesAHandlerInstalledOnTopAlone) {
  static hw::FarPtr below;
  KeyHookInstall();
  below = hw::GetVector(0x09);
  const hw::FarPtr top =
      hw::RegisterHandler(0x3000, 0, [](hw::Regs& r, void* b) { hw::CallFar(below, r, b); });
  hw::SetVector(0x09, top);
  KeyHookRemove();
  EXPECT_EQ(hw::GetVector(0x09), top);
  keyboard::DeliverScanCode(0x1E);
  EXPECT_EQ(KeyDownFlag(), -1) << "the hook is still in the chain";
  rt::RunExitList();
  EXPECT_EQ(hw::GetVector(0x09), top);
  EXPECT_EQ(Drain(), "a");
}

TEST_F(KeyHookTest, RemovePutsTheSavedVectorBackAndClearsTheFlag) {
  KeyHookInstall();
  keyboard::DeliverScanCode(0x1E);
  ASSERT_EQ(KeyDownFlag(), -1);
  KeyHookRemove();
  EXPECT_EQ(hw::GetVector(0x09), bios_);
  EXPECT_EQ(KeyDownFlag(), 0);
  KeyHookRemove();
  EXPECT_EQ(hw::GetVector(0x09), bios_) << "a second removal finds the vector foreign";

  KeyHookInstall();
  EXPECT_EQ(hw::GetVector(0x09), kHook) << "the marker was cleared, so it installs again";
}

TEST_F(KeyHookTest, ExitListRemovesTheHook) {
  KeyHookInstall();
  keyboard::DeliverScanCode(0x1E);
  rt::RunExitList();
  EXPECT_EQ(hw::GetVector(0x09), bios_);
  EXPECT_EQ(KeyDownFlag(), 0);
}

TEST_F(KeyHookTest, ANewProgramStartsWithoutTheHook) {
  KeyHookInstall();
  keyboard::DeliverScanCode(0x1E);
  t_.Restart("NEXT");
  internal::ResetKeyHookState();
  EXPECT_EQ(KeyDownFlag(), 0);
  KeyHookInstall();
  EXPECT_EQ(hw::GetVector(0x09), kHook);
  KeyHookRemove();
  EXPECT_EQ(hw::GetVector(0x09), bios_);
}

TEST_F(KeyHookTest, StuffKeyboardReplacesTheBuffer) {
  struct Case {
    std::string keys;
    std::vector<uint16_t> words;
  };
  std::vector<Case> cases = {
      {"AB", {0x0041, 0x0042}},
      {"\0\x48"s, {0x4800}},
      {"x\0\x4By"s, {0x0078, 0x4B00, 0x0079}},
      {"A\0"s, {0x0041}},  // a trailing lone NUL has no scan code and is dropped
      {"\0"s, {}},
      {"ABCDEFGHIJKLMNOPQRST",
       {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E,
        0x4F}},  // cut to the buffer's 15 keys
  };
  // Sixteen extended keys: the cut counts keys, not characters.
  Case extended;
  for (uint8_t scan = 0x3B; scan < 0x3B + 16; ++scan) {
    extended.keys += '\0';
    extended.keys += static_cast<char>(scan);
    if (extended.words.size() < 15) extended.words.push_back(static_cast<uint16_t>(scan << 8));
  }
  cases.push_back(extended);

  for (const Case& c : cases) {
    // Something already waits in the buffer, away from its start.
    t_.m().bda[0x1A] = 0x30;
    t_.m().bda[0x1C] = 0x30;
    t_.Key(0x10, true);
    t_.Key(0x10, false);
    Deliver();
    std::memset(t_.m().bda + 0x3E, 0xA5, 16);

    StuffKeyboard(c.keys);
    EXPECT_EQ(Word(0x1A), 0x1E) << c.keys.size();
    EXPECT_EQ(Word(0x1C), 0x1E + 2 * c.words.size()) << c.keys.size();
    std::vector<uint16_t> read;
    while (const std::optional<keyboard::KeyWord> k = keyboard::ReadKey()) {
      read.push_back(static_cast<uint16_t>(k->scan << 8 | k->character));
    }
    EXPECT_EQ(read, c.words) << c.keys.size();
    for (int i = 0x3E; i < 0x3E + 16; ++i) {
      EXPECT_EQ(t_.m().bda[i], 0xA5) << "byte " << i << " behind the buffer";
    }
  }
}

TEST_F(KeyHookTest, StuffKeyboardWithAnEmptyStringChangesNothing) {
  t_.Key(0x10, true);
  t_.Key(0x10, false);
  Deliver();
  const std::vector<uint8_t> before(t_.m().bda, t_.m().bda + 0x3E);
  StuffKeyboard("");
  EXPECT_EQ(std::vector<uint8_t>(t_.m().bda, t_.m().bda + 0x3E), before);
  EXPECT_EQ(Drain(), "q");
}

TEST_F(KeyHookTest, KeysTypedAfterStuffingComeBehindTheStuffedOnes) {
  StuffKeyboard("\0\x50"s);
  t_.Key(0x1E, true);
  t_.Key(0x1E, false);
  EXPECT_EQ(Drain(),
            "\0\x50"
            "a"s);
}

TEST_F(KeyHookTest, BiosTickCountIsTheBiosDataAreaCount) {
  const int32_t ticks = BiosTickCount();
  uint32_t bda = 0;
  std::memcpy(&bda, t_.m().bda + 0x6C, 4);
  EXPECT_EQ(static_cast<uint32_t>(ticks), bda);
  EXPECT_EQ(static_cast<uint32_t>(ticks), machine::TicksAt(t_.m(), t_.m().clock.virtual_ns).ticks);
}

TEST(KeyHookMidnightTest, BiosTickCountFollowsTheResetAtMidnight) {
  machine::Config config = machine::DefaultConfig();
  config.start_of_day_ns = (24ull * 3600 - 1) * 1'000'000'000;  // 23:59:59
  test::TestMachine t(config);
  int32_t previous = BiosTickCount();
  EXPECT_GE(previous, static_cast<int32_t>(machine::kTicksPerDay) - 19);
  bool wrapped = false;
  for (int i = 0; i < 300 && !wrapped; ++i) {
    machine::AdvanceTime(10'000'000);
    const int32_t now = BiosTickCount();
    uint32_t bda = 0;
    std::memcpy(&bda, t.m().bda + 0x6C, 4);
    EXPECT_EQ(static_cast<uint32_t>(now), bda);
    wrapped = now < previous;
    if (wrapped) {
      EXPECT_LE(now, 1);
      EXPECT_EQ(t.m().bda[0x70], 1) << "the midnight flag";
    }
    previous = now;
  }
  EXPECT_TRUE(wrapped);
}

}  // namespace
}  // namespace zrv
