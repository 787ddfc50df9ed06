// libFuzzer target: any byte string as a form definition file, loaded as a form screen loads it
// (count first, arrays dimensioned from it, then the load), then every field validated and
// unpacked the way the editor does at its start.
//
// The file is served from memory by an interrupt 21h handler of its own that passes every call
// it does not serve on to DOS, so that a run touches no host file. Besides the sanitizers'
// findings, a run fails when the loader leaves the file open, keeps an error, or a lookup
// answers outside the arrays.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/fieldval.h"
#include "forms/frmfile.h"
#include "platform/machine/hw.h"
#include "support/filelayer.h"
#include "support/test_machine.h"

namespace {

using namespace zrv;
using namespace zrv::forms;

constexpr uint16_t kHandle = 5;
// Arrays larger than this are not dimensioned: a count of thousands takes long, not wrong, and
// the same paths run with smaller counts.
constexpr int16_t kMaxFields = 600;

struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  bool open = false;
};
MemoryFile g_file;
hw::Handler g_dos = nullptr;

bool IsOurName(const void* name) {
  return name != nullptr && std::strcmp(static_cast<const char*>(name), "FUZZ.FRM") == 0;
}

void Fail(hw::Regs& r, uint16_t code) {
  r.ax = code;
  r.set_carry(true);
}

void MemoryDos(hw::Regs& r, void* buffer) {
  r.set_carry(false);
  switch (r.ah()) {
    case 0x3D:
      if (!IsOurName(buffer)) return Fail(r, 2);
      if (g_file.open) return Fail(r, 4);  // one handle is all this file has
      g_file.open = true;
      g_file.position = 0;
      r.ax = kHandle;
      break;
    case 0x3E:
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      g_file.open = false;
      break;
    case 0x3F: {
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      const size_t left =
          g_file.position < g_file.bytes.size() ? g_file.bytes.size() - g_file.position : 0;
      const size_t n = left < r.cx ? left : r.cx;
      if (n > 0) std::memcpy(buffer, g_file.bytes.data() + g_file.position, n);
      g_file.position += n;
      r.ax = static_cast<uint16_t>(n);
      break;
    }
    case 0x42: {
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      const auto offset = static_cast<int32_t>((uint32_t{r.cx} << 16) | r.dx);
      int64_t at = 0;
      if (r.al() == 0) {
        at = offset;
      } else if (r.al() == 1) {
        at = static_cast<int64_t>(g_file.position) + offset;
      } else if (r.al() == 2) {
        at = static_cast<int64_t>(g_file.bytes.size()) + offset;
      } else {
        return Fail(r, 1);
      }
      if (at < 0) return Fail(r, 0x19);
      g_file.position = static_cast<size_t>(at);
      r.ax = static_cast<uint16_t>(at);
      r.dx = static_cast<uint16_t>(at >> 16);
      break;
    }
    default:
      // Vectors, the version and the extended error belong to DOS itself.
      g_dos(r, buffer);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static test::TestMachine* machine = [] {
    auto* m = new test::TestMachine();
    g_dos = hw::HandlerAt(hw::GetVector(0x21));
    hw::SetVector(0x21, hw::RegisterHandler(0x3000, 0x0100, &MemoryDos));
    return m;
  }();
  (void)machine;

  g_file = MemoryFile{};
  g_file.bytes.assign(data, data + size);

  const int16_t count = FormFieldCount("FUZZ.FRM");
  if (g_file.open) __builtin_trap();
  // The last byte decides whether the arrays fit the count or are smaller than it claims.
  int16_t upper = std::clamp<int16_t>(count, 0, kMaxFields);
  if (size > 0 && (data[size - 1] & 1) != 0) upper = static_cast<int16_t>(upper / 2);

  FieldArray fields;
  FormTextArray texts;
  fields.Dim(0, upper);
  texts.Dim(0, upper, 0, 2);
  LoadForm("FUZZ.FRM", 0, fields, texts);
  if (g_file.open || FileErrorFlag() != 0) __builtin_trap();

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
