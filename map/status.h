// The map's status line (one line of 76 characters at pixel row 455 from byte column 3), its
// prompt and error conventions, and the wait for a click.
#pragma once

#include <cstdint>
#include <string>

namespace zrv::map {

inline constexpr int16_t kStatusRow = 455;
inline constexpr int16_t kStatusColumn = 3;
inline constexpr int kStatusWidth = 76;
inline constexpr int16_t kPromptColour = 0x701;
inline constexpr int16_t kErrorColour = 0x704;

// Texts of the status line (each followed by the blanks its message states).
inline constexpr const char* kSelectButton = " Select a button.";
inline constexpr const char* kSelectLocation = " Select a location or a button.";

// Draws `text` as it stands at the status line in the colour word. The mouse cursor is left as it
// is: the driver keeps it out of display memory, so text drawn under it stays whole.
void StatusText(const std::string& text, int16_t colour);
// PromptPrefix + text + `blanks` blanks, in 701h.
void ShowPrompt(const std::string& text, int blanks);
// 76 blanks in the colour word (701h clears the line).
void ClearStatusLine(int16_t colour = kPromptColour);
// Beep, the text (ErrorPrefix and blanks already in it) in 704h, the mouse cursor shown.
void ShowStatusError(const std::string& text);
// ErrorPrefix + text, padded with blanks to the line's 76 characters, as ShowStatusError.
void ShowError(const std::string& text);
// ErrorPrefix + " File NAME is missing or damaged.": the map's report of a data file.
void ShowFileFault(const std::string& file_name);
// Shows the data file reported last since the previous call, if any: called once a command has
// drawn its prompt, so that the report is what the status line is left with.
void ShowPendingFileFault();

// The mouse as the map reads it for a click: the position and buttons down now; when none is
// down, a left (else right) press made since the last read, at the place of that press, so that
// a quick click between two polls is not lost. Every read forgets the presses counted so far.
void ReadClick(int16_t& x, int16_t& y, int16_t& buttons);

// Forgets the presses counted so far (a command used them, or they came before its question).
void ForgetPresses();

// Reads the mouse as ReadClick does and waits ClickPollTicks after each read until the buttons
// read exactly 1 (left) or 2 (right); gives the position of that read. Presses made before the
// call are not taken.
void WaitForClick(int16_t& x, int16_t& y, int16_t& buttons);

}  // namespace zrv::map
