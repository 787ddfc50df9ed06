#include "platform/runtime/text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bios/bios.h"
#include "platform/machine/machine.h"
#include "platform/runtime/graphics.h"
#include "platform/runtime/sound.h"
#include "platform/vga/vga.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace zrv::rt {
namespace {

// The character and attribute of a text cell (1-based row and column).
char CellChar(int row, int column) {
  return static_cast<char>(machine::M().vga.text_memory[((row - 1) * 80 + column - 1) * 2]);
}
uint8_t CellAttribute(int row, int column) {
  return machine::M().vga.text_memory[((row - 1) * 80 + column - 1) * 2 + 1];
}
std::string RowText(int row, int first, int count) {
  std::string s;
  for (int c = first; c < first + count; ++c) s += CellChar(row, c);
  return s;
}

// Everything the statements write to stdout.
template <typename Body>
std::string Transcript(Body body) {
  ::testing::internal::CaptureStdout();
  body();
  return ::testing::internal::GetCapturedStdout();
}

class TextMode : public ::testing::Test {
 protected:
  // The terminal's line state belongs to the process: start every test on a fresh line.
  void SetUp() override { Fresh(); }
  static void Fresh() {
    Transcript([] { Cls(); });
  }

  test::TestMachine tm_;
};

TEST_F(TextMode, PrintWritesAtTheCursorAndMovesIt) {
  Transcript([] {
    Locate(3, 10);
    Print("Hello", LineEnd::kStay);
    EXPECT_EQ(CsrLin(), 3);
    EXPECT_EQ(Pos(), 15);
    Print("!");
  });
  EXPECT_EQ(RowText(3, 10, 6), "Hello!");
  EXPECT_EQ(CellAttribute(3, 10), 0x07);
  EXPECT_EQ(CsrLin(), 4);
  EXPECT_EQ(Pos(), 1);
  // The BIOS's cursor of page 0 follows (column, row from 0).
  EXPECT_EQ(machine::M().bda[0x50], 0);
  EXPECT_EQ(machine::M().bda[0x51], 3);
  Transcript([] {
    Color(14, 1);
    Print("c", LineEnd::kStay);
  });
  EXPECT_EQ(CellAttribute(4, 1), 0x1E);
  // A position off the screen leaves the cursor alone.
  Locate(26, 1);
  Locate(1, 81);
  Locate(0, 5);
  EXPECT_EQ(CsrLin(), 4);
  EXPECT_EQ(Pos(), 2);
}

TEST_F(TextMode, TextWrapsAtColumn80AndScrollsBelowTheLastRow) {
  struct Case {
    int row, column;
    const char* text;
    LineEnd end;
    int end_row, end_column;
  };
  const Case cases[] = {
      {1, 75, "ABCDEFGHIJ", LineEnd::kStay, 2, 5},
      {1, 75, "ABCDEF", LineEnd::kStay, 2, 1},
      // A line that fills the last column ends there: its line end adds no empty row.
      {1, 75, "ABCDEF", LineEnd::kNewLine, 2, 1},
      {1, 75, "ABCDE", LineEnd::kNewLine, 2, 1},
      {1, 1, "", LineEnd::kNewLine, 2, 1},
  };
  for (const Case& c : cases) {
    Transcript([&] {
      Cls();
      Locate(static_cast<int16_t>(c.row), static_cast<int16_t>(c.column));
      Print(c.text, c.end);
    });
    EXPECT_EQ(CsrLin(), c.end_row) << c.text;
    EXPECT_EQ(Pos(), c.end_column) << c.text;
  }
  Transcript([] {
    Cls();
    Locate(1, 75);
    Print("ABCDEFGHIJ");
  });
  EXPECT_EQ(RowText(1, 75, 6), "ABCDEF");
  EXPECT_EQ(RowText(2, 1, 5), "GHIJ ");

  Transcript([] {
    Cls();
    Locate(25, 1);
    Print("bottom");
  });
  EXPECT_EQ(RowText(24, 1, 6), "bottom");
  EXPECT_EQ(RowText(25, 1, 6), "      ");
  EXPECT_EQ(CsrLin(), 25);
  EXPECT_EQ(Pos(), 1);
}

TEST_F(TextMode, OutputReachesTheTerminal) {
  // The launcher's message, the start-up refusal, a request without a line end.
  EXPECT_EQ(Transcript([] {
              Print("");
              Print("***  Mouse not present  ***");
              Print("");
            }),
            "\n***  Mouse not present  ***\n\n");
  Fresh();
  EXPECT_EQ(Transcript([] {
              Cls();
              Locate(13, 12);
              Print("*** Monitor is not capable of 16 color VGA graphics ***");
            }),
            "           *** Monitor is not capable of 16 color VGA graphics ***\n");
  Fresh();
  EXPECT_EQ(Transcript([] {
              Cls();
              Print("Load the driver first.");
              Print("Press any key to end.", LineEnd::kStay);
            }),
            "Load the driver first.\nPress any key to end.");
  Fresh();
  // A cursor moved back on the same row starts a new line; code page 437 becomes UTF-8.
  EXPECT_EQ(Transcript([] {
              Cls();
              Locate(5, 10);
              Print("abc", LineEnd::kStay);
              Locate(5, 3);
              Print("\xC4\xF8", LineEnd::kStay);
              Cls();
            }),
            "         abc\n  \u2500\u00B0\n");
  // Graphics modes keep their text on the screen.
  EXPECT_EQ(Transcript([] {
              Screen(12);
              Print("not echoed");
            }),
            "");
}

TEST_F(TextMode, ClsClearsInTheColourAndHomesTheCursor) {
  Transcript([] {
    Print("x");
    Color(7, 4);
    Locate(10, 10);
    Cls();
  });
  EXPECT_EQ(CellChar(1, 1), ' ');
  EXPECT_EQ(CellAttribute(25, 80), 0x47);
  EXPECT_EQ(CsrLin(), 1);
  EXPECT_EQ(Pos(), 1);
}

class GraphicsText : public ::testing::Test {
 protected:
  // The cell of `code` at a text position, drawn `fg` on `bg` with the font of `height` lines.
  static void ExpectCell(int row, int column, uint8_t code, int height, int fg, int bg) {
    const uint8_t* glyph = bios::RomFont(static_cast<uint8_t>(height)) + code * height;
    for (int line = 0; line < height; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        const int x = (column - 1) * 8 + bit;
        const int y = (row - 1) * height + line;
        const bool on = (glyph[line] & (0x80 >> bit)) != 0;
        ASSERT_EQ(vga::PixelColour(x, y), on ? fg : bg) << x << "," << y;
      }
    }
  }

