// The pictures of the atlas: the national screen ZRV3U.PCX, the label glyphs ZRV31.DTA and the
// PNG renders a person looks at. Each draws on an emulated VGA with the project's own drawing
// routines.
#pragma once

#include <string>

#include "tools/atlas/atlas.h"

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

}  // namespace zrv::atlas
