// Next-action codes: why a program was started.
//
// A positive code has three digits: the sending program's number, the receiving program's
// number, and a variant. A negative code returns into the map program (its tens digit is 2).
// Program numbers are the digit after "ZRV3" in the file name; the launcher sends as 1.
#pragma once

#include <cstdint>

namespace zrv {

enum NextActionCode : int16_t {
  kMapRestart = 0,                  // map program restarts its own set-up (no hand-over)
  kLauncherToStartup = 111,         // system start: start-up checks, then the title screen
  kTitleToMap = 121,                // title screen left
  kSettingsToMap = 122,             // settings screen saved or left
  kMapToExitScreen = 211,           // leave button, no unnamed route
  kMapToSaveAndLeave = 241,         // leave button with an unnamed route
  kMapToDeleteCopy = 242,           // delete-and-copy button
  kMapToCityMap = 271,              // city-map button
  kMapToItinerary = 272,            // itinerary button
  kMapToTripMenu = 273,             // trip button at zoom level 2 to 4
  kMapToTripMenuNational = 274,     // trip button at zoom level 1
  kItineraryLeft = 371,             // itinerary screen left
  kSaveAndLeaveToExit = 411,        // save dialog in leave mode done
  kTripMenuToMapNew = -421,         // trip menu left without a trip file name
  kTripDialogToMap = -422,          // load, delete or copy dialog ended
  kTripMenuToMapThird = -423,       // trip menu left by its third button
  kTripMenuToMapRedraw = -424,      // map of the current window to be redrawn
  kCityMapToPoints = 561,           // city map drawn
  kPointsPrintCityMap = 651,        // print: city map again in printer colours
  kPointsToMap = -621,              // points-of-interest screen left
  kDispatchItinerary = 731,         // dispatcher on 272
  kDispatchTripMenu = 741,          // dispatcher on 273
  kDispatchTripMenuNational = 742,  // dispatcher on 274
  kDispatchCityMap = 751,           // dispatcher on 271
  kDispatchBackToMap = -721,        // dispatcher on 371, map picture restored
};

// Program numbers.
inline constexpr int kProgramStartup = 1;
inline constexpr int kProgramMap = 2;
inline constexpr int kProgramItinerary = 3;
inline constexpr int kProgramTripFiles = 4;
inline constexpr int kProgramCityMap = 5;
inline constexpr int kProgramPoints = 6;
inline constexpr int kProgramDispatcher = 7;

constexpr int AbsCode(int code) {
  return code < 0 ? -code : code;
}
constexpr int SenderOf(int code) {
  return AbsCode(code) / 100 % 10;
}
constexpr int ReceiverOf(int code) {
  return AbsCode(code) / 10 % 10;
}
constexpr int VariantOf(int code) {
  return AbsCode(code) % 10;
}

}  // namespace zrv
