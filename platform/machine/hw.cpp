#include "platform/machine/hw.h"

#include <array>
#include <vector>

#include "platform/machine/machine.h"

namespace zrv::hw {

namespace {

struct Registration {
  FarPtr address;
  Handler handler;
};

std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

uint8_t g_vectors[1024] = {};  // this program's interrupt vector table, 0000:0000-0000:03FF

struct PortHandlers {
  PortIn in;
  PortOut out;
};
std::array<PortHandlers, 65536> g_ports{};

MemoryRead g_display_read = nullptr;
MemoryWrite g_display_write = nullptr;

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

constexpr uint32_t kBdaStart = 0x400;
constexpr uint32_t kBdaEnd = 0x500;
constexpr uint32_t kDisplayStart = 0xA0000;
constexpr uint32_t kDisplayEnd = 0xC0000;

uint8_t ReadLinear(uint32_t a) {
  if (a < sizeof g_vectors) return g_vectors[a];
  if (a >= kBdaStart && a < kBdaEnd) {
    machine::Machine& m = machine::M();
    if (a >= 0x46C && a <= 0x470) machine::RefreshTicks(m);
    return m.bda[a - kBdaStart];
  }
  if (a >= kDisplayStart && a < kDisplayEnd && g_display_read != nullptr) {
    return g_display_read(a);
  }
  return 0xFF;
}

void WriteLinear(uint32_t a, uint8_t v) {
  if (a < sizeof g_vectors) {
    g_vectors[a] = v;
  } else if (a >= kBdaStart && a < kBdaEnd) {
    machine::M().bda[a - kBdaStart] = v;
  } else if (a >= kDisplayStart && a < kDisplayEnd && g_display_write != nullptr) {
    g_display_write(a, v);
  }
}

}  // namespace

FarPtr RegisterHandler(uint16_t segment, uint16_t offset, Handler handler) {
  const FarPtr address{offset, segment};
  for (Registration& r : Registry()) {
    if (r.address == address) {
      r.handler = handler;
      return address;
    }
  }
  Registry().push_back({address, handler});
  return address;
}

Handler HandlerAt(FarPtr address) {
  for (const Registration& r : Registry()) {
    if (r.address == address) return r.handler;
  }
  return nullptr;
}

void CallFar(FarPtr address, Regs& regs, void* buffer) {
  if (Handler h = HandlerAt(address); h != nullptr) h(regs, buffer);
}

void Int(uint8_t n, Regs& regs, void* buffer) { CallFar(GetVector(n), regs, buffer); }

FarPtr GetVector(uint8_t n) {
  const auto at = static_cast<size_t>(n) * 4;
  return FarPtr{static_cast<uint16_t>(g_vectors[at] | (g_vectors[at + 1] << 8)),
                static_cast<uint16_t>(g_vectors[at + 2] | (g_vectors[at + 3] << 8))};
}

void SetVector(uint8_t n, FarPtr address) {
  const auto at = static_cast<size_t>(n) * 4;
  g_vectors[at] = static_cast<uint8_t>(address.offset);
  g_vectors[at + 1] = static_cast<uint8_t>(address.offset >> 8);
  g_vectors[at + 2] = static_cast<uint8_t>(address.segment);
  g_vectors[at + 3] = static_cast<uint8_t>(address.segment >> 8);
}

void ClearVectors() {
  for (uint8_t& b : g_vectors) b = 0;
}

uint8_t Peek(uint16_t segment, uint16_t offset) { return ReadLinear(Linear(segment, offset)); }

void Poke(uint16_t segment, uint16_t offset, uint8_t value) {
  WriteLinear(Linear(segment, offset), value);
}

uint16_t PeekW(uint16_t segment, uint16_t offset) {
  // The second byte of a word at offset FFFFh is at offset 0 of the same segment.
  return static_cast<uint16_t>(Peek(segment, offset) |
                               (Peek(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void PokeW(uint16_t segment, uint16_t offset, uint16_t value) {
  Poke(segment, offset, static_cast<uint8_t>(value));
  Poke(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint32_t PeekD(uint16_t segment, uint16_t offset) {
  if (Linear(segment, offset) == 0x46C) machine::Poll(machine::PollKind::kTick);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | Peek(segment, static_cast<uint16_t>(offset + i));
  }
  return v;
}

void SetDisplayMemory(MemoryRead read, MemoryWrite write) {
  g_display_read = read;
  g_display_write = write;
}

void SetPort(uint16_t port, PortIn in, PortOut out) { g_ports[port] = PortHandlers{in, out}; }

uint8_t In(uint16_t port) {
  machine::Poll(machine::PollKind::kPort);
  const PortIn in = g_ports[port].in;
  return in != nullptr ? in(port) : 0xFF;
}

void Out(uint16_t port, uint8_t value) {
  const PortOut out = g_ports[port].out;
  if (out != nullptr) out(port, value);
}

void OutW(uint16_t port, uint16_t value) {
  Out(port, static_cast<uint8_t>(value));
  Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace zrv::hw
