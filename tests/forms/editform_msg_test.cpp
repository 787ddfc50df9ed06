// The form message box: how texts break into lines, where the box lands and how it looks on the
// emulated screen, the row moved up near the bottom, and the screen under it kept and put back
// in display memory or in memory.
#include "forms/editform_msg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/editform_internal.h"
#include "forms/formcfg.h"
#include "tests/forms/control_screen.h"

namespace zrv::forms::test {
namespace {

constexpr int kBlack = 0;
constexpr int kText = 0;
constexpr int kBack = 7;
constexpr int kLight = 15;
constexpr int kDark = 8;

// Words of five letters and a blank each: "w01aa w02aa ...".
std::string Words(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    if (!out.empty()) out += ' ';
    out += 'w' + std::to_string(i / 10) + std::to_string(i % 10) + "aa";
  }
  return out;
}

TEST(MessageBoxLines, BreakAtBlanksAndCarriageReturns) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Twenty characters!!!", {"Twenty characters!!!"}},
      {"one\rtwo", {"one", "two"}},
      {"ends in a return\r", {"ends in a return"}},
      {"\rafter an empty line", {"", "after an empty line"}},
      // 58 characters reach into the tenth word: the line ends before its blank, which goes.
      {Words(12), {Words(9), "w10aa w11aa w12aa"}},
      // Exactly 58 characters fit one line.
      {std::string(58, 'a'), {std::string(58, 'a')}},
      {std::string(52, 'a') + " bbbbb", {std::string(52, 'a') + " bbbbb"}},
      // A word longer than a line is cut after 58 characters; nothing is lost.
      {std::string(70, 'x'), {std::string(58, 'x'), std::string(12, 'x')}},
      {std::string(59, 'x'), {std::string(58, 'x'), "x"}},
      // At most 10 lines.
      {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxLines(c.text), c.lines) << c.text;
}

class MessageBox : public ControlScreen {
 protected:
  void SetUp() override {
    ControlScreen::SetUp();
    editform_internal::ResetEditFormModule();
    // Stripes, so that anything not put back shows.
    for (int y = 0; y < 480; y += 4) Paint(0, y, 639, y + 3, 1 + (y / 4) % 6);
  }
  void TearDown() override {
    EXPECT_EQ(Mouse().hide_counter, 0) << "the cursor is shown again";
    ControlScreen::TearDown();
  }
  void Remove() {
    Text empty;
    int16_t row = 10;
    FormMessageBox(empty, row);
  }
};

// A 20-character text at row 10: one line, box 22 columns wide from column 29, the text at
// column 30 of row 11; the frames, the inner box and the shadow where they belong.
TEST_F(MessageBox, OneLineBoxLooks) {
  Text text = "Twenty characters!!!";
  int16_t row = 10;
  FormMessageBox(text, row);
  EXPECT_EQ(row, 10);
  EXPECT_TRUE(CellsShow(11, 30, text, kText, kBack));
  // x1 = 232, x2 = 400, y1 = 144, y2 = 188.
  EXPECT_EQ(Pixel(300, 144), kLight) << "raised outer frame: light top";
  EXPECT_EQ(Pixel(220, 166), kLight) << "light left";
  EXPECT_EQ(Pixel(400, 166), kDark) << "dark right";
  EXPECT_EQ(Pixel(300, 188), kDark) << "dark bottom";
  EXPECT_EQ(Pixel(300, 150), kDark) << "sunken inner frame: dark top";
  EXPECT_EQ(Pixel(223, 166), kDark);
  EXPECT_EQ(Pixel(397, 166), kLight);
  EXPECT_EQ(Pixel(300, 185), kLight);
  EXPECT_EQ(Pixel(224, 166), kText) << "the box in the text colour";
  EXPECT_EQ(Pixel(396, 166), kText);
  EXPECT_EQ(Pixel(221, 146), kBack);
  EXPECT_EQ(Pixel(225, 170), kBack);
  EXPECT_EQ(PixelsOf(kBlack, 232, 189, 404, 193).size(), 173u * 5u) << "shadow below";
  EXPECT_EQ(PixelsOf(kBlack, 401, 152, 405, 193).size(), 5u * 42u) << "shadow on the right";
  EXPECT_NE(Pixel(231, 191), kBlack) << "the shadow starts at the text's left edge";
  EXPECT_NE(Pixel(403, 151), kBlack);
}

