// The map's drawing of its vector layers: the palette, the redraw of the viewport layer by layer
// (outlines ZRV31.XYC, areas ZRV33.XYC, paint seeds ZRV35.XYC, lines ZRV32.XYC, time zones
// ZRV34.XYC), the highways from the segment file and a link index, the 48 state abbreviations of
// the national map, and the printer colours used while PrintPending is 1.
//
// Everything is drawn in world coordinates through the world window in force and the map
// viewport, except the abbreviations, which use screen pixel rows and text columns. Every file is
// read anew at every call; a file that is missing, or that breaks its layout (a polygon of more
// than 100 points, a seed count outside 1 to 5, no end marker), ends its layer and is reported
// (mapfiles.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shared/records/map_layers.h"

namespace zrv::map {

// The world window the national map picture shows in the viewport.
struct WorldRect {
  int16_t x1, y1, x2, y2;
};
inline constexpr WorldRect kNationalExtent{-4990, -2175, 4690, 3475};
// The window clicks at level 1 are converted in (ZoomWindow element 1).
inline constexpr WorldRect kLevelOneWindow{-5000, -2600, 4700, 3500};

// Colours (palette attributes).
inline constexpr int16_t kLandColour = 2;
inline constexpr int16_t kWaterColour = 6;
inline constexpr int16_t kLineColour = 10;
inline constexpr int16_t kZoneLineColour = 0;
inline constexpr int16_t kInterstateColour = 15;
inline constexpr int16_t kHighwayColour = 14;
inline constexpr int16_t kPrintLineColour = 0;
inline constexpr uint16_t kZoneLineStyle = 0x0F0F;

// Attributes 0 (0,0,0), 5 (62,52,0), 6 (0,0,42) and 14 (62,58,0); the others keep theirs.
void SetMapPalette();

// The label bounds from a window given by any two corners.
void SetLabelBounds(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Redraws the viewport for the window (x1, y1)-(x2, y2), which the caller has set: level 1
// draws the base layers only, any other value everything for the current ZoomLevel (time zones,
// highways, locations and, unless the backup is drawing, the route). Ends with the mouse at
// (320, 80) and shown.
void RedrawMap(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t level);
// RedrawMap without the route and the mouse: the label bounds, the viewport cleared and filled
// with the land colour, and the layers for `level`. The atlas compiler draws the national
// picture and its previews with it, so they show what the program draws.
void DrawMapWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t level);

// One layer each.
void DrawOutlines();
void DrawFilledAreas();
void PaintRegions();
enum class VectorKind { kLines, kTimeZones };
void DrawVectorLines(VectorKind kind);

// The layer drawings on records already read (what the file readers hand them).
void DrawOutlineRecords(std::span<const records::MapPointRecord> r);
// False when the records break the area layout (the layer ends there).
bool DrawAreaRecords(std::span<const records::MapPointRecord> r);
void PaintSeedRecords(std::span<const records::PaintSeedRecord> r);
void DrawPolylineRecords(std::span<const records::MapPointRecord> r, VectorKind kind);

// The highways of every link of the link index, segment by segment: interstates (type letter
// "I") in colour 15, others in 14, black while printing; at levels 3 and 4 with their number
// labels.
void DrawHighways(const std::string& segment_file, const std::string& link_file);

// The 48 two-letter state abbreviations at their pixel rows and byte columns.
struct AbbreviationCell {
  const char* text;
  int16_t row;
  int16_t column;
  bool water;  // written on colour 6 (colour word 60Bh), else on the land (20Bh)
};
inline constexpr int kAbbreviationCellWidth = 16;
inline constexpr int kAbbreviationCellHeight = 16;
// The cells in drawing order.
const std::vector<AbbreviationCell>& AbbreviationCells();
void DrawStateAbbreviations();

// The time-zone band of a world point under the three boundary lines of ZRV34.XYC's records:
// 1 west of the first line, ..., 4 east of the third.
int TimeZoneBand(std::span<const records::MapPointRecord> time_zones, int16_t x, int16_t y);

}  // namespace zrv::map
