// libFuzzer target: any byte string as a picture file, opened and decoded onto the screen.
//
// The file is served from memory (memory_dos.h), so that a run touches no host file and
// measures the loader alone. Besides the sanitizers' findings, a run
// fails when the decode leaves the file open or the VGA registers other than it promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/memory_dos.h"
#include "platform/machine/hw.h"
#include "platform/machine/machine.h"
#include "support/pcxload.h"
#include "support/test_machine.h"

namespace {

using namespace zrv;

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
    fuzz::InstallMemoryDos();
    return m;
  }();
  (void)machine;
  const fuzz::MemoryFile& file = fuzz::ServeFile("FUZZ.PCX", data, size);
  pcxload_internal::ForgetState();

  std::string header(kPcxHeaderBufferChars, ' ');
  (void)PcxOpen("FUZZ.PCX", header);
  if (header.size() != kPcxHeaderBufferChars) __builtin_trap();
  if (!WorthDecoding(file.bytes)) return 0;
  if (file.open) {
    PcxDecodeToPlanes(0);
    const machine::VgaState& vga = machine::M().vga;
    if (file.open) __builtin_trap();
    if (vga.seq[2] != 0x0F || vga.gc[1] != 0 || vga.gc[3] != 0 || vga.gc[8] != 0xFF) {
      __builtin_trap();
    }
  }
  return 0;
}
