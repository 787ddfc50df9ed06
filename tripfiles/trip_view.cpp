#include "tripfiles/trip_view.h"

#include "shared/handover.h"
#include "shared/shared_state.h"

namespace zrv::tripfiles {

namespace {

constexpr int16_t kRegionLevel = 2;
constexpr int16_t kCityLevel = 3;
// Half the width and height of a level-2 window.
constexpr int kRegionHalfWidth = 1560;
constexpr int kRegionHalfHeight = 925;

void SetWindow(int level, int x1, int y1, int x2, int y2) {
  SharedStateBlock& s = SharedState;
  s.ZoomWindowX1(level) = static_cast<int16_t>(x1);
  s.ZoomWindowY1(level) = static_cast<int16_t>(y1);
  s.ZoomWindowX2(level) = static_cast<int16_t>(x2);
  s.ZoomWindowY2(level) = static_cast<int16_t>(y2);
}

}  // namespace

void ApplyTripView(const records::TripRecord& trip) {
  const auto& v = trip.TripView;
  SetWindow(1, kNationalWindowX1, kNationalWindowY1, kNationalWindowX2, kNationalWindowY2);
  const int16_t level = v[records::kTripViewLevel];
  SharedState.ZoomLevel = level;
  const int x1 = v[records::kTripViewX1];
  const int y1 = v[records::kTripViewY1];
  const int x2 = v[records::kTripViewX2];
  const int y2 = v[records::kTripViewY2];
  SetWindow(level, x1, y1, x2, y2);
  if (level == kCityLevel) {
    // Integer division truncates toward zero, as the centre is meant to.
    const int cx = (x2 - x1) / 2 + x1;
    const int cy = (y2 - y1) / 2 + y1;
    SetWindow(kRegionLevel, cx - kRegionHalfWidth, cy - kRegionHalfHeight, cx + kRegionHalfWidth,
              cy + kRegionHalfHeight);
  }
}

}  // namespace zrv::tripfiles
