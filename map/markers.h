// Location markers and name labels, highway number labels and the black route marker.
#pragma once

#include <cstdint>
#include <string>

namespace zrv::map {

// Location marker radii in world units: every marker at level 2; cities and the other locations
// at level 3; every marker at level 4.
inline constexpr int16_t kMarkerRadiusLevel2 = 10;
inline constexpr int16_t kCityMarkerRadiusLevel3 = 8;
inline constexpr int16_t kMarkerRadiusLevel3 = 6;
inline constexpr int16_t kMarkerRadiusLevel4 = 3;

// 1 when the point with the margins of `kind` leaves the label bounds, or is (0,0); else 0.
// Kind 0 (highway labels) takes the margins of the current ZoomLevel (3 or 4); any other kind k
// is k units on every side.
int16_t LocationOutside(int16_t x, int16_t y, int16_t kind);

// 1 when the label box of `text` at (x, y) leaves the label bounds; else 0.
int16_t HighwayLabelOutside(const std::string& text, int16_t x, int16_t y, int16_t cell_width);

// Markers and name labels of every location of ZRV32.DBF shown at the current ZoomLevel.
void DrawLocations();

// What a highway number label shows for a segment name: a name beginning with a letter gives
// its first three characters, a number gets its type letter in front ("35I" reads "I35").
std::string HighwayLabelText(const std::string& segment_name);

// One label at the label point (x, y) of a segment drawn at level 3 or 4: skipped when the
// point is outside, else drawn at the level's offset.
void DrawSegmentLabel(const std::string& segment_name, int16_t x, int16_t y);

// The label `text` from (x, y) in glyph cells of `level` (3 or 4); x ends one cell past each
// character drawn. Draws nothing when the label box leaves the bounds.
void DrawHighwayNumber(const std::string& text, int16_t& x, int16_t y, int16_t level);

// A black filled disc at a route point: radius 10 at level 2, 8 at level 3; one black point at
// the other levels.
void DrawLocationMarker(int16_t x, int16_t y);

}  // namespace zrv::map
