// The list box of the form library: a list of text items in a box that opens at the text cursor,
// one of them picked with the keyboard or the mouse, scrolled with a vertical scroll bar when the
// list is longer than the box.
//
// It is polled like the other controls: the caller opens it with one call and then calls it once
// per pass of its own loop; each call reads the keyboard and the mouse once, updates the
// selection and the screen and returns. A modal mode polls inside the call instead. The state
// lives in this module between calls, so one list box can be open at a time; its bar uses the
// vertical scroll bar's handler, so no other vertical bar may be polled while a list is open.
//
// Geometry (h = the cell height of FormConfig, cells 8 pixels wide): the box is width + 1 cells
// wide and starts one cell left of the cursor column; each item row shows a blank and the item
// cut or padded to `width` characters. A black frame runs one pixel outside the box; the bar, when
// there is one, is 19 pixels wide on its right. The box opens upwards when it would pass the last
// text row. Items use FormConfig's list colour word (the box is filled with its background), the
// selection the selected-item colour word and a dotted focus frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zrv::forms {

// What a call does, and what the list reports back in the same variable.
enum ListBoxMode : int16_t {
  kListModal = 0,            // open without saving the background, then poll until finished
  kListOpen = 1,             // open without saving the background, poll once
  kListOpenSaveMemory = -1,  // save the background to memory, open, poll once
  kListOpenSaveVideo = -2,   // save it to off-screen display memory at the save segment
  kListOpenDrawOnly = -3,    // open and draw only: no save, no poll, mode unchanged
  kListRedraw = 2,           // draw box, items and bar again where the last opening put them
  kListPoll = 3,             // set by every opening but the modal one
  kListFinished = 4,         // the user has finished (any value from 7 up also just polls)
  kListClose = 5,            // put the saved background back (polls when nothing was saved)
  kListItemsChanged = 6,     // recount the items and redraw the selected row, poll once
};

// `items`: elements 1 to the last index are the items (element 0 is not shown); the item count
// is the highest index with a non-empty text. `selected` is 1-based, 0 for none. `key` receives
// this call's key read ("", one character, NUL and a scan code), replaced by Enter (13) for a
// double click, Esc (27) while the right button is down, or the letter of an Alt+letter hot key.
// `hot_keys`: character codes in elements 1 to the last index; none when that index is 0. With
// hot keys, Tab, Shift+Tab, a matching Alt+letter and a press outside the list finish it too.
// The list sets `mode` to kListPoll after opening and to kListFinished when the user is done
// (Enter, Esc, a double click, the right button, or a hot-key finish).
void ListBox(std::span<const std::string> items, int16_t& selected, int16_t width, int16_t rows,
             std::string& key, std::span<const int16_t> hot_keys, int16_t& mode);

// A dotted rectangle (line style 5555h) whose corner pixels stay untouched: top and bottom from
// x + 1 to x + width - 1, left and right from y + 1 to y + height - 1. Hides the mouse cursor.
void DrawFocusFrame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour);

namespace listbox_internal {
// The state of a freshly loaded program (tests that play several programs in one process).
void ResetListBoxState();
}  // namespace listbox_internal

}  // namespace zrv::forms
