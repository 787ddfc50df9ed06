// ZRV35, the city map program: the street map of the picked city drawn from its vector list,
// with its title and prompt, in screen or in printer colours, then the hand-over to the
// points-of-interest program.
#pragma once

#include <cstdint>
#include <string>

#include "shared/records/city.h"

namespace zrv::city {

// The city map view and its world window (y downwards; list y values grow upwards and are
// drawn at 600 - y).
inline constexpr int16_t kCityViewX1 = 230, kCityViewY1 = 76, kCityViewX2 = 629, kCityViewY2 = 441;
inline constexpr float kCityWindowSize = 600;
inline constexpr int16_t kLandColour = 2;

// Sets the world window (0, 0)-(600, 600) and the city map viewport.
void SetCityView();

// Draws the whole vector list of `record` in the view set up by SetCityView.
//
// The list is read defensively, since it comes from a file: reading stops at entry 1000 when
// no 9999 ends it; an area group that reaches the end without its 8888 is outlined but not
// filled (its seed might lie outside an unfinished outline); labels of a kind other than 1 to 3
// are skipped with their position entry; after a label the line goes on from its last vertex.
void DrawCityVectors(const records::CityRecord& record);

// Draws `text` in 12-unit cells from world point (x, y), advancing `x` by 12 for each
// character, drawn or not. A character without a glyph of its own leaves an empty cell.
void DrawLabelText(const std::string& text, float& x, float y);

// 1 when a character cell at (x, y), with margins 10 left, 20 right, 10 above and 16 below
// (none when `tight` is not 0), leaves the clip box (0, 0)-(600, 600); else 0.
int16_t LabelOutside(float x, float y, int16_t tight);

// The map title: the name without its blanks, ", ", the state, centred in 24 characters.
std::string CityTitle(const std::string& name, const std::string& state);

// The status line's prompt of the city map.
std::string CityMapPrompt();

// Finds the record of SelectedCityCode (the twins searched under their neighbour, shown under
// their own name), reports a missing city, then DrawCityMapScreen.
void CityMapMain();

// Draws the whole screen from `record` and hands over to the points-of-interest program. The
// drawing without the hand-over is DrawCityMapScreenOnly, for the compiler's renders and tests.
[[noreturn]] void DrawCityMapScreen(const records::CityRecord& record);
void DrawCityMapScreenOnly(const records::CityRecord& record);

// The program's entry: resets the mouse, runs CityMapMain.
void CityMapStart();

}  // namespace zrv::city
