// The launcher ZRV: the program the user starts. It checks for a mouse driver, builds
// SharedState from nothing and hands over to the start-up program with 111.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zrv {

// The whole start-up sequence; ends by handing over (or, without a mouse, by ending the system).
void LauncherStart();

// Mouse check, mickey ratio 5 and the two cursor images; without a driver the beep, the
// message and the end of the program.
void CheckMouse();

// The 50 names of FileNameTable, 12 characters each.
void SetFileNames();

// Reads the label glyph file into the three glyph tables.
void LoadLabelGlyphs();

// A text of binary digits as a 16-bit integer: every character takes one position from the
// right, and only "1" adds its power of two.
int16_t BinToInt(std::string_view text);

// Builds MagnifierCursor and FourArrowCursor.
void MakeCursors();

}  // namespace zrv
