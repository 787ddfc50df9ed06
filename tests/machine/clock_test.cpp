#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/machine.h"
#include "support/test_machine.h"

namespace zrv::machine {
namespace {

constexpr uint64_t kSecond = 1'000'000'000;

Config StartingAt(uint64_t time_of_day_ns) {
  Config c = DefaultConfig();
  c.start_of_day_ns = time_of_day_ns;
  return c;
}

uint32_t BdaTicks(const Machine& m) {
  return static_cast<uint32_t>(m.bda[0x6C] | (m.bda[0x6D] << 8) | (m.bda[0x6E] << 16) |
                               (m.bda[0x6F] << 24));
}

TEST(Clock, TickCountFollowsTheTimeOfDay) {
  struct Case {
    uint64_t time_of_day_ns;
    uint32_t ticks;
  };
  const Case cases[] = {
      {0, 0},
      {kSecond, 18},                 // 18.2 ticks a second
      {9 * 3600 * kSecond, 589891},  // 09:00:00
      {86399 * kSecond, 1573024},    // 23:59:59
  };
  for (const Case& c : cases) {
    test::TestMachine tm(StartingAt(c.time_of_day_ns));
    EXPECT_EQ(TicksAt(tm.m(), 0).ticks, c.ticks) << c.time_of_day_ns;
  }
}

TEST(Clock, WaitingNTicksPassesExactlyNTickBoundaries) {
  test::TestMachine tm(StartingAt(0));
  for (uint64_t n : {1u, 5u, 17u, 18u, 1000u}) {
    EXPECT_EQ(TicksAt(tm.m(), TicksToNs(n)).ticks, n);
    EXPECT_EQ(TicksAt(tm.m(), TicksToNs(n) - 1).ticks, n - 1);
  }
}

TEST(Clock, CountWrapsAtMidnightAndRaisesTheMidnightFlag) {
  test::TestMachine tm(StartingAt(86399 * kSecond));
  Machine& m = tm.m();
  RefreshTicks(m);
  EXPECT_EQ(BdaTicks(m), 1573024u);
  EXPECT_EQ(m.bda[0x70], 0);
  AdvanceTime(2 * kSecond);
  RefreshTicks(m);
  const uint32_t after = BdaTicks(m);
  EXPECT_LT(after, 40u);  // a day has 1 573 040 ticks; the count started again from 0
  EXPECT_EQ(TicksAt(m, m.clock.virtual_ns).day, 1u);
  EXPECT_EQ(m.bda[0x70], 1);
}

TEST(Clock, PollPointsAdvanceVirtualTimeByTheirCost) {
  test::TestMachine tm;
  Machine& m = tm.m();
  const uint64_t t0 = m.clock.virtual_ns, p0 = m.clock.polls;
  Poll(PollKind::kMouse);
  Poll(PollKind::kKey);
  Poll(PollKind::kTick);
  Poll(PollKind::kPort);
  EXPECT_EQ(m.clock.virtual_ns - t0, 3'000'000u);  // port reads cost nothing by default
  EXPECT_EQ(m.clock.polls - p0, 4u);
  AdvanceTime(5'500'000);
  EXPECT_EQ(m.clock.virtual_ns - t0, 8'500'000u);
}

std::vector<int> g_delivered;
void Record(const HostEvent& e) {
  g_delivered.push_back(e.x);
}

TEST(EventRing, EventsArriveInOrderAtPollPointsAndNotWithInterruptsDisabled) {
  test::TestMachine tm;
  SetEventSink(HostEventKind::kMouseDelta, &Record);
  g_delivered.clear();
  HostEvent e{};
  e.kind = HostEventKind::kMouseDelta;
  for (int16_t i = 1; i <= 3; ++i) {
    e.x = i;
    ASSERT_TRUE(PushEvent(tm.m(), e));
  }
  {
    InterruptGuard guard;
    Poll(PollKind::kPort);
    EXPECT_TRUE(g_delivered.empty());
  }
  Poll(PollKind::kPort);
  EXPECT_EQ(g_delivered, (std::vector<int>{1, 2, 3}));
}

TEST(EventRing, FullRingDropsNewEvents) {
  test::TestMachine tm;
  HostEvent e{};
  e.kind = HostEventKind::kMouseDelta;
  for (uint32_t i = 0; i < kEventRingSize; ++i) ASSERT_TRUE(PushEvent(tm.m(), e));
  EXPECT_FALSE(PushEvent(tm.m(), e));
}

}  // namespace
}  // namespace zrv::machine