  test::TestMachine tm_;
};

TEST_F(GraphicsText, PrintDrawsRomFontCells) {
  Screen(12);
  Locate(2, 3);
  Print("A#");
  ExpectCell(2, 3, 'A', 16, 15, 0);
  ExpectCell(2, 4, '#', 16, 15, 0);
  Color(4, 1);
  Locate(30, 80);
  Print("z", LineEnd::kStay);
  // The last cell of the last row wraps and scrolls the screen up by one text row.
  ExpectCell(29, 80, 'z', 16, 4, 1);
  ExpectCell(1, 3, 'A', 16, 15, 0);
  EXPECT_EQ(CsrLin(), 30);

  Screen(9);
  EXPECT_EQ(ForegroundColour(), 15);
  Locate(25, 1);
  Print("Q", LineEnd::kStay);
  ExpectCell(25, 1, 'Q', 14, 15, 0);
}

TEST_F(GraphicsText, ClsOfTheViewportKeepsTheRestAndTheCursor) {
  Screen(12);
  FillPixels(0, 0, 639, 479, 9);
  View(11, 76, 629, 441);
  Locate(5, 6);
  Cls();
  EXPECT_EQ(vga::PixelColour(11, 76), 0);
  EXPECT_EQ(vga::PixelColour(629, 441), 0);
  EXPECT_EQ(vga::PixelColour(10, 76), 9);
  EXPECT_EQ(vga::PixelColour(630, 441), 9);
  EXPECT_EQ(CsrLin(), 5);
  Cls(ClsKind::kScreen);
  EXPECT_EQ(vga::PixelColour(0, 0), 0);
  EXPECT_EQ(vga::PixelColour(639, 479), 0);
  EXPECT_EQ(CsrLin(), 1);
}

TEST(Beep, CountsAndLogsInHeadlessRuns) {
  const test::TempDir temp("beep");
  const std::string out = temp.path().string();
  std::ofstream(out + "/beep.log") << "left from an earlier run\n";
  std::string expected;
  {
    machine::Config config = machine::DefaultConfig();
    config.headless = 1;
    std::strncpy(config.out_dir, out.c_str(), sizeof config.out_dir - 1);
    test::TestMachine tm(config, "ZRV32");
    Beep();
    expected = "ZRV32 " + std::to_string(tm.m().clock.virtual_ns / 1000000) + "\n";
    tm.Restart("ZRV34");
    machine::AdvanceTime(2'000'000'000);
    Beep();
    expected += "ZRV34 " + std::to_string(tm.m().clock.virtual_ns / 1000000) + "\n";
    EXPECT_EQ(tm.m().runtime.beeps, 2u);
  }
  std::ifstream log(out + "/beep.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str(), expected);

  // An interactive run only counts; the console sounds the tone.
  test::TestMachine tm;
  ::testing::internal::CaptureStderr();
  Beep();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(tm.m().runtime.beeps, 1u);
}

}  // namespace
}  // namespace zrv::rt
