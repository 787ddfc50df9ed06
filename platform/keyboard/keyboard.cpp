#include "platform/keyboard/keyboard.h"

// Placeholder until the keyboard lands.
namespace zrv::keyboard {
void PowerOn(machine::Machine&) {}
void Install() {}
void DeliverScanCode(uint8_t) {}
std::optional<KeyWord> ReadKey() { return std::nullopt; }
KeyWord WaitKey() { return {}; }
std::string KeyText(const std::optional<KeyWord>&) { return {}; }
std::optional<KeyStroke> KeyForName(std::string_view) { return std::nullopt; }
std::optional<KeyStroke> KeyForChar(char) { return std::nullopt; }
}  // namespace zrv::keyboard
