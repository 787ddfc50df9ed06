// A starter for whole runs of single programs: it takes the launcher's place, builds the shared
// values a run would have reached (file names, form settings, a zoom level, a trip state, a
// working trip), draws a map-like picture and hands over with the code the scenario names.
//
// The scenario is the user folder's SCENARIO.TXT, one "key value..." a line:
//   code N              the hand-over code (741, 742, 241, 242, 211, 111 ...)
//   zoom N              ZoomLevel
//   window L X1 Y1 X2 Y2  ZoomWindow element L
//   state N             TripState
//   file NAME           TripFileName
//   miles N             TripMiles (TripHours = miles / 50)
//   probes 1            the probe points of the dialogs in colour 1
//   working VIEWLEVEL   writes TRIP!!!!.TRP with that view level and window (0,0)-(3120,1850)
//                       and a 9114-byte TRIP!!!!.TRI
#include <cstdio>
#include <string>
#include <vector>

#include "forms/formcfg.h"
#include "platform/runtime/files.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/ticks.h"
#include "shared/handover.h"
#include "shared/launcher.h"
#include "shared/records/trip.h"
#include "shared/shared_state.h"
#include "support/video.h"
#include "tests/e2e/map_picture.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t j = line.find(' ', i);
    if (i < line.size()) w.push_back(line.substr(i, j == std::string::npos ? j : j - i));
    i = j == std::string::npos ? line.size() : j;
  }
  return w;
}

void WriteWorkingPair(int16_t level) {
  zrv::records::TripRecord trip;
  for (auto& code : trip.LocationCode) code = "****";
  for (auto& t : trip.LegTime) t = "     ";
  for (auto& h : trip.LegHighways) h = std::string(15, ' ');
  trip.LocationCode[0] = "ILCH";
  trip.RouteX.fill(zrv::records::kEndOfRouteX);
  trip.RouteX[0] = 0;
  trip.TripView = {0, 0, 0, 3120, 1850, level};
  const auto bytes = zrv::records::Encode(trip);
  zrv::rt::Open("TRIP!!!!.TRP", zrv::rt::FileMode::kRandom, 1,
                static_cast<int16_t>(zrv::records::TripRecord::kSize));
  zrv::rt::PutRecord(1, 1, bytes);
  zrv::rt::Close(1);
  zrv::rt::Open("TRIP!!!!.TRI", zrv::rt::FileMode::kRandom, 1, 2);
  for (int k = 1; k <= 4557; ++k) {
    const uint8_t word[2] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8)};
    zrv::rt::PutRecord(1, k, word);
  }
  zrv::rt::Close(1);
}

void Start() {
  zrv::SharedStateBlock& s = zrv::SharedState;
  zrv::CheckMouse();
  zrv::SetFileNames();
  s.ClickPollTicks = 5;
  s.ZoomLevel = 1;
  s.OptionFlags = "YYD";
  s.SpeedFactor = 1.0f;
  s.FormConfig.Dim(0, zrv::forms::kFormConfigLast);
  zrv::forms::ResetFormConfig(zrv::DetectAdapters(), "");
  zrv::forms::ResetChoiceLists();
  int16_t code = 0;
  bool probes = false;
  zrv::rt::Open("SCENARIO.TXT", zrv::rt::FileMode::kInput, 1);
  std::vector<std::vector<std::string>> lines;
  while (!zrv::rt::Eof(1)) lines.push_back(Words(zrv::rt::LineInput(1)));
  zrv::rt::Close(1);
  int16_t working = 0;
  for (const auto& w : lines) {
    if (w.size() < 2) continue;
    const auto n = [&](size_t i) { return static_cast<int16_t>(std::stoi(w[i])); };
    if (w[0] == "code") code = n(1);
    if (w[0] == "zoom") s.ZoomLevel = n(1);
    if (w[0] == "state") s.TripState = n(1);
    if (w[0] == "file") s.TripFileName = w[1];
    if (w[0] == "miles") {
      s.TripMiles = n(1);
      s.TripHours = static_cast<float>(s.TripMiles) / 50.0f;
    }
    if (w[0] == "probes") probes = n(1) != 0;
    if (w[0] == "working") working = n(1);
    if (w[0] == "window" && w.size() == 6) {
      const int l = n(1);
      s.ZoomWindowX1(l) = n(2);
      s.ZoomWindowY1(l) = n(3);
      s.ZoomWindowX2(l) = n(4);
      s.ZoomWindowY2(l) = n(5);
    }
  }
  if (working != 0) WriteWorkingPair(working);
  zrv::rt::Screen(12);
  zrv::e2e::DrawMapPicture(probes);
  std::printf("starter ticks %d\n", zrv::rt::TickCount());
  std::fflush(stdout);
  zrv::HandOver(code);
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV", &Start);
}
