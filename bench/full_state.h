// A SharedState as large as the running system makes it: every variable set, the glyph tables
// and the form arrays at their full size. The hand-over benchmarks carry this block, so that
// they time the worst case a program start has to decode.
#pragma once

#include <cstdint>
#include <string>

#include "shared/next_action.h"
#include "shared/shared_state.h"

namespace zrv::bench {

// A 12-character name, blank padded: "TRIP07.TRP  ".
inline std::string PaddedName(const std::string& base, int number, const char* extension) {
  std::string name = base + std::to_string(number) + extension;
  name.resize(12, ' ');
  return name;
}

inline SharedStateBlock FullState() {
  SharedStateBlock s;
  s.GlyphsUpper.Dim(0, 26, 0, 20);
  s.GlyphsDigit.Dim(0, 10, 0, 20);
  s.GlyphsLower.Dim(0, 26, 0, 20);
  for (int r = 0; r <= 26; ++r) {
    for (int c = 0; c <= 20; ++c) {
      s.GlyphsUpper(r, c) = static_cast<int16_t>(r * 100 + c);
      s.GlyphsLower(r, c) = static_cast<int16_t>(-r * 100 - c);
      if (r <= 10) s.GlyphsDigit(r, c) = static_cast<int16_t>(r * 50 + c);
    }
  }
  s.ClickPollTicks = 4;
  s.SelectedCityName = "Albuquerque         ";
  s.SelectedCityCode = "NMAB";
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
  s.NextAction = kDispatchBackToMap;
  s.PrintPending = 0;
  s.MousePresent = -1;
  s.OptionFlags = "YNL";
  s.TripState = 2;
  s.MagnifierCursor = std::string(64, '\xF0');
  s.FourArrowCursor = std::string(64, '\x0F');
  s.ItineraryRowsStored = 40;
  s.TripSpareText = "            ";
  s.LastSavedTripName = "TEXAS.TRP   ";
  s.TripFileName = "TEXAS.TRP";
  s.RouteMode = 1;
  s.TripMiles = 1873;
  s.TripHours = 31.25f;
  s.SpeedFactor = 1.1f;
  s.NewTripFlag = 0;
  for (int i = 1; i <= 50; ++i) s.FileNameTable(i) = PaddedName("ZRV", i, ".DTA");
  // The two programs that hand over to each other in the benchmark.
  s.FileNameTable(32) = "ZRV32.EXE   ";
  s.FileNameTable(37) = "ZRV37.EXE   ";
  s.PrevLinkRecord = 811;
  s.CurLinkRecord = 812;
  s.StartLocationName = "Santa Fe, NM";
  s.FormConfig.Dim(0, 100);
  for (int i = 0; i <= 100; ++i) s.FormConfig(i) = static_cast<int16_t>(i * 7);
  ReservedFormArraySet& f = s.ReservedFormArrays;
  f.texts_a.Dim(0, 1, 0, 1);
  f.integers_a.Dim(0, 1, 0, 1);
  f.list_a.Dim(0, 1);
  f.texts_b.Dim(0, 1, 0, 1);
  f.integers_b.Dim(0, 1, 0, 1);
  f.list_b.Dim(0, 1);
  f.names_a.Dim(0, 1);
  f.names_b.Dim(0, 1);
  s.ChoiceLists.Dim(0, 50, 0, 0);
  for (int i = 0; i <= 50; ++i) s.ChoiceLists(i, 0) = PaddedName("TRIP", i, ".TRP");
  return s;
}

}  // namespace zrv::bench
