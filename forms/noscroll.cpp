#include "forms/noscroll.h"

#include "platform/runtime/keys.h"

namespace zrv::forms {

// The text is neither drawn nor edited. While the field has the focus the next key is read into
// the key text, as the notes hook does, so that the keys that leave the field reach the editor.
void ScrollFieldHook(Text&, Text& key, ScrollTextRecord& record) {
  if (record.Mode == kScrollTextDrawOnly) return;
  key = rt::InKey();
}

}  // namespace zrv::forms
