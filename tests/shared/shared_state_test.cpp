#include "shared/shared_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/machine/machine.h"
#include "support/full_block.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

TEST(SharedStateCodec, FullBlockRoundTrips) {
  const SharedStateBlock in = test::FullBlock();
  const std::string bytes = shared::Encode(in);
  SharedStateBlock out;
  const std::string why =
      shared::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  ASSERT_EQ(why, "");
  EXPECT_TRUE(out == in);
  EXPECT_EQ(out.ReservedFormArrays.integers_b.Lower(1), -3);
  EXPECT_EQ(out.ReservedFormArrays.integers_b.Upper(2), 6);
  EXPECT_FALSE(out.ReservedFormArrays.names_b.allocated());
  EXPECT_EQ(out.StartLocationName, in.StartLocationName);
}

TEST(SharedStateCodec, EmptyBlockHasTheDocumentedBytes) {
  // Magic, layout hash, then every variable at its start value.
  const std::string bytes = shared::Encode(SharedStateBlock{});
  std::string expected = "ZRVS";
  const uint64_t hash = shared::LayoutHash();
  for (int i = 0; i < 8; ++i) expected.push_back(static_cast<char>(hash >> (8 * i)));
  auto zeros = [&](size_t n) { expected.append(n, '\0'); };
  zeros(3);       // three glyph tables, unallocated
  zeros(4);       // ClickPollTicks
  zeros(4 * 2);   // two texts
  zeros(2 * 5);   // ZoomLevel, map window
  zeros(4 * 10);  // four zoom tables
  zeros(2 * 3);   // NextAction, PrintPending, MousePresent
  zeros(4);       // OptionFlags
  zeros(2);       // TripState
  zeros(4 * 2);   // two cursors
  zeros(2);       // ItineraryRowsStored
  zeros(4 * 3);   // three texts
  zeros(2 * 2);   // RouteMode, TripMiles
  zeros(4 * 2);   // TripHours, SpeedFactor
  zeros(2);       // NewTripFlag
  zeros(4 * 50);  // FileNameTable
  zeros(2 * 2);   // link records
  zeros(4);       // StartLocationName
  zeros(1);       // FormConfig
  zeros(8);       // the reserved arrays
  zeros(1);       // ChoiceLists
  EXPECT_EQ(bytes, expected);
}

TEST(SharedStateCodec, HandMadeImageDecodes) {
  SharedStateBlock s;
  s.NextAction = 0x0102;
  s.FormConfig.Dim(-1, 0);
  s.FormConfig(0) = -2;
  std::string bytes = shared::Encode(s);
  // FormConfig sits after everything up to StartLocationName: find it from the end, where
  // FormConfig, eight empty reserved arrays and an empty ChoiceLists follow.
  const std::string tail = bytes.substr(bytes.size() - (1 + 4 + 4 + 8 + 1));
  const std::string expected_tail(
      "\x01\xFF\xFF\x00\x00\x00\x00\xFE\xFF"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      18);
  EXPECT_EQ(tail, expected_tail);
  SharedStateBlock out;
  ASSERT_EQ(shared::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out), "");
  EXPECT_EQ(out.NextAction, 0x0102);
  EXPECT_EQ(out.FormConfig.Lower(), -1);
  EXPECT_EQ(out.FormConfig(0), -2);
}

TEST(SharedStateCodec, DamagedBytesAreRefusedAndLeaveTheBlockAlone) {
  const std::string good = shared::Encode(test::FullBlock());
  SharedStateBlock target;
  target.TripMiles = 42;
  // Every truncation, and a byte too many.
  for (size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 97)) {
    const std::string why =
        shared::Decode(reinterpret_cast<const uint8_t*>(good.data()), n, target);
    EXPECT_NE(why, "") << "length " << n;
  }
  std::string longer = good + "x";
  EXPECT_NE(shared::Decode(reinterpret_cast<const uint8_t*>(longer.data()), longer.size(), target),
            "");
  EXPECT_EQ(target.TripMiles, 42);
}

TEST(SharedStateCodec, ForeignAndCorruptHeadersAreRefused) {
  struct Case {
    const char* what;
    size_t offset;
    char value;
  };
  const std::string good = shared::Encode(SharedStateBlock{});
  const Case cases[] = {
      {"magic", 0, 'X'},
      {"layout hash", 5, '\x55'},
      {"allocated flag other than 0 or 1", 12, '\x02'},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.offset] = c.value;
    SharedStateBlock out;
    EXPECT_NE(shared::Decode(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), out), "")
        << c.what;
  }
}

TEST(SharedStateCodec, HugeStoredBoundsAreRefusedBeforeAllocating) {
  // GlyphsUpper claims -32768..32767 x -32768..32767 elements.
  std::string bad = shared::Encode(SharedStateBlock{});
  const std::string bounds("\x01\x00\x80\xFF\x7F\x00\x80\xFF\x7F", 9);
  bad.replace(12, 1, bounds);
  SharedStateBlock out;
  EXPECT_NE(shared::Decode(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), out), "");
  // A text longer than what is left.
  std::string text = shared::Encode(SharedStateBlock{});
  text[12 + 3 + 4] = '\x7F';
  EXPECT_NE(shared::Decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out), "");
}

TEST(SharedArrays, BoundsAndReallocation) {
  DynArray<int16_t, 2> a;
  EXPECT_FALSE(a.allocated());
  a.Dim(1, 3, -1, 1);
  a(3, -1) = 5;
  EXPECT_EQ(a(3, -1), 5);
  EXPECT_EQ(a.elements().size(), 9u);
  a.Dim(0, 100, 0, 0);  // re-allocating clears
  EXPECT_EQ(a(0, 0), 0);
  EXPECT_EQ(a.Upper(1), 100);
  EXPECT_EQ(a.Lower(2), 0);
  Table<Text, 1, 50> t;
  t(50) = "end";
  EXPECT_EQ(t.elements().back(), "end");
}

void TableSubscriptPastTheEnd() {
  Table<int16_t, 0, 4> t;
  t(5) = 1;
}
void UnallocatedArray() {
  DynArray<int16_t, 1> a;
  a(0) = 1;
}
void SecondSubscriptPastTheEnd() {
  DynArray<Text, 2> a;
  a.Dim(0, 50, 0, 0);
  a(0, 1) = "x";
}

TEST(SharedArraysDeathTest, SubscriptsOutsideTheBoundsAreRuntimeError9) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (void (*fault)() :
       {&TableSubscriptPastTheEnd, &UnallocatedArray, &SecondSubscriptPastTheEnd}) {
    EXPECT_EXIT(fault(), ::testing::ExitedWithCode(machine::kStatusRuntimeError),
                "Subscript out of range");
  }
}

TEST(SharedStateMachine, BlockTravelsThroughTheMachineFile) {
  test::TestMachine tm;
  shared::LoadAtStart();
  EXPECT_TRUE(SharedState == SharedStateBlock{});  // system start: all zero and empty
  SharedState = test::FullBlock();
  // What the hand-over stores, the next program reads.
  const std::string bytes = shared::Encode(SharedState);
  std::memcpy(tm.m().shared.bytes, bytes.data(), bytes.size());
  tm.m().shared.length = static_cast<uint32_t>(bytes.size());
  SharedState = SharedStateBlock{};
  tm.Restart("NEXT");
  shared::LoadAtStart();
  EXPECT_TRUE(SharedState == test::FullBlock());
}

}  // namespace
}  // namespace zrv
