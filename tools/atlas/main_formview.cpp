// The form viewer, a program the zrv command starts in place of the launcher: it shows a
// compiled form (NAME.Frm and NAME.PCX from the data folder) as a form screen would, with every
// field drawn over the picture, lists the fields on the terminal and ends on a key.
//
//   zrv --programs <build>/formview [NAME]       (NAME defaults to DEMO)
//
// Text fields show their names, so that one sees which field sits where; check boxes show
// ticked, scroll bars their value.
#include <cstdio>
#include <string>

#include "forms/editform_draw.h"
#include "forms/formcfg.h"
#include "forms/frmfile.h"
#include "forms/gdisplay.h"
#include "platform/keyboard/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "shared/handover.h"
#include "shared/shared_state.h"
#include "support/mouse.h"
#include "support/video.h"

namespace {

using namespace zrv;
using namespace zrv::forms;

// The first word of the command line, upper-cased; DEMO when there is none. A name with a path
// or an extension in it is refused by the file layer like any other bad name.
std::string FormName() {
  const std::string tail = rt::Command();
  std::string name;
  for (const char c : tail) {
    if (c == ' ') {
      if (name.empty()) continue;
      break;
    }
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name.empty() ? "DEMO" : name;
}

void Refuse(const std::string& message) {
  rt::Print(message);
  std::fprintf(stderr, "zrv-formview: %s\n", message.c_str());
}

std::string Trimmed(const std::array<char, 8>& name) {
  std::string s(name.begin(), name.end());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

void ShowForm() {
  ResetFormConfig(DetectAdapters(), rt::Command());
  ResetChoiceLists();
  const std::string name = FormName();
  const int16_t count = FormFieldCount(name);
  if (count < 1) {
    Refuse(FormFileName(name) + " is missing or holds no fields.");
    return;
  }
  FieldArray fields;
  FormTextArray texts;
  fields.Dim(0, count);
  texts.Dim(0, count, 0, 2);
  LoadForm(name, 0, fields, texts);

  int16_t present = 0;
  MouseReset(present);
  int16_t row = fields(0).DesignRow();
  const int16_t column = fields(0).DesignColumn();
  int16_t page = 0;
  int16_t result = 0;
  ShowFormPicture(name, fields, row, column, page, result);
  if (result != kPictureShown) {
    Refuse(result == kPictureNotOpened ? name + ".PCX cannot be opened."
                                       : "This display cannot show the form.");
    return;
  }
  SetFormScreenElements(false);

  std::printf("%s: %d fields\n", name.c_str(), count);
  for (int16_t i = 1; i <= count; ++i) {
    FieldRecord& f = fields(i);
    const std::string field_name = Trimmed(f.FieldName);
    std::printf("%3d %-8s type %2d top %3d left %3d right %3d bottom %3d help \"%s\"\n", i,
                field_name.c_str(), f.FieldType, f.FieldTop, f.FieldLeft, f.FieldRight,
                f.FieldBottom, texts(i, kHelpText).c_str());
    if (f.FieldType == kCheckBoxField) {
      texts(i, kShownText) = "X";
    } else if (f.FieldType < kCheckBoxField) {
      Text shown = field_name;
      shown.resize(static_cast<size_t>(std::max(f.FieldRight - f.FieldLeft + 1, 0)), '.');
      texts(i, kShownText) = shown;
    }
  }
  std::fflush(stdout);
  int16_t first = 0;
  int16_t last = 0;
  DrawFields(first, last, texts, fields);
  MouseShow();
  keyboard::WaitKey();
  MouseHide();
}

}  // namespace

int main() {
  return zrv::RunProgram("ZRV", &ShowForm);
}
