// The screen-text reader on pictures drawn here with the ROM font, at aligned and unaligned
// positions, with the cases that can fool it.
#include "host/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/bios.h"

namespace zrv::host {
namespace {

screenshot::IndexedImage Blank(uint8_t colour, int width = 640, int height = 480) {
  screenshot::IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
  return image;
}

void Draw(screenshot::IndexedImage& image, int x, int y, const std::string& text, uint8_t fg,
          uint8_t bg) {
  const uint8_t* font = bios::RomFont(16);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = font + static_cast<uint8_t>(text[i]) * 16;
    for (int line = 0; line < 16; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        const int px = x + static_cast<int>(i) * 8 + bit, py = y + line;
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        image.pixels[static_cast<size_t>(py * image.width + px)] =
            (glyph[line] & (0x80 >> bit)) != 0 ? fg : bg;
      }
    }
  }
}

std::string AllPrintable() {
  std::string s;
  for (char c = '!'; c <= '~'; ++c) s += c;
  return s;
}

TEST(ScreenText, ReadsTextAndColoursAtAnyPixelPosition) {
  struct Case {
    int x, y;
    std::string text;
    uint8_t fg, bg;
  };
  const Case cases[] = {
      {0, 0, "Select a button.", 15, 0},
      {101, 300, "Zarvelin 1.0", 14, 4},
      {3, 17, AllPrintable().substr(0, 70), 0, 7},
      {517, 463, "Exit", 1, 15},
      // The codes the system's screens draw besides ASCII: diamond, triangle, arrow, line,
      // degree sign.
      {40, 100, std::string(" \x04 Select\x10\x19\xC4\xF8"), 11, 1},
  };
  for (const Case& c : cases) {
    screenshot::IndexedImage image = Blank(2);
    Draw(image, c.x, c.y, c.text, c.fg, c.bg);
    const TextRead r = ReadTextAt(image, c.x, c.y, static_cast<int>(c.text.size()));
    EXPECT_EQ(r.text, c.text);
    EXPECT_TRUE(r.complete) << c.text;
    EXPECT_TRUE(r.uniform) << c.text;
    EXPECT_EQ(r.fg, c.fg) << c.text;
    EXPECT_EQ(r.bg, c.bg) << c.text;
  }
}

TEST(ScreenText, BlankCellsReadAsSpacesAndTakeNoForeground) {
  screenshot::IndexedImage image = Blank(6);
  Draw(image, 8, 8, "  A  ", 12, 6);
  const TextRead r = ReadTextAt(image, 8, 8, 5);
  EXPECT_EQ(r.text, "  A  ");
  EXPECT_EQ(r.cells[0].fg, 6);  // one colour: foreground unknown, given as the background
  EXPECT_EQ(r.fg, 12);
  EXPECT_EQ(r.bg, 6);
  EXPECT_TRUE(r.uniform);

  // A run without any ink has the background as its foreground too.
  const TextRead empty = ReadTextAt(image, 200, 200, 3);
  EXPECT_EQ(empty.text, "   ");
  EXPECT_EQ(empty.fg, 6);
}

TEST(ScreenText, MixedColoursAndCellsThatAreNoGlyph) {
  screenshot::IndexedImage image = Blank(0);
  Draw(image, 0, 0, "AB", 14, 1);
  Draw(image, 16, 0, "C", 13, 1);
  TextRead r = ReadTextAt(image, 0, 0, 3);
  EXPECT_EQ(r.text, "ABC");
  EXPECT_TRUE(r.complete);
  EXPECT_FALSE(r.uniform);
  EXPECT_EQ(r.cells[2].fg, 13);

  // Read one pixel off: the cells no longer hold glyphs.
  r = ReadTextAt(image, 1, 0, 2);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.text.find('?') != std::string::npos, true);

  // Three colours in a cell.
  image.pixels[3 * 640 + 3] = 9;
  r = ReadTextAt(image, 0, 0, 1);
  EXPECT_EQ(r.text, "?");
  EXPECT_FALSE(r.cells[0].known);

  // Cells reaching outside the picture match nothing and read nothing outside it.
  for (const auto& [x, y] :
       {std::pair{636, 0}, std::pair{-4, 0}, std::pair{0, 470}, std::pair{0, -1}}) {
    r = ReadTextAt(image, x, y, 1);
    EXPECT_FALSE(r.complete) << x << "," << y;
  }
  EXPECT_EQ(ReadTextAt(Blank(0, 4, 4), 0, 0, 2).text, "??");
}

}  // namespace
}  // namespace zrv::host
