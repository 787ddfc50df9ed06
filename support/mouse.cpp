#include "support/mouse.h"

#include <array>
#include <cstring>

#include "platform/machine/hw.h"

namespace zrv {

namespace {

constexpr uint8_t kMouseInterrupt = 0x33;
constexpr uint16_t kVectorOffsetWord = kMouseInterrupt * 4;  // 0000:00CC
constexpr size_t kShapeBytes = 64;

// This program's mouse-present flag: the low byte of the last reset status. Module state on
// purpose: a program must find the driver itself before it may call it.
uint8_t g_mouse_present = 0;

bool Present() {
  return g_mouse_present != 0;
}

uint16_t Word(int16_t v) {
  return static_cast<uint16_t>(v);
}
int16_t Signed(uint16_t v) {
  return static_cast<int16_t>(v);
}

void Call(hw::Regs& regs, void* buffer = nullptr) {
  hw::Int(kMouseInterrupt, regs, buffer);
}

}  // namespace

namespace mouse_internal {
void ForgetDriver() {
  g_mouse_present = 0;
}
}  // namespace mouse_internal

void MouseReset(int16_t& present) {
  // Only the offset word counts: a vector with offset 0 is "no driver" whatever its segment,
  // and calling through it would jump into whatever sits there.
  uint16_t status = 0;
  if (hw::PeekW(0, kVectorOffsetWord) != 0) {
    hw::Regs regs;
    regs.ax = 0x0000;
    Call(regs);
    status = regs.ax;
  }
  present = Signed(status);
  g_mouse_present = static_cast<uint8_t>(status);
}

void MouseShow() {
  if (!Present()) return;
  hw::Regs regs;
  regs.ax = 0x0001;
  Call(regs);
}

void MouseHide() {
  if (!Present()) return;
  hw::Regs regs;
  regs.ax = 0x0002;
  Call(regs);
}

void MouseState(int16_t& x, int16_t& y, int16_t& buttons) {
  x = y = buttons = 0;
  if (!Present()) return;
  hw::Regs regs;
  regs.ax = 0x0003;
  Call(regs);
  x = Signed(regs.cx);
  y = Signed(regs.dx);
  buttons = Signed(static_cast<uint16_t>(regs.bx & 7u));
}

void MouseSetPosition(int16_t x, int16_t y) {
  if (!Present()) return;
  hw::Regs regs;
  regs.ax = 0x0004;
  regs.cx = Word(x);
  regs.dx = Word(y);
  Call(regs);
}

void MouseButtonPresses(int16_t button, int16_t& state, int16_t& count, int16_t& x, int16_t& y) {
  state = count = x = y = 0;
  if (!Present()) return;
  hw::Regs regs;
  regs.ax = 0x0005;
  regs.bx = Word(static_cast<int16_t>(button - 1));
  Call(regs);
  state = Signed(regs.ax);
  count = Signed(regs.bx);
  x = Signed(regs.cx);
  y = Signed(regs.dx);
}

void MouseSetShape(int16_t hot_x, int16_t hot_y, const std::string& shape) {
  if (!Present() || shape.size() < kShapeBytes) return;
  // The driver reads exactly 64 bytes at ES:DX; handing it a copy of the first 64 keeps a
  // longer string's tail out of its reach.
  std::array<uint8_t, kShapeBytes> masks{};
  std::memcpy(masks.data(), shape.data(), kShapeBytes);
  hw::Regs regs;
  regs.ax = 0x0009;
  regs.bx = Word(hot_x);
  regs.cx = Word(hot_y);
  regs.es = hw::OwnDataSegment();
  Call(regs, masks.data());
}

void MouseSetRatio(int16_t value) {
  if (!Present()) return;
  hw::Regs regs;
  regs.ax = 0x000F;
  regs.cx = Word(value);
  regs.dx = Word(value);
  Call(regs);
}

void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  if (!Present()) {
    ax = bx = cx = dx = 0;
    return;
  }
  hw::Regs regs;
  regs.ax = Word(ax);
  regs.bx = Word(bx);
  regs.cx = Word(cx);
  regs.dx = Word(dx);
  regs.es = hw::OwnDataSegment();
  Call(regs);
  ax = Signed(regs.ax);
  bx = Signed(regs.bx);
  cx = Signed(regs.cx);
  dx = Signed(regs.dx);
}

}  // namespace zrv
