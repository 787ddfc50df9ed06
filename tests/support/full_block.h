// A SharedState with every variable set to something other than its start value, for tests
// that carry the block through its stored form or across a hand-over.
#pragma once

#include <limits>
#include <string>

#include "shared/shared_state.h"

namespace zrv::test {

// A block with every variable set to something other than its start value: arrays with lower
// bounds other than 0, texts with blanks and code page 437 bytes beyond ASCII.
inline SharedStateBlock FullBlock() {
  SharedStateBlock s;
  s.GlyphsUpper.Dim(0, 26, 0, 20);
  s.GlyphsDigit.Dim(0, 10, 0, 20);
  s.GlyphsLower.Dim(0, 26, 0, 20);
  for (int r = 0; r <= 26; ++r) {
    for (int c = 0; c <= 20; ++c) {
      s.GlyphsUpper(r, c) = static_cast<int16_t>(r * 100 + c);
      s.GlyphsLower(r, c) = static_cast<int16_t>(-r * 100 - c);
      if (r <= 10) s.GlyphsDigit(r, c) = static_cast<int16_t>(r ^ (c << 8));
    }
  }
  s.ClickPollTicks = 1 << 20;
  s.SelectedCityName = "Santa Fe            ";
  s.SelectedCityCode = "NMSF";
  s.ZoomLevel = 3;
  s.MapWindowX1 = -1234;
  s.MapWindowY1 = 567;
  s.MapWindowWidth = 2400;
  s.MapWindowHeight = 1420;
  for (int k = 0; k <= 4; ++k) {
    s.ZoomWindowX1(k) = static_cast<int16_t>(-k * 1000);
    s.ZoomWindowY1(k) = static_cast<int16_t>(-k * 500);
    s.ZoomWindowX2(k) = static_cast<int16_t>(k * 1000 + 1);
    s.ZoomWindowY2(k) = static_cast<int16_t>(k * 500 + 1);
  }
  s.NextAction = -424;
  s.PrintPending = 1;
  s.MousePresent = 1;
  s.OptionFlags = "YNL";
  s.TripState = -5;
  s.MagnifierCursor = std::string(64, '\xFF');
  s.MagnifierCursor[3] = '\0';
  s.FourArrowCursor = std::string(64, '\x00');
  s.FourArrowCursor[63] = '\x81';
  s.ItineraryRowsStored = 12;
  s.TripSpareText = "";
  s.LastSavedTripName = "TEXAS.TRP   ";
  s.TripFileName = "TEXAS.TRP";
  s.RouteMode = 1;
  s.TripMiles = 32767;
  s.TripHours = 12.375f;
  s.SpeedFactor = 1.1f;
  s.NewTripFlag = 1;
  for (int i = 1; i <= 50; ++i) s.FileNameTable(i) = "ZRV" + std::to_string(i) + ".DTA   ";
  s.FileNameTable(16) = std::string(12, ' ');
  s.PrevLinkRecord = -1;
  s.CurLinkRecord = std::numeric_limits<int16_t>::min();
  s.StartLocationName = "Caf\x82 du Monde, LA \xF8\x04";
  s.FormConfig.Dim(0, 100);
  s.FormConfig(0) = 7;
  s.FormConfig(100) = -7;
  s.ReservedFormArrays.texts_a.Dim(0, 1, 0, 1);
  s.ReservedFormArrays.texts_a(1, 1) = "x y";
  s.ReservedFormArrays.integers_a.Dim(0, 1, 0, 1);
  s.ReservedFormArrays.list_a.Dim(0, 1);
  s.ReservedFormArrays.texts_b.Dim(0, 1, 0, 1);
  s.ReservedFormArrays.integers_b.Dim(-3, -2, 5, 6);
  s.ReservedFormArrays.integers_b(-2, 6) = 99;
  s.ReservedFormArrays.list_b.Dim(1, 1);
  s.ReservedFormArrays.names_a.Dim(0, 1);
  // names_b stays unallocated.
  s.ChoiceLists.Dim(0, 50, 0, 0);
  s.ChoiceLists(50, 0) = "LAST.TRP";
  return s;
}

}  // namespace zrv::test