// Where the box lands and how wide it is, by text and row; a box that would reach the last
// text row goes up, and the caller's row follows.
TEST_F(MessageBox, PlacementAndTheRowWrittenBack) {
  struct Case {
    std::string text;
    int16_t row;
    int16_t row_after;
    int first_column;  // of the first line's text
  };
  const Case cases[] = {
      {"Twenty characters!!!", 10, 10, 30},
      {"ab", 3, 3, 39},
      {"one\rtwo\rthree", 27, 20, 38},  // bottom 31 is past row 30: 27 - 3 - 4
      {"one\rtwo\rthree", 25, 25, 38},  // bottom 29 fits
      {"one\rtwo\rthree", 26, 19, 38},  // bottom 30 does not
      {Words(12), 5, 5, 14},            // the longest line is 53 characters wide
      {"Kept on the screen", -5, 1, 31},
      {"Kept on the screen", 60, 27, 31},  // moved up, then kept above the last row
  };
  for (const Case& c : cases) {
    for (int y = 0; y < 480; y += 4) Paint(0, y, 639, y + 3, 1 + (y / 4) % 6);
    Text text = c.text;
    int16_t row = c.row;
    FormMessageBox(text, row);
    EXPECT_EQ(row, c.row_after) << c.text << " at " << c.row;
    const std::vector<Text> lines = MessageBoxLines(c.text);
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_TRUE(CellsShow(row + 1 + static_cast<int>(k), c.first_column, lines[k], kText, kBack))
          << c.text << " line " << k + 1;
    }
    Remove();
  }
}

// Removing the box puts back exactly what was under it, whichever way the screen was kept; a
// removal with no box shown changes nothing.
TEST_F(MessageBox, RemovalPutsTheScreenBack) {
  for (const int16_t save_mode : {int16_t{0}, int16_t{1}}) {
    SharedState.FormConfig(CfgSaveMode) = save_mode;
    const std::vector<uint8_t> before = Snapshot(0, 0, 639, 479);
    Text text = Words(30);
    int16_t row = 8;
    FormMessageBox(text, row);
    EXPECT_NE(Snapshot(0, 0, 639, 479), before) << "mode " << save_mode;
    Remove();
    EXPECT_EQ(Snapshot(0, 0, 639, 479), before) << "mode " << save_mode;
    Remove();
    EXPECT_EQ(Snapshot(0, 0, 639, 479), before) << "mode " << save_mode;
  }
}

// A second box over the first keeps the screen with the first box on it: one removal takes
// only the second away.
TEST_F(MessageBox, SecondBoxOverTheFirst) {
  const std::vector<uint8_t> clean = Snapshot(0, 0, 639, 479);
  Text first = "The first message, a wide one of some length";
  int16_t row = 10;
  FormMessageBox(first, row);
  const std::vector<uint8_t> with_first = Snapshot(0, 0, 639, 479);
  Text second = "Second\rof two lines";
  row = 12;
  FormMessageBox(second, row);
  Remove();
  EXPECT_EQ(Snapshot(0, 0, 639, 479), with_first);
  Remove();
  EXPECT_EQ(Snapshot(0, 0, 639, 479), with_first) << "the first box's screen is gone";
  EXPECT_NE(with_first, clean);
}

TEST_F(MessageBox, LongTextIsCutTo350Characters) {
  Text text = Words(67);  // 401 characters
  ASSERT_EQ(text.size(), 401u);
  int16_t row = 3;
  FormMessageBox(text, row);
  EXPECT_EQ(text, Words(67).substr(0, 350));
  const std::vector<Text> lines = MessageBoxLines(text);
  EXPECT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back(), Words(67).substr(324, 26));
  EXPECT_TRUE(CellsShow(3 + 7, 40 - 55 / 2 + 1, lines.back(), kText, kBack));
}

// A memory save with too little memory sounds the bell and shows nothing; the removal after it
// has nothing to put back.
TEST_F(MessageBox, TooLittleMemoryRingsTheBell) {
  SharedState.FormConfig(CfgSaveMode) = 1;
  editform_internal::SetFreeArrayBytes(2000);
  const std::vector<uint8_t> before = Snapshot(0, 0, 639, 479);
  const uint32_t beeps = m().runtime.beeps;
  Text text = "Twenty characters!!!";
  int16_t row = 10;
  FormMessageBox(text, row);
  EXPECT_EQ(m().runtime.beeps, beeps + 1);
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
  Remove();
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);

  // Enough for this box: 4 x (25 x 55) + 4 bytes and the reserve.
  editform_internal::SetFreeArrayBytes(4 * 25 * 55 + 4 + 1000);
  FormMessageBox(text, row);
  EXPECT_EQ(m().runtime.beeps, beeps + 1);
  EXPECT_NE(Snapshot(0, 0, 639, 479), before);
  Remove();
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
}

}  // namespace
}  // namespace zrv::forms::test
