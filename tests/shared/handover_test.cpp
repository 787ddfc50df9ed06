#include "shared/handover.h"

#include <gtest/gtest.h>

#include "shared/next_action.h"
#include "shared/shared_state.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

TEST(NextActionCodes, DigitsNameSenderReceiverAndVariant) {
  struct Case {
    int code, sender, receiver, variant, entry;
  };
  const Case cases[] = {
      {kLauncherToStartup, 1, 1, 1, 38}, {kTitleToMap, 1, 2, 1, 32},
      {kMapToTripMenu, 2, 7, 3, 37},     {kMapToTripMenuNational, 2, 7, 4, 37},
      {kItineraryLeft, 3, 7, 1, 37},     {kSaveAndLeaveToExit, 4, 1, 1, 38},
      {kTripMenuToMapNew, 4, 2, 1, 32},  {kPointsToMap, 6, 2, 1, 32},
      {kDispatchItinerary, 7, 3, 1, 33}, {kDispatchTripMenu, 7, 4, 1, 34},
      {kDispatchCityMap, 7, 5, 1, 35},   {kCityMapToPoints, 5, 6, 1, 36},
      {kDispatchBackToMap, 7, 2, 1, 32}, {kPointsPrintCityMap, 6, 5, 1, 35},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SenderOf(c.code), c.sender) << c.code;
    EXPECT_EQ(ReceiverOf(c.code), c.receiver) << c.code;
    EXPECT_EQ(VariantOf(c.code), c.variant) << c.code;
    EXPECT_EQ(ProgramEntry(ReceiverOf(c.code)), c.entry) << c.code;
  }
  EXPECT_EQ(ProgramEntry(0), 0);
  EXPECT_EQ(ProgramEntry(8), 0);
}

TEST(MapWindow, NationalWindowAtLevelOneWhateverTheTableHolds) {
  test::TestMachine tm;
  SharedState = SharedStateBlock{};
  SharedState.ZoomLevel = 1;  // ZoomWindow element 1 still holds zeros
  SetMapWindowAndView();
  const machine::GraphicsState& g = tm.m().runtime.graphics;
  EXPECT_EQ(g.window_x1, -5000);
  EXPECT_EQ(g.window_y1, -2600);
  EXPECT_EQ(g.window_x2, 4700);
  EXPECT_EQ(g.window_y2, 3500);
  EXPECT_EQ(g.view_x1, 11);
  EXPECT_EQ(g.view_y1, 76);
  EXPECT_EQ(g.view_x2, 629);
  EXPECT_EQ(g.view_y2, 441);

  SharedState.ZoomLevel = 3;
  SharedState.ZoomWindowX1(3) = -300;
  SharedState.ZoomWindowY1(3) = 200;
  SharedState.ZoomWindowX2(3) = 900;
  SharedState.ZoomWindowY2(3) = 910;
  SetMapWindowAndView();
  EXPECT_EQ(g.window_x1, -300);
  EXPECT_EQ(g.window_y1, 200);
  EXPECT_EQ(g.window_x2, 900);
  EXPECT_EQ(g.window_y2, 910);
}

}  // namespace
}  // namespace zrv
