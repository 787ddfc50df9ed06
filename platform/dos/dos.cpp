#include "platform/dos/dos.h"

#include "platform/machine/hw.h"

namespace zrv::dos {

namespace {

constexpr uint16_t kInt21Offset = 0x0400;

void Int21(hw::Regs& r, void*) {
  r.set_carry(false);
  switch (r.ah()) {
    case 0x25:  // set vector AL to DS:DX
      hw::SetVector(r.al(), hw::FarPtr{r.dx, r.ds});
      break;
    case 0x30:  // version 5.00
      r.ax = 0x0005;
      r.bx = 0;
      r.cx = 0;
      break;
    case 0x35: {  // get vector AL into ES:BX
      const hw::FarPtr v = hw::GetVector(r.al());
      r.bx = v.offset;
      r.es = v.segment;
      break;
    }
    default:  // invalid function
      r.ax = 1;
      r.set_carry(true);
      break;
  }
}

}  // namespace

void Install() {
  hw::SetVector(0x21, hw::RegisterHandler(hw::kDosSegment, kInt21Offset, &Int21));
}

}  // namespace zrv::dos
