// A small PNG writer for the renders a person looks at: 8-bit indexed colour, stored (not
// compressed) deflate blocks, so it needs no library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zrv::atlas {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
};

// Writes `pixels` (width * height palette indices, row by row) with `palette`. Returns "" or
// what went wrong.
std::string WriteIndexedPng(const std::string& path, int width, int height,
                            const std::vector<uint8_t>& pixels,
                            const std::array<Rgb8, 16>& palette);

}  // namespace zrv::atlas
