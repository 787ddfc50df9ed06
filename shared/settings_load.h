// The settings record read into SharedState, as the start-up program does at each of its starts
// and any program may do to see the settings the user saved.
#pragma once

#include <cstdint>

namespace zrv {

// The speed percentage the shipped settings file holds.
inline constexpr int16_t kDefaultSpeedPercent = 100;

// Reads record 1 of the settings file into OptionFlags (its three letters in field order) and
// SpeedFactor (its speed percentage / 100). A missing or short file, or a damaged one (option
// letters other than Y or N, a printer letter other than L or D, a speed percentage outside 25
// to 150), gives the settings the system ships with; the next save of the settings screen
// writes the file.
void LoadSettings();

}  // namespace zrv
