#include "platform/bios/bios.h"

// Placeholder until the video BIOS lands.
namespace zrv::bios {
void PowerOn(machine::Machine&) {}
void Install() {}
}  // namespace zrv::bios
