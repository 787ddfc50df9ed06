// The PC as the support routines see it: registers, interrupt calls, the vector table, the BIOS
// data area, display memory and I/O ports.
//
// Real-mode addresses are kept: segment:offset, linear = segment * 16 + offset. Low memory
// 0000:0000-0000:03FF is this program's interrupt vector table (rebuilt at every program start,
// as loading a program under DOS would leave it); 0040:0000-0040:00FF is the BIOS data area in
// the machine file; A000:0000-A000:FFFF and B800:0000 belong to the VGA. Everything else reads
// FFh and ignores writes.
//
// Interrupt handlers are C++ functions registered at far addresses of their own. A vector holds
// such an address; calling an interrupt calls the function registered there, and a handler
// chains to another by calling the address it saved.
#pragma once

#include <cstdint>

namespace zrv::hw {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0, ds = 0, flags = 0;
  bool carry() const { return (flags & 1u) != 0; }
  void set_carry(bool on) { flags = static_cast<uint16_t>(on ? (flags | 1u) : (flags & ~1u)); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00u) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FFu) | (unsigned{v} << 8)); }
  void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00u) | v); }
  void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FFu) | (unsigned{v} << 8)); }
  void set_cl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00u) | v); }
  void set_ch(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FFu) | (unsigned{v} << 8)); }
  void set_dl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00u) | v); }
  void set_dh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FFu) | (unsigned{v} << 8)); }
};

struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;
  friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

// Code segments of the resident parts of the PC and of this program. Only their identity
// matters: a routine recognises its own handler by the segment of a vector.
inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kDosSegment = 0x0070;
inline constexpr uint16_t kMouseDriverSegment = 0x0C80;
inline constexpr uint16_t kProgramCodeSegment = 0x1A30;  // this program's support routines
inline constexpr uint16_t kProgramDataSegment = 0x2B40;  // this program's data (DS, ES)

// An interrupt handler. `buffer` stands for a far buffer address (ES:DX and the like) that points
// into the program's ordinary memory.
using Handler = void (*)(Regs& regs, void* buffer);

// Registers `handler` at seg:off and returns that address. Registering an address again
// replaces its handler.
FarPtr RegisterHandler(uint16_t segment, uint16_t offset, Handler handler);
// The handler registered at an address, or nullptr.
Handler HandlerAt(FarPtr address);

// Calls the handler at a far address, as a far call with the flags pushed would (a handler
// chaining to the previous one). An address without a handler behaves as a bare IRET.
void CallFar(FarPtr address, Regs& regs, void* buffer = nullptr);

// Issues software interrupt n through this program's vector table.
void Int(uint8_t n, Regs& regs, void* buffer = nullptr);

// The vector table.
FarPtr GetVector(uint8_t n);
void SetVector(uint8_t n, FarPtr address);
// Clears the table (program start).
void ClearVectors();

// Memory.
uint8_t Peek(uint16_t segment, uint16_t offset);
void Poke(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t PeekW(uint16_t segment, uint16_t offset);
void PokeW(uint16_t segment, uint16_t offset, uint16_t value);
// Reads a doubleword in one access. A read of the tick count at 0040:006C is a poll point.
uint32_t PeekD(uint16_t segment, uint16_t offset);

// Display memory (A0000h-BFFFFh) is served by the video adapter, which installs itself here.
using MemoryRead = uint8_t (*)(uint32_t linear);
using MemoryWrite = void (*)(uint32_t linear, uint8_t value);
void SetDisplayMemory(MemoryRead read, MemoryWrite write);

// I/O ports. A port read is a poll point.
using PortIn = uint8_t (*)(uint16_t port);
using PortOut = void (*)(uint16_t port, uint8_t value);
void SetPort(uint16_t port, PortIn in, PortOut out);
uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);
// A 16-bit write: low byte to port, high byte to port + 1 (index and data of a VGA register).
void OutW(uint16_t port, uint16_t value);

// This program's code and data segments.
inline uint16_t OwnCodeSegment() { return kProgramCodeSegment; }
inline uint16_t OwnDataSegment() { return kProgramDataSegment; }

}  // namespace zrv::hw
