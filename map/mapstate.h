// The map program's module variables: zero or empty at every start of the program, kept in one
// place so that the program's parts (and the tests) see one copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/records/highway.h"
#include "shared/records/map_city.h"

namespace zrv::map {

// A piece of a followed polyline, given by its two point indices (to = from + 1).
struct Piece {
  int16_t from = 0;
  int16_t to = 0;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// Points of a link's polyline the picking keeps (elements 1 to 200 used).
inline constexpr int kFollowedPoints = 200;

struct MapModule {
  // The event cycle and the button bar.
  int16_t LastButton = 0;  // button handled in the current cycle, 0 none
  int16_t HelpMode = 0;
  int16_t ButtonWidth = 0;
  int16_t ButtonHeight = 0;
  std::string PromptPrefix;
  std::string ErrorPrefix;
  int16_t LastClickX = 0;  // world point of the last map click handed to route building
  int16_t LastClickY = 0;

  // The window of the last redraw, which markers and labels are tested against.
  int16_t BoundsLeft = 0;
  int16_t BoundsTop = 0;
  int16_t BoundsRight = 0;
  int16_t BoundsBottom = 0;

  // The zoom box of the level being entered, in screen pixels.
  int16_t ZoomBoxWidth = 0;
  int16_t ZoomBoxHeight = 0;

  // Picking state.
  records::MapCityRecord LocationBuffer;
  records::MapCityRecord NeighbourBuffer;
  records::MapCityRecord::RecordList NeighboursNear{};
  records::MapCityRecord::RecordList NeighboursFar{};
  std::string CurrentCode;
  std::string PickedName;
  int16_t PickedLevelTwo = 0;
  std::string HighwayTypeLetter;
  records::HighwayLinkRecord LinkBuffer;
  std::array<int16_t, kFollowedPoints + 1> FollowedX{};
  std::array<int16_t, kFollowedPoints + 1> FollowedY{};
  int16_t FollowedPieceCount = 0;
  Piece EntryPiece;
  Piece ExitPiece;
  int16_t FollowingHighway = 0;
  int16_t BackupInProgress = 0;

  // Route building's last point; the route holds one only once a location was added.
  int16_t LastRouteX = 0;
  int16_t LastRouteY = 0;
  bool RouteHasPoint = false;
};

// The program's one copy.
extern MapModule Map;

// Every module variable (the route builder's too) back to zero or empty, as at a start of the
// program.
void ResetMapModule();

}  // namespace zrv::map
