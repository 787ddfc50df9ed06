// The list box driven as its callers drive it: the text cursor placed, an opening call, then one
// call per pass of the caller's loop, with host keys and mouse events reaching the emulated
// keyboard and mouse driver at the poll points. Rows are checked cell by cell against the BIOS
// font, frames and bars pixel by pixel, saved backgrounds byte for byte.
#include "forms/listbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/scrollb.h"
#include "platform/machine/hw.h"
#include "platform/runtime/text.h"
#include "tests/forms/control_screen.h"

namespace zrv::forms::test {
namespace {

constexpr int16_t kListColour = 0x0701;      // colour 1 on 7
constexpr int16_t kSelectedColour = 0x040E;  // colour 14 on 4
constexpr int kGround = 12;
constexpr int kBlack = 0;
constexpr int kCell = 16;

std::vector<std::string> NumberedItems(int count, int bound = 0) {
  std::vector<std::string> items(static_cast<size_t>(std::max(count, bound) + 1));
  for (int i = 1; i <= count; ++i) {
    char text[16];
    std::snprintf(text, sizeof(text), "Item %02d", i);
    items[static_cast<size_t>(i)] = text;
  }
  return items;
}

class ListBoxControl : public ControlScreen {
 protected:
  void SetUp() override {
    ControlScreen::SetUp();
    listbox_internal::ResetListBoxState();
    SharedState.FormConfig(CfgListColor) = kListColour;
    SharedState.FormConfig(CfgListSelColor) = kSelectedColour;
    Paint(0, 0, 639, 479, kGround);
  }

  // Places the cursor and opens the list.
  void Open(int row, int column, std::vector<std::string> items, int16_t selected, int16_t rows,
            int16_t mode = kListOpen, std::vector<int16_t> hot = {0}) {
    items_ = std::move(items);
    hot_ = std::move(hot);
    selected_ = selected;
    rows_ = rows;
    mode_ = mode;
    column_ = column;
    rt::Locate(static_cast<int16_t>(row), static_cast<int16_t>(column));
    Call();
  }
  // One pass of the caller's loop (after an opening the list asks for mode 3 itself).
  void Call() {
    ListBox(items_, selected_, width_, rows_, key_, hot_, mode_);
    EXPECT_EQ(Mouse().hide_counter, 0) << "the cursor is shown again after every drawing";
  }
  void Calls(int n) {
    for (int i = 0; i < n; ++i) Call();
  }

  int BoxLeft() const { return (column_ - 2) * 8; }
  int BoxRight() const { return (column_ - 1 + width_) * 8 - 1; }

  // The row shows " item" padded to the width in the colour word, every pixel of its cells but
  // the frame's (top and bottom lines, the box's first and last columns).
  bool RowShows(int row, const std::string& item, int16_t colour) const {
    std::string text = " " + item;
    text.resize(static_cast<size_t>(width_ + 1), ' ');
    const hw::FarPtr font = hw::GetVector(0x43);
    const int fg = colour & 0xFF;
    const int bg = (colour >> 8) & 0xFF;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto code = static_cast<uint8_t>(text[i]);
      for (int line = 1; line < kCell - 1; ++line) {
        const uint8_t bits =
            hw::Peek(font.segment, static_cast<uint16_t>(font.offset + code * kCell + line));
        for (int b = 0; b < 8; ++b) {
          const int x = BoxLeft() + static_cast<int>(i) * 8 + b;
          if (x == BoxLeft() || x == BoxRight()) continue;
          const int want = (bits & (0x80 >> b)) != 0 ? fg : bg;
          if (Pixel(x, (row - 1) * kCell + line) != want) return false;
        }
      }
    }
    return true;
  }
  bool RowShowsItem(int row, int item, bool selected) const {
    return RowShows(row, items_[static_cast<size_t>(item)],
                    selected ? kSelectedColour : kListColour);
  }
  // The visible window: rows from `row` show items first.. in order, the selected one marked.
  void ExpectWindow(int row, int first, int count, int selected) const {
    for (int i = 0; i < count; ++i) {
      const int item = first + i;
      EXPECT_TRUE(RowShowsItem(row + i, item, item == selected))
          << "row " << row + i << " item " << item;
    }
  }

