#include "platform/mouse/mouse.h"

// Placeholder until the driver lands.
namespace zrv::mouse {
void PowerOn(machine::Machine&) {}
void Install() {}
void ResetDriver(machine::MouseDriverState&, uint8_t) {}
}  // namespace zrv::mouse
