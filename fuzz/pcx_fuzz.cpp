// libFuzzer target: any byte string as a picture file, opened and decoded onto the screen.
//
// The file is served from memory by a small interrupt 21h handler of its own, so that a run
// touches no host file and measures the loader alone. Besides the sanitizers' findings, a run
// fails when the decode leaves the file open or the VGA registers other than it promises.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/hw.h"
#include "platform/machine/machine.h"
#include "support/pcxload.h"
#include "support/test_machine.h"

namespace {

using namespace zrv;

constexpr uint16_t kHandle = 5;

struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  bool open = false;
  uint8_t* dta = nullptr;
};
MemoryFile g_file;

bool IsOurName(const void* name) {
  return name != nullptr && std::strcmp(static_cast<const char*>(name), "FUZZ.PCX") == 0;
}

void Fail(hw::Regs& r, uint16_t code) {
  r.ax = code;
  r.set_carry(true);
}

void MemoryDos(hw::Regs& r, void* buffer) {
  r.set_carry(false);
  switch (r.ah()) {
    case 0x1A:
      g_file.dta = static_cast<uint8_t*>(buffer);
      break;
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
    case 0x42:
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      if (r.al() != 0) return Fail(r, 1);
      g_file.position = (size_t{r.cx} << 16) | r.dx;
      r.ax = r.dx;
      r.dx = r.cx;
      break;
    case 0x4E:
      if (!IsOurName(buffer)) return Fail(r, 2);
      if (g_file.dta != nullptr) {
        std::memset(g_file.dta, 0, 43);
        const auto size = static_cast<uint32_t>(g_file.bytes.size());
        for (int i = 0; i < 4; ++i) g_file.dta[0x1A + i] = static_cast<uint8_t>(size >> (8 * i));
      }
      break;
    default:
      return Fail(r, 1);
  }
}

int16_t Word(const std::vector<uint8_t>& f, size_t at) {
  const uint8_t lo = at < f.size() ? f[at] : 0;
  const uint8_t hi = at + 1 < f.size() ? f[at + 1] : 0;
  return static_cast<int16_t>(lo | (hi << 8));
}

// Work the decode will do: bytes placed, whatever the file holds (at its end it goes on from
// what its buffer still holds). Headers asking for billions are skipped; they take long, not
// wrong, and the same paths run with smaller numbers.
bool WorthDecoding(const std::vector<uint8_t>& f) {
  const int64_t rows = int64_t{Word(f, 10)} - Word(f, 6) + 1;
  const int64_t planes = f.size() > 65 && f[65] != 0 ? f[65] : 1;
  const int64_t line = Word(f, 66) != 0 ? static_cast<uint16_t>(Word(f, 66)) : 1;
  const int64_t shown_rows = rows < 820 ? rows : 820;  // rows past the segment end stop it
  return shown_rows * planes * line <= 300'000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static test::TestMachine* machine = [] {
    auto* m = new test::TestMachine();
    hw::Regs r;
    r.ax = 0x0012;
    hw::Int(0x10, r);
    return m;
  }();
  (void)machine;
  hw::SetVector(0x21, hw::RegisterHandler(0x3000, 0x0100, &MemoryDos));

  g_file = MemoryFile{};
  g_file.bytes.assign(data, data + size);
  pcxload_internal::ForgetState();

  std::string header(kPcxHeaderBufferChars, ' ');
  (void)PcxOpen("FUZZ.PCX", header);
  if (header.size() != kPcxHeaderBufferChars) __builtin_trap();
  if (!WorthDecoding(g_file.bytes)) return 0;
  if (g_file.open) {
    PcxDecodeToPlanes(0);
    const machine::VgaState& vga = machine::M().vga;
    if (g_file.open) __builtin_trap();
    if (vga.seq[2] != 0x0F || vga.gc[1] != 0 || vga.gc[3] != 0 || vga.gc[8] != 0xFF) {
      __builtin_trap();
    }
  }
  return 0;
}
