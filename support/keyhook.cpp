#include "support/keyhook.h"

// Placeholder until the routines land.
namespace zrv {
void KeyHookInstall() {}
void KeyHookHandler(hw::Regs&, void*) {}
void KeyHookRemove() {}
int16_t KeyDownFlag() { return 0; }
void StuffKeyboard(const std::string&) {}
int32_t BiosTickCount() { return static_cast<int32_t>(hw::PeekD(0x40, 0x6C)); }
}  // namespace zrv
