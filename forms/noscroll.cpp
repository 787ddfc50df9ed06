#include "forms/noscroll.h"

#include "platform/keyboard/keyboard.h"

namespace zrv::forms {

// The text is neither drawn nor edited. While the field has the focus the next key is read into
// the key text, as the notes hook does, so that the keys that leave the field reach the editor.
void ScrollFieldHook(Text&, Text& key, ScrollTextRecord& record) {
  if (record.Mode == kScrollTextDrawOnly) return;
  key = keyboard::KeyText(keyboard::ReadKey());
}

}  // namespace zrv::forms
