#include "forms/nonotesg.h"

#include "forms/formcfg.h"
#include "platform/runtime/keys.h"
#include "shared/shared_state.h"
#include "support/mouse.h"

namespace zrv::forms {

void EditNotesHook(NotesLines&, Text& key, int16_t&, NotesRecord& record) {
  key = rt::InKey();
  int16_t state = 0;
  int16_t count = 0;
  int16_t x = 0;
  int16_t y = 0;
  MouseButtonPresses(1, state, count, x, y);
  record.PressCount = count;
  // A screen whose metrics were never set has no cell height; its clicks land in row 1.
  const int16_t cell_height = SharedState.FormConfig(CfgCellHeight);
  record.MouseRow = static_cast<int16_t>((cell_height > 0 ? y / cell_height : 0) + 1);
  record.MouseCol = static_cast<int16_t>(x / 8 + 1);
}

void NotesHookA(int16_t&, int16_t&, int16_t&, int16_t&, int16_t&, int16_t&) {}
void NotesHookB(int16_t&, int16_t&, int16_t&, int16_t&, int16_t&, int16_t&) {}

}  // namespace zrv::forms
