// What the launcher and the map leave behind when the user presses the map's city button,
// for runs of the city screens before the map program takes that part.
#pragma once

#include <string>

namespace zrv::citystart {

// Builds the shared block as the launcher and the map do (mouse, file names, label glyphs,
// the form library, the map's zoom window) with `code` picked and `options` as OptionFlags.
void PrepareSharedState(const std::string& code, const std::string& options);

// Draws a map-like view under the map's palette (land with a lake), sets the map's window and
// viewport, and presses the city button: 271 to the dispatcher. Never returns.
[[noreturn]] void PressCityButton();

}  // namespace zrv::citystart
