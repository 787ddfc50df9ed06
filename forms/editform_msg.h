// The form message box: a short message in a framed, shadowed box centred on the 80-column
// screen over the form, and its removal, which puts back the screen that was under it.
//
// One box is shown at a time. Its geometry and the saved screen are kept until the box is
// removed; showing a second box over the first saves the screen again (with the first box on
// it), so one removal takes only the second box away.
//
// Settings read from FormConfig: CfgMsgColors (text colour, background; its 3-D light and dark
// through DrawFrame3D), CfgSaveMode (0: the screen under the box is kept in display memory at
// CfgSaveSegment; otherwise in a memory array), CfgCellHeight and CfgTextRows.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/arrays.h"

namespace zrv::forms {

inline constexpr int kMessageTextLimit = 350;  // characters of a text that are used
inline constexpr int kMessageLineChars = 58;   // characters a line holds
inline constexpr int kMessageLines = 10;       // lines a box holds

// `text` not empty: shows it, cut to its first kMessageTextLimit characters (written back).
// `row` is the text row just above the first line; when the box would reach the last text row
// it is moved up above that row, and the new row is written back. The box is kept on the screen:
// a row above the top comes back as the first row that keeps the whole box on it. When a memory
// save finds too little memory the bell sounds and nothing is shown.
// `text` empty: removes the box shown last; nothing happens when none is shown.
void FormMessageBox(Text& text, int16_t& row);

// The lines a box shows for `text` (already cut): lines end at a CR (which is dropped) or before
// the last blank within kMessageLineChars characters of the line start (the blank is dropped);
// a stretch of more than kMessageLineChars characters without either is cut after
// kMessageLineChars characters. At most kMessageLines lines; the rest of the text is not shown.
std::vector<Text> MessageBoxLines(const Text& text);

}  // namespace zrv::forms