  // The dotted frame's left edge on the row (the leading blank cell has no glyph pixels): all its
  // dots in the colour.
  bool Framed(int row, int colour) const {
    const int top = (row - 1) * kCell;
    for (int y = top + 1; y <= top + kCell - 2; ++y) {
      const bool dot = (y - top - 1) % 2 == 1;
      if (dot && Pixel(BoxLeft(), y) != colour) return false;
    }
    return true;
  }

  void Click(int x, int y) {
    MoveMouse(x, y);
    LeftButton(true);
  }
  // A point inside the item cells of a text row.
  std::pair<int, int> RowPoint(int row) const { return {BoxLeft() + 30, (row - 1) * kCell + 8}; }

  std::vector<std::string> items_;
  std::vector<int16_t> hot_;
  int16_t selected_ = 0;
  int16_t width_ = 12;
  int16_t rows_ = 15;
  int16_t mode_ = kListOpen;
  int column_ = 10;
  std::string key_;
};

TEST_F(ListBoxControl, BoxSizePlacementAndBar) {
  struct Case {
    int items;
    int16_t rows;
    int cursor_row;
    int16_t text_rows;
    int first_row;  // first item row of the box
    int shown;      // item rows
    bool bar;
  };
  const Case cases[] = {
      {40, 15, 5, 30, 5, 15, true},    // 15 * 16 - 1 = 239 pixels > 48
      {10, 15, 5, 30, 5, 10, false},   // shorter list: no bar
      {10, 3, 5, 30, 5, 3, false},     // 3 rows are never high enough for a bar
      {10, 4, 5, 30, 5, 4, true},      //
      {40, 15, 25, 30, 11, 15, true},  // opens upwards, its last row on the cursor row
      {40, 15, 5, 10, 2, 5, true},  // fits neither way: from row 2, as many rows as the cursor row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.items << " items, " << c.rows << " rows at row " << c.cursor_row);
    Paint(0, 0, 639, 479, kGround);
    listbox_internal::ResetListBoxState();
    SharedState.FormConfig(CfgTextRows) = c.text_rows;
    Open(c.cursor_row, 10, NumberedItems(c.items), 1, c.rows);
    EXPECT_EQ(mode_, kListPoll);
    const int top = (c.first_row - 1) * kCell;
    const int bottom = top + c.shown * kCell - 1;
    EXPECT_EQ(Pixel(BoxLeft() - 1, top - 1), kBlack);
    EXPECT_EQ(Pixel(BoxLeft() - 1, bottom + 1), kBlack);
    EXPECT_EQ(Pixel(BoxLeft() - 2, top), kGround);
    EXPECT_EQ(Pixel(BoxLeft(), top - 2), kGround);
    EXPECT_EQ(Pixel(BoxLeft() + 4, bottom + 2), kGround);
    ExpectWindow(c.first_row, 1, c.shown, 1);
    EXPECT_TRUE(Framed(c.first_row, 14));
    // The bar: 19 pixels right of the box, outlined from the frame's top to its bottom.
    const int bar_right = BoxRight() + 19;
    if (c.bar) {
      EXPECT_EQ(Pixel(bar_right, top + 40), kBlack);
      EXPECT_EQ(Pixel(bar_right + 1, top + 40), kGround);
      EXPECT_EQ(Pixel(BoxRight() + 9, top + 3), kBlack);     // up arrow point
      EXPECT_EQ(Pixel(BoxRight() + 9, bottom - 4), kBlack);  // down arrow point
      EXPECT_EQ(Pixel(BoxRight() + 10, top + 15), kBlack);   // thumb at the start of its travel
      EXPECT_EQ(Pixel(BoxRight() + 10, top + 16), 15);
    } else {
      EXPECT_EQ(Pixel(BoxRight() + 1, top + 8), kBlack);  // just the frame
      EXPECT_EQ(Pixel(BoxRight() + 2, top + 8), kGround);
    }
  }
}

TEST_F(ListBoxControl, KeysMoveTheSelectionAndScrollTheWindow) {
  struct Case {
    const char* name;
    int16_t selected;  // at the opening
    std::vector<std::string> keys;
    int16_t result;
    int first_visible;
  };
  const std::vector<Case> cases = {
      {"down", 1, {"Down"}, 2, 1},
      {"down on the last row scrolls by one", 15, {"Down"}, 16, 2},
      {"up on the first row scrolls by one",
       16,
       {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"},
       1,
       1},
      {"up stops at item 1", 1, {"Up"}, 1, 1},
      {"pgdn from 1", 1, {"PgDn"}, 15, 1},
      {"pgdn twice", 1, {"PgDn", "PgDn"}, 29, 15},
      {"pgup back onto the first row", 1, {"PgDn", "PgDn", "PgUp"}, 15, 15},
      {"pgup below 1", 3, {"PgUp"}, 1, 1},
      {"end is the last non-empty item", 1, {"End"}, 40, 26},
      {"home", 30, {"Home"}, 1, 1},
      {"opened on an item further down", 30, {}, 30, 16},
      {"down past the end", 40, {"Down"}, 40, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listbox_internal::ResetListBoxState();
    Open(5, 10, NumberedItems(40, 50), c.selected, 15);
    for (const std::string& k : c.keys) {
      TypeKey(k);
      Call();
    }
    EXPECT_EQ(selected_, c.result);
    EXPECT_EQ(mode_, kListPoll);
    ExpectWindow(5, c.first_visible, 15, c.result);
    EXPECT_TRUE(Framed(5 + c.result - c.first_visible, 14));
  }
}

TEST_F(ListBoxControl, EnterAndEscFinishAndReachTheCaller) {
  struct Case {
    std::string key;
    std::string text;
  };
  const Case cases[] = {{"Enter", "\r"}, {"Esc", "\x1b"}, {"Space", " "}};
  for (const Case& c : cases) {
    Open(5, 10, NumberedItems(10), 4, 7);
    TypeKey(c.key);
    Call();
    EXPECT_EQ(key_, c.text);
    EXPECT_EQ(mode_, c.key == "Space" ? kListPoll : kListFinished);
    EXPECT_EQ(selected_, 4);
  }
}

TEST_F(ListBoxControl, TypeAheadFindsTheNextItemByItsFirstLetterAndWraps) {
  const std::vector<std::string> items = {"", "Alpha", "Bravo", "Beta", "", "charlie"};
  struct Step {
    std::string key;
    std::string with;
    int16_t selected;
  };
  const std::vector<Step> steps = {
      {"B", "Shift", 2}, {"B", "Shift", 3}, {"B", "Shift", 2}, {"b", "", 3},
      {"C", "", 5},      {"c", "", 5},      {"Z", "", 5},      {"a", "", 1},
  };
  Open(5, 10, items, 1, 7);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.with + "+" + s.key);
    TypeKey(s.key, s.with);
    Call();
    EXPECT_EQ(selected_, s.selected);
    EXPECT_TRUE(
        RowShows(5 + s.selected - 1, items[static_cast<size_t>(s.selected)], kSelectedColour));
  }
  // With nothing selected the search starts after item 1, which is compared last.
  listbox_internal::ResetListBoxState();
  Open(5, 10, items, 0, 7);
  TypeKey("a");
  Call();
  EXPECT_EQ(selected_, 1);
  Open(5, 10, items, 0, 7);
  TypeKey("b");
  Call();
  EXPECT_EQ(selected_, 2);
}

TEST_F(ListBoxControl, NoSelectionFramesTheFirstRowInTheSelectionBackground) {
  Open(5, 10, NumberedItems(10), 0, 7);
  EXPECT_EQ(selected_, 0);
  ExpectWindow(5, 1, 7, 0);
  EXPECT_TRUE(Framed(5, 4));
  TypeKey("Down");
  Call();
  EXPECT_EQ(selected_, 1);
  EXPECT_TRUE(RowShowsItem(5, 1, true));
  EXPECT_TRUE(Framed(5, 14));
}

TEST_F(ListBoxControl, ClicksSelectAndTwoReleasesWithinSixTicksAreADoubleClick) {
  struct Case {
    int ticks_apart;
    bool double_click;
  };
  const Case cases[] = {{5, true}, {6, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks_apart);
    Open(5, 10, NumberedItems(40), 1, 15);
    const auto [x, y] = RowPoint(7);
    // First click: pressed across two passes, released at the start of a tick.
    Click(x, y);
    Calls(2);
    EXPECT_EQ(selected_, 3);
    const int32_t t = AlignToTick();
    LeftButton(false);
    Call();
    EXPECT_EQ(mode_, kListPoll);
    EXPECT_EQ(key_, "");
    Click(x, y);
    Calls(2);
    RunUntilTick(t + c.ticks_apart);
    LeftButton(false);
    Call();
    EXPECT_EQ(selected_, 3);
    EXPECT_EQ(key_, c.double_click ? "\r" : "");
    EXPECT_EQ(mode_, c.double_click ? kListFinished : kListPoll);
    // Keep the next case's first click from pairing with this one.
    RunUntilTick(BiosTickCount() + 10);
  }
}

TEST_F(ListBoxControl, ClickPicksTheItemUnderThePointerInAScrolledWindow) {
  Open(5, 10, NumberedItems(40), 20, 15);  // items 6 to 20 shown
  const auto [x, y] = RowPoint(5 + 2);
  Click(x, y);
  Calls(2);
  EXPECT_EQ(selected_, 8);
  ExpectWindow(5, 6, 15, 8);
  LeftButton(false);
  Call();
  // The box's outermost pixel columns count as outside.
  Click(BoxLeft(), y + 16);
  Calls(2);
  EXPECT_EQ(selected_, 8);
  EXPECT_EQ(mode_, kListPoll);
  LeftButton(false);
  Call();
}

TEST_F(ListBoxControl, RightButtonEndsTheListWithEsc) {
  Open(5, 10, NumberedItems(10), 2, 7);
  MoveMouse(500, 400);
  RightButton(true);
  Call();
  EXPECT_EQ(key_, "\x1b");
  EXPECT_EQ(mode_, kListFinished);
  EXPECT_EQ(selected_, 2);
}

TEST_F(ListBoxControl, HoldingTheBarArrowMovesTheSelectionWithIt) {
  Open(5, 10, NumberedItems(40), 1, 15);
  Call();
  const int top = 4 * kCell;
  const int down_arrow_x = BoxRight() + 10;
  const int down_arrow_y = top + 15 * kCell - 6;
  Click(down_arrow_x, down_arrow_y);
  Call();  // the press is counted; the button state read next shows it held
  EXPECT_EQ(selected_, 1);
  for (int16_t expected = 2; expected <= 18; ++expected) {
    Call();
    EXPECT_EQ(selected_, expected);
    EXPECT_EQ(Mouse().min_y, down_arrow_y);  // pinned on the arrow
    EXPECT_EQ(Mouse().max_y, down_arrow_y);
  }
  LeftButton(false);
  Call();
  EXPECT_EQ(Mouse().max_y, 479);
  EXPECT_EQ(selected_, 18);
  ExpectWindow(5, 4, 15, 18);
  // The thumb followed: it now sits below the start of its travel.
  const int thumb_x = BoxRight() + 10;
  EXPECT_EQ(Pixel(thumb_x, top + 15), 7);  // track where the thumb started
}

TEST_F(ListBoxControl, BackgroundIsKeptAndPutBackOnClose) {
  // A background with something in every plane, so that any byte put back wrongly shows.
  for (int y = 40; y < 340; ++y) {
    for (int x = 40; x < 260; x += 3) Paint(x, y, x + 2, y, (x * 7 + y * 3) % 16);
  }
  struct Case {
    int16_t open_mode;
    bool restores;
  };
  const Case cases[] = {
      {kListOpenSaveVideo, true}, {kListOpenSaveMemory, true}, {kListOpen, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open_mode);
    const auto before = Snapshot(40, 40, 259, 339);
    std::vector<std::vector<uint8_t>> planes_before;
    for (const auto& plane : m().vga.planes) planes_before.emplace_back(plane, plane + 38400);
    Open(5, 10, NumberedItems(40), 3, 15, c.open_mode);
    EXPECT_EQ(mode_, kListPoll);
    if (c.open_mode == kListOpenSaveVideo) {
      // The rows lie packed at segment AA00h (offset A000h of each plane): width + 6 = 18
      // bytes each, from byte column 8 (x 56) and pixel row 63, one above the box.
      constexpr size_t kSaveOffset = 0xA000;
      for (size_t p = 0; p < 4; ++p) {
        for (size_t r = 0; r < 242; ++r) {
          const uint8_t* saved = m().vga.planes[p] + kSaveOffset + r * 18;
          ASSERT_EQ(0, std::memcmp(saved, planes_before[p].data() + (63 + r) * 80 + 7, 18))
              << "plane " << p << " row " << r;
        }
      }
    }
    TypeKey("Down");
    Call();
    EXPECT_NE(Snapshot(40, 40, 259, 339), before);
    mode_ = kListClose;
    Call();
    if (c.restores) {
      EXPECT_EQ(Snapshot(40, 40, 259, 339), before);
      // A second close puts it back again.
      Paint(100, 100, 120, 120, 9);
      Call();
      EXPECT_EQ(Snapshot(40, 40, 259, 339), before);
    } else {
      EXPECT_NE(Snapshot(40, 40, 259, 339), before);  // nothing saved: the close only polls
      EXPECT_EQ(selected_, 4);
      // Put the background back by hand for the next case.
      for (size_t p = 0; p < 4; ++p) {
        std::memcpy(m().vga.planes[p], planes_before[p].data(), planes_before[p].size());
      }
    }
  }
}

TEST_F(ListBoxControl, HotKeysFinishTheList) {
  const std::vector<int16_t> hot = {0, 'A', 'C'};
  struct Case {
    const char* name;
    std::string key;
    std::string with;
    int16_t selected;
    int16_t mode;
    std::string key_after;
  };
  const std::vector<Case> cases = {
      {"tab", "Tab", "", 3, kListFinished, "\t"},
      {"shift-tab", "Tab", "Shift", 3, kListFinished, std::string("\0\x0F", 2)},
      {"alt+c", "C", "Alt", 3, kListFinished, "C"},
      {"alt+x matches nothing", "X", "Alt", 3, kListPoll, std::string("\0\x2D", 2)},
      {"alt+a with nothing selected", "A", "Alt", 0, kListFinished, "A"},
      {"tab with nothing selected", "Tab", "", 0, kListFinished, "\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(5, 10, NumberedItems(10), c.selected, 15, kListOpen, hot);
    // With hot keys the box keeps the requested height.
    EXPECT_EQ(Pixel(BoxLeft() - 1, 4 * kCell + 15 * kCell), kBlack);
    TypeKey(c.key, c.with);
    Call();
    EXPECT_EQ(mode_, c.mode);
    EXPECT_EQ(key_, c.key_after);
    if (c.mode == kListFinished) {
      // The frame has gone into the row's background.
      const int row = 5 + std::max<int>(c.selected, 1) - 1;
      EXPECT_TRUE(Framed(row, c.selected == 0 ? 7 : 4));
    } else {
      EXPECT_TRUE(Framed(5 + c.selected - 1, 14));
    }
  }
  // A press outside the list finishes it.
  Open(5, 10, NumberedItems(10), 2, 15, kListOpen, hot);
  Click(500, 400);
  Calls(2);
  EXPECT_EQ(mode_, kListFinished);
}

TEST_F(ListBoxControl, WithoutHotKeysTabAltAndOutsidePressesAreIgnored) {
  struct Case {
    std::string key;
    std::string with;
  };
  const Case cases[] = {{"Tab", ""}, {"Tab", "Shift"}, {"A", "Alt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with + "+" + c.key);
    Open(5, 10, NumberedItems(10), 3, 15);
    TypeKey(c.key, c.with);
    Call();
    EXPECT_EQ(mode_, kListPoll);
    EXPECT_EQ(selected_, 3);
    EXPECT_TRUE(Framed(7, 14));
  }
  Click(500, 400);
  Calls(3);
  EXPECT_EQ(mode_, kListPoll);
  LeftButton(false);
  Call();
}

TEST_F(ListBoxControl, ModalModePollsUntilTheUserFinishes) {
  TypeKey("Down");
  TypeKey("Down");
  TypeKey("Enter");
  Open(5, 10, NumberedItems(10), 1, 7, kListModal);
  EXPECT_EQ(mode_, kListFinished);
  EXPECT_EQ(selected_, 3);
  EXPECT_EQ(key_, "\r");
  ExpectWindow(5, 1, 7, 3);
  // With nothing selected a poll leaves at once, mode unchanged.
  Open(5, 10, NumberedItems(10), 0, 7, kListModal);
  EXPECT_EQ(mode_, kListModal);
}

TEST_F(ListBoxControl, ItemsChangedRedrawsTheSelectedRow) {
  Open(5, 10, NumberedItems(10), 3, 7);
  items_[3] = "Changed";
  items_.resize(6);
  mode_ = kListItemsChanged;
  Call();
  EXPECT_EQ(mode_, kListPoll);
  EXPECT_TRUE(RowShows(7, "Changed", kSelectedColour));
  EXPECT_TRUE(RowShowsItem(6, 2, false));
  TypeKey("End");
  Call();
  EXPECT_EQ(selected_, 5);  // the new last element
}

TEST_F(ListBoxControl, DrawOnlyOpeningAndRedraw) {
  key_ = "unchanged";
  Open(5, 10, NumberedItems(10), 2, 7, kListOpenDrawOnly);
  EXPECT_EQ(mode_, kListOpenDrawOnly);
  EXPECT_EQ(key_, "unchanged");  // no poll
  ExpectWindow(5, 1, 7, 0);
  mode_ = kListPoll;
  Call();
  EXPECT_TRUE(RowShowsItem(6, 2, true));
  // A redraw paints box and rows again where the cursor still is.
  Paint(0, 0, 639, 479, kGround);
  mode_ = kListRedraw;
  Call();
  EXPECT_EQ(mode_, kListPoll);
  ExpectWindow(5, 1, 7, 2);
}

TEST_F(ListBoxControl, EmptyListOpensFlatAndDropsTheSelection) {
  Open(5, 10, std::vector<std::string>(6), 3, 7);
  EXPECT_EQ(selected_, 0);
  Call();
  EXPECT_EQ(selected_, 0);
  EXPECT_EQ(Pixel(BoxLeft(), 4 * kCell - 1), kBlack);  // frame top and bottom on adjacent rows
  EXPECT_EQ(Pixel(BoxLeft(), 4 * kCell), kBlack);
  EXPECT_EQ(Pixel(BoxLeft() + 3, 4 * kCell + 5), kGround);
}

TEST_F(ListBoxControl, FocusFrameLeavesItsCornersAlone) {
  DrawFocusFrame(100, 100, 20, 10, 5);
  EXPECT_EQ(Pixel(100, 100), kGround);
  EXPECT_EQ(Pixel(120, 100), kGround);
  EXPECT_EQ(Pixel(100, 110), kGround);
  EXPECT_EQ(Pixel(120, 110), kGround);
  // Alternate pixels along each side, complementary to nothing: exactly the style's dots.
  EXPECT_EQ(PixelsOf(5, 101, 100, 119, 100).size(), 9u);
  EXPECT_EQ(PixelsOf(5, 101, 110, 119, 110).size(), 9u);
  EXPECT_EQ(PixelsOf(5, 100, 101, 100, 109).size(), 4u);
  EXPECT_EQ(PixelsOf(5, 120, 101, 120, 109).size(), 4u);
  EXPECT_EQ(PixelsOf(5, 101, 101, 119, 109).size(), 0u);
  EXPECT_EQ(Mouse().hide_counter, 0);
}

}  // namespace
}  // namespace zrv::forms::test
