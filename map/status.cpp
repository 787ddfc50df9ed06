#include "map/status.h"

#include "map/mapfiles.h"
#include "map/mapstate.h"
#include "platform/runtime/sound.h"
#include "platform/runtime/ticks.h"
#include "shared/shared_state.h"
#include "support/biostext.h"
#include "support/mouse.h"

namespace zrv::map {

void StatusText(const std::string& text, int16_t colour) {
  DrawTextAtY(kStatusRow, kStatusColumn, text, colour);
}

void ShowPrompt(const std::string& text, int blanks) {
  StatusText(Map.PromptPrefix + text + std::string(static_cast<size_t>(blanks), ' '),
             kPromptColour);
}

void ClearStatusLine(int16_t colour) {
  StatusText(std::string(kStatusWidth, ' '), colour);
}

void ShowStatusError(const std::string& text) {
  rt::Beep();
  DrawTextAtY(kStatusRow, kStatusColumn, text, kErrorColour);
  MouseShow();
}

void ShowError(const std::string& text) {
  std::string line = Map.ErrorPrefix + text;
  if (line.size() < static_cast<size_t>(kStatusWidth)) line.resize(kStatusWidth, ' ');
  if (line.size() > static_cast<size_t>(kStatusWidth)) line.resize(kStatusWidth);
  ShowStatusError(line);
}

void ShowFileFault(const std::string& file_name) {
  ShowError(" File " + file_name + " is missing or damaged.");
}

void ShowPendingFileFault() {
  const std::string name = TakeFileFault();
  if (!name.empty()) ShowFileFault(name);
}

void ReadClick(int16_t& x, int16_t& y, int16_t& buttons) {
  MouseState(x, y, buttons);
  int16_t state = 0, left = 0, right = 0, lx = 0, ly = 0, rx = 0, ry = 0;
  MouseButtonPresses(1, state, left, lx, ly);
  MouseButtonPresses(2, state, right, rx, ry);
  if ((buttons & 3) != 0) return;
  if (left > 0) {
    buttons = 1;
    x = lx;
    y = ly;
  } else if (right > 0) {
    buttons = 2;
    x = rx;
    y = ry;
  }
}

void ForgetPresses() {
  int16_t state = 0, count = 0, x = 0, y = 0;
  MouseButtonPresses(1, state, count, x, y);
  MouseButtonPresses(2, state, count, x, y);
}

void WaitForClick(int16_t& x, int16_t& y, int16_t& buttons) {
  ForgetPresses();
  for (;;) {
    ReadClick(x, y, buttons);
    rt::DelayTicks(SharedState.ClickPollTicks);
    if (buttons == 1 || buttons == 2) return;
  }
}

}  // namespace zrv::map
