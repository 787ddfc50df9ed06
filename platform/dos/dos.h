// DOS services behind interrupt 21h.
#pragma once

#include "platform/machine/machine.h"

namespace zrv::dos {

// Program start: a fresh handle table and the interrupt 21h entry in the vector table.
void Install();

}  // namespace zrv::dos
