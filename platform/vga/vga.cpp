#include "platform/vga/vga.h"

// Placeholder until the adapter lands.
namespace zrv::vga {
void PowerOn(machine::Machine&) {}
void Install() {}
}  // namespace zrv::vga
