// Pictures of the emulated screen: the colour numbers a frame shows, indexed PNG files of them
// and the raw planes, and the headless script's `dump NAME`.
//
// A picture keeps colour numbers, not colours: each pixel is the number 0-15 that display
// memory holds (in text modes, the attribute nibble the character cell shows there), and the
// palette says what each number looks like through the attribute controller and the DAC at the
// moment of the snapshot. Tests compare numbers; people look at the palette's colours.
//
// Files:
//   NAME.png     8-bit indexed PNG, 16-entry palette (the shown colours), one index per pixel
//   NAME.planes  the four display-memory planes, plane 0 first, 65 536 bytes each
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/vga/vga.h"

namespace zrv::screenshot {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height colour numbers, row by row
  vga::Rgb palette[16] = {};

  uint8_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// What bit 7 of a text attribute does: with the attribute controller's blink bit on (the BIOS
// default) the background has three bits and bit 7 would blink the character; with it off the
// background has all four bits.
enum class TextBackground : uint8_t { kBlinkBit, kIntense };
TextBackground TextBackgroundOf(const machine::VgaState& vga);

// The colour numbers the screen of `frame` shows: the planes in graphics modes; in text modes
// the characters of text memory drawn with the ROM font of the mode's character height, the
// foreground from the attribute's low nibble and the background from its high nibble. Blinking
// characters are shown steadily.
void Render(const vga::Frame& frame, TextBackground background, IndexedImage& out);

// A text-mode cell as Render draws it, with attribute `attribute` instead of the one in text
// memory (the console's text-mode mouse cursor). `out` must hold the rendered frame.
void RenderTextCell(const vga::Frame& frame, TextBackground background, int column, int row,
                    uint8_t attribute, IndexedImage& out);

// Writes `image` as an indexed PNG. Returns an empty string or what went wrong.
std::string WritePng(const IndexedImage& image, const std::string& path);

// Writes the four planes of `frame`, plane 0 first. Returns an empty string or what went wrong.
std::string WritePlanes(const vga::Frame& frame, const std::string& path);

// Snapshot of a machine (possibly running in another process) written as NAME.png and, when
// `planes_path` is not empty, the planes. Returns an empty string or what went wrong.
std::string DumpScreen(const machine::Machine& m, const std::string& png_path,
                       const std::string& planes_path);

// Whether `name` can be a dump's name: letters, digits, '-', '_' and '.', not starting with a
// dot, at most 40 characters, so that it names a file inside the output folder and nothing else.
bool IsDumpName(const std::string& name);

// Program start: takes the headless script's `dump NAME`, which writes OUT/NAME.png and
// OUT/NAME.planes at the poll point where the script reaches it, so that the picture is the
// screen at exactly that virtual time in every run. A bad name or a file that cannot be written
// ends the run with a message (status kStatusDumpFailed).
void Install();

inline constexpr int kStatusDumpFailed = 64;  // zrv's status for a script it cannot carry out

}  // namespace zrv::screenshot
