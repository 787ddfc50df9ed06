#include "platform/screenshot/screenshot.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/bios/bios.h"
#include "platform/png/png_writer.h"

namespace zrv::screenshot {

namespace {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr uint8_t kAttrModeControl = 0x10;
constexpr uint8_t kBlinkEnable = 0x08;

// Spreads the eight bits of a plane byte over eight pixel bytes, leftmost pixel (bit 7) first in
// memory, so that four table reads give eight colour numbers at once.
constexpr std::array<uint64_t, 256> SpreadTable() {
  std::array<uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    uint64_t v = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((b & (0x80u >> i)) != 0) v |= uint64_t{1} << (8 * i);
    }
    t[b] = v;
  }
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = SpreadTable();

void RenderPlanes(const vga::Frame& frame, IndexedImage& out) {
  constexpr int kBytesPerRow = 80;
  uint8_t* dst = out.pixels.data();
  for (int y = 0; y < out.height; ++y) {
    for (int bx = 0; bx < kBytesPerRow; ++bx) {
      const auto offset = static_cast<uint32_t>(y * kBytesPerRow + bx);
      uint64_t eight = 0;
      if (offset < machine::kPlaneBytes) {
        eight = kSpread[frame.planes[0][offset]] | (kSpread[frame.planes[1][offset]] << 1) |
                (kSpread[frame.planes[2][offset]] << 2) | (kSpread[frame.planes[3][offset]] << 3);
      }
      std::memcpy(dst, &eight, sizeof eight);
      dst += 8;
    }
  }
}

const uint8_t* TextFont(uint8_t char_height) {
  const uint8_t* font = bios::RomFont(char_height);
  return font != nullptr ? font : bios::RomFont(16);
}

void DrawCell(const vga::Frame& frame, TextBackground background, const uint8_t* font, int column,
              int row, uint8_t character, uint8_t attribute, IndexedImage& out) {
  const int height = frame.geometry.char_height;
  const bool blink = background == TextBackground::kBlinkBit;
  const auto fg = static_cast<uint8_t>(attribute & 0x0F);
  const auto bg = static_cast<uint8_t>((attribute >> 4) & (blink ? 0x07 : 0x0F));
  const uint8_t* glyph = font + static_cast<size_t>(character) * static_cast<size_t>(height);
  for (int line = 0; line < height; ++line) {
    const int y = row * height + line;
    if (y >= out.height) return;
    uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                   static_cast<size_t>(column) * 8;
    const uint8_t bits = glyph[line];
    for (int i = 0; i < 8; ++i) dst[i] = (bits & (0x80u >> i)) != 0 ? fg : bg;
  }
}

void RenderText(const vga::Frame& frame, TextBackground background, IndexedImage& out) {
  const uint8_t* font = TextFont(frame.geometry.char_height);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const size_t at = static_cast<size_t>(row * kTextColumns + column) * 2;
      DrawCell(frame, background, font, column, row, frame.text_memory[at],
               frame.text_memory[at + 1], out);
    }
  }
}

void DumpHandler(const machine::ScriptCommand& command) {
  const machine::Machine& m = machine::M();
  const std::string name(command.text, strnlen(command.text, sizeof command.text));
  const std::string out_dir(m.header.config.out_dir,
                            strnlen(m.header.config.out_dir, sizeof m.header.config.out_dir));
  char message[400];
  if (!IsDumpName(name)) {
    std::snprintf(message, sizeof message,
                  "zrv: script line %u: dump '%s': use a plain file name (letters, digits, - _ .)",
                  command.line, name.c_str());
    machine::EndSystem(kStatusDumpFailed, message);
  }
  const std::string base = (out_dir.empty() ? std::string(".") : out_dir) + "/" + name;
  const std::string why = DumpScreen(m, base + ".png", base + ".planes");
  if (!why.empty()) {
    std::snprintf(message, sizeof message, "zrv: script line %u: dump %s: %s", command.line,
                  name.c_str(), why.c_str());
    machine::EndSystem(kStatusDumpFailed, message);
  }
}

}  // namespace

TextBackground TextBackgroundOf(const machine::VgaState& vga) {
  return (vga.attr[kAttrModeControl] & kBlinkEnable) != 0 ? TextBackground::kBlinkBit
                                                          : TextBackground::kIntense;
}

void Render(const vga::Frame& frame, TextBackground background, IndexedImage& out) {
  out.width = frame.geometry.width_px;
  out.height = frame.geometry.height_px;
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  std::copy(std::begin(frame.colours), std::end(frame.colours), out.palette);
  // Every mode of this adapter is 640 pixels (80 bytes or 80 cells) wide.
  if (out.width != 640) return;
  if (frame.geometry.text) {
    RenderText(frame, background, out);
  } else {
    RenderPlanes(frame, out);
  }
}

void RenderTextCell(const vga::Frame& frame, TextBackground background, int column, int row,
                    uint8_t attribute, IndexedImage& out) {
  if (!frame.geometry.text || column < 0 || column >= kTextColumns || row < 0 || row >= kTextRows ||
      out.width != 640 ||
      out.pixels.size() != static_cast<size_t>(out.width) * static_cast<size_t>(out.height)) {
    return;
  }
  const size_t at = static_cast<size_t>(row * kTextColumns + column) * 2;
  DrawCell(frame, background, TextFont(frame.geometry.char_height), column, row,
           frame.text_memory[at], attribute, out);
}

std::string WritePng(const IndexedImage& image, const std::string& path) {
  std::array<png::Rgb8, 16> palette;
  for (size_t c = 0; c < palette.size(); ++c) {
    palette[c] = {image.palette[c].r, image.palette[c].g, image.palette[c].b};
  }
  return png::WriteIndexedPng(path, image.width, image.height, image.pixels, palette);
}

std::string WritePlanes(const vga::Frame& frame, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "cannot create " + path + ": " + std::strerror(errno);
  bool ok = std::fwrite(frame.planes, 1, sizeof frame.planes, f) == sizeof frame.planes;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

std::string DumpScreen(const machine::Machine& m, const std::string& png_path,
                       const std::string& planes_path) {
  // A frame is 300 KB: too big for the stack of a program deep in its poll point.
  const auto frame = std::make_unique<vga::Frame>();
  vga::Snapshot(m, *frame);
  IndexedImage image;
  Render(*frame, TextBackgroundOf(m.vga), image);
  std::string why = WritePng(image, png_path);
  if (why.empty() && !planes_path.empty()) why = WritePlanes(*frame, planes_path);
  return why;
}

bool IsDumpName(const std::string& name) {
  if (name.empty() || name.size() > 40 || name[0] == '.') return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

void Install() {
  machine::SetScriptHandler(machine::ScriptOp::kDump, &DumpHandler);
}

}  // namespace zrv::screenshot
