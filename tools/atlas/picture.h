// The pictures of the atlas: the national screen ZRV3U.PCX, the label glyphs ZRV31.DTA and the
// PNG renders a person looks at. Each draws on an emulated VGA with the project's own drawing
// routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/layers.h"
#include "tools/atlas/atlas.h"
#include "tools/atlas/geo.h"
#include "tools/atlas/sources.h"

namespace zrv::atlas {

// Draws the whole national screen (title band, the 13 button faces, the map in the viewport in
// exactly the national extent, the status line band) from the atlas's layers and writes it as
// ZRV3U.PCX into `out_dir`. Returns an empty string or the fault.
std::string WriteNationalPicture(const Atlas& atlas, const std::string& out_dir);

// Draws the 62 label glyphs, captures them in the GET/PUT layout and writes ZRV31.DTA into
// `out_dir`. Returns an empty string or the fault.
std::string WriteGlyphFile(const std::string& out_dir);

// Writes PNG renders for a person into `preview_dir`: the national picture, and a level-2 and a
// level-3 window over the Midwest and over New England. Returns an empty string or the fault.
std::string WriteRenders(const Atlas& atlas, const std::string& preview_dir);

// The national screen as WriteNationalPicture draws it, without writing a file: 640 x 480
// colour numbers, row by row, into `pixels`. Returns an empty string or the fault.
std::string DrawNationalScreen(const Atlas& atlas, std::vector<uint8_t>& pixels);

// The world point of a pixel of the national picture's viewport, as the map's window maps it.
Point NationalPixelToWorld(double px, double py);

// Where the map writes the 48 state abbreviations over the national picture: the map's own
// cells, two characters at a pixel row and a byte column (from 1), each 16 x 16 pixels; cells on
// water are written on colour 6, the others on the land colour 2.
using map::AbbreviationCell;
using map::AbbreviationCells;
using map::kAbbreviationCellHeight;
using map::kAbbreviationCellWidth;

// Checks every abbreviation cell against the national screen `pixels` (640 x 480 colour
// numbers). A water cell must be all colour 6. A land cell must have land (colour 2, or a line of
// colour 10 crossing it) in the 2 x 2 pixels of its middle and in at least half of its pixels; a
// lake or a coast may take the rest. When `states` (the state outlines, a "state" attribute on
// every ring) is not empty, the middle of a land cell must lie in its own state, and at least
// kCellShareInState per cent of the cell. Returns an empty string or every cell at fault with
// what is wrong.
inline constexpr int kCellShareInState = 40;
std::string CheckAbbreviationCells(const std::vector<uint8_t>& pixels,
                                   const std::vector<LineRecord>& states);

}  // namespace zrv::atlas
