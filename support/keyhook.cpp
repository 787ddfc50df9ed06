#include "support/keyhook.h"

#include <cstddef>

#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "support/keyhook_internal.h"

namespace zrv {

namespace {

constexpr uint16_t kHookOffset = 0x0900;  // KeyHookHandler in this code segment
constexpr uint8_t kKeyboardVector = 0x09;
constexpr uint16_t kVector9SegmentAddress = kKeyboardVector * 4 + 2;  // 0000:0026

// BIOS data area, segment 0040h.
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kBufferHead = 0x1A;
constexpr uint16_t kBufferTail = 0x1C;
constexpr uint16_t kBufferFirst = 0x1E;
constexpr size_t kBufferKeys = 15;  // 16 words, one always free
constexpr uint16_t kTickCount = 0x6C;

constexpr uint8_t kKeyDown = 0xFF;

// Hook state. It belongs with the handler's code rather than with the program's data: the
// handler runs on interrupts, whatever the data segment is at that moment. The saved vector's
// segment doubles as the installed marker (0: not installed).
struct HookState {
  hw::FarPtr saved_vector;
  uint8_t key_down_flag;
};
HookState g_hook{};

void SetVectorThroughDos(hw::FarPtr address) {
  hw::Regs r;
  r.ax = 0x2500 | kKeyboardVector;
  r.ds = address.segment;
  r.dx = address.offset;
  hw::Int(0x21, r);
}

}  // namespace

namespace internal {
void ResetKeyHookState() {
  g_hook = HookState{};
}
}  // namespace internal

void KeyHookInstall() {
  if (g_hook.saved_vector.segment != 0) return;
  hw::Regs r;
  r.ax = 0x3500 | kKeyboardVector;
  hw::Int(0x21, r);
  g_hook.saved_vector = hw::FarPtr{r.bx, r.es};
  SetVectorThroughDos(hw::RegisterHandler(hw::OwnCodeSegment(), kHookOffset, &KeyHookHandler));
  rt::OnExit(&KeyHookRemove);
}

void KeyHookHandler(hw::Regs& regs, void* buffer) {
  // The hook only watches: the BIOS behind it reads the same byte again and stores the key.
  g_hook.key_down_flag = 0;
  const uint8_t scan_code = hw::In(0x60);
  if ((scan_code & 0x80) == 0) g_hook.key_down_flag = kKeyDown;
  // A hook that found itself as the previous handler would call itself for ever.
  if (g_hook.saved_vector == hw::FarPtr{kHookOffset, hw::OwnCodeSegment()}) return;
  hw::CallFar(g_hook.saved_vector, regs, buffer);
}

void KeyHookRemove() {
  // Only the segment is compared: a handler chained in on top of the hook lives elsewhere, and
  // taking the vector from under it would cut it off.
  if (hw::PeekW(0, kVector9SegmentAddress) != hw::OwnCodeSegment()) return;
  SetVectorThroughDos(g_hook.saved_vector);
  g_hook = HookState{};
}

int16_t KeyDownFlag() {
  return g_hook.key_down_flag != 0 ? int16_t{-1} : int16_t{0};
}

void StuffKeyboard(const std::string& keys) {
  if (keys.empty()) return;
  // Key words first: a NUL and the byte behind it are one extended key; a NUL at the very end
  // has no scan code and is dropped. The buffer holds 15 keys, so the rest of a longer string is
  // cut off rather than written over the BIOS words behind the buffer.
  uint16_t words[kBufferKeys];
  size_t count = 0;
  for (size_t i = 0; i < keys.size() && count < kBufferKeys; ++i) {
    const auto c = static_cast<uint8_t>(keys[i]);
    if (c != 0) {
      words[count++] = c;
    } else if (i + 1 < keys.size()) {
      words[count++] = static_cast<uint16_t>(static_cast<uint8_t>(keys[++i]) << 8);
    }
  }
  const machine::InterruptGuard guard;
  hw::PokeW(kBiosDataSegment, kBufferHead, kBufferFirst);
  hw::PokeW(kBiosDataSegment, kBufferTail, static_cast<uint16_t>(kBufferFirst + 2 * count));
  for (size_t k = 0; k < count; ++k) {
    hw::PokeW(kBiosDataSegment, static_cast<uint16_t>(kBufferFirst + 2 * k), words[k]);
  }
}

int32_t BiosTickCount() {
  return static_cast<int32_t>(hw::PeekD(kBiosDataSegment, kTickCount));
}

}  // namespace zrv
