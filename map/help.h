// Help mode of the map screen: button 13 switches it on and off; while it is on, a click on
// buttons 1 to 11 shows that button's page of the help file ZRV30.HLP in a message box instead of
// running the button. Buttons 8 and 10 have a second page, shown after a click.
#pragma once

#include <cstdint>

namespace zrv::map {

// One help page: records `first` to `last` of the help file, the box opening at text row `row`
// (its first line on the row below).
struct HelpPage {
  int16_t first = 0;
  int16_t last = 0;
  int16_t row = 0;
};

// The first (page 1) or second (page 2) page of button n (1 to 11); {0, 0, 0} when there is none.
HelpPage ButtonHelpPage(int16_t button, int page);

// 13: help mode on or off with its box and prompt; 1 to 11: that button's help page (pages).
void ShowButtonHelp(int16_t button);

}  // namespace zrv::map
