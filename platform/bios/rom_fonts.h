// The code page 437 fonts of the video ROM, one byte per scan line, bit 7 the leftmost pixel,
// glyph c at c * height. The tables are generated at build time from the installed console
// fonts (main_fontgen.cpp); see README.md for their source.
#pragma once

#include <cstdint>

namespace zrv::bios {

extern const uint8_t kFont8x16[256 * 16];
extern const uint8_t kFont8x14[256 * 14];
extern const uint8_t kFont8x8[256 * 8];

}  // namespace zrv::bios
