// libFuzzer target: any byte string as a form definition file, loaded as a form screen loads it
// (count first, arrays dimensioned from it, then the load), then every field validated and
// unpacked the way the editor does at its start.
//
// The file is served from memory (memory_dos.h), so that a run touches no host file. Besides the
// sanitizers' findings, a run fails when the loader leaves the file open, keeps an error, or a
// lookup answers outside the arrays.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/fieldval.h"
#include "forms/frmfile.h"
#include "fuzz/memory_dos.h"
#include "platform/machine/hw.h"
#include "support/filelayer.h"
#include "support/test_machine.h"

namespace {

using namespace zrv;
using namespace zrv::forms;

// Arrays larger than this are not dimensioned: a count of thousands takes long, not wrong, and
// the same paths run with smaller counts.
constexpr int16_t kMaxFields = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static test::TestMachine* machine = [] {
    auto* m = new test::TestMachine();
    fuzz::InstallMemoryDos();
    return m;
  }();
  (void)machine;
  const fuzz::MemoryFile& file = fuzz::ServeFile("FUZZ.FRM", data, size);

  const int16_t count = FormFieldCount("FUZZ.FRM");
  if (file.open) __builtin_trap();
  // The last byte decides whether the arrays fit the count or are smaller than it claims.
  int16_t upper = std::clamp<int16_t>(count, 0, kMaxFields);
  if (size > 0 && (data[size - 1] & 1) != 0) upper = static_cast<int16_t>(upper / 2);

  FieldArray fields;
  FormTextArray texts;
  fields.Dim(0, upper);
  texts.Dim(0, upper, 0, 2);
  LoadForm("FUZZ.FRM", 0, fields, texts);
  if (file.open || FileErrorFlag() != 0) __builtin_trap();

  const int16_t last = LastFieldIndex(fields);
  if (last < 0 || last > upper) __builtin_trap();
  const int16_t found = FindFieldByName("NAME", fields);
  if (found < 0 || found > upper) __builtin_trap();

  // The editor's start: a blank record, every text at its field's width, each field validated.
  texts(0, 0).assign(static_cast<size_t>(std::max<int16_t>(fields(0).RecordLength(), 0)), ' ');
  for (int i = 1; i <= last; ++i) {
    const FieldRecord& f = fields(i);
    const int width = std::clamp(f.FieldRight - f.FieldLeft + 1, 0, 400);
    texts(i, 0).assign(static_cast<size_t>(width), '7');
    int16_t bad = 0;
    ValidateField(static_cast<int16_t>(i), texts, fields, bad);
  }
  const size_t record_length = texts(0, 0).size();
  int16_t first = 0;
  int16_t to = 0;
  UnpackFields(first, to, texts, fields);
  if (texts(0, 0).size() != record_length) __builtin_trap();
  return 0;
}
