// One file served from memory behind interrupt 21h, for the fuzz targets: a run touches no host
// file and measures the code under test alone.
//
// Open, close, read, seek and the directory search answer for the one name given; the transfer
// area is remembered for the search. Every other call goes on to the DOS installed before, so
// vectors, the version and the extended error behave as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/hw.h"

namespace zrv::fuzz {

struct MemoryFile {
  std::string name;
  std::vector<uint8_t> bytes;
  size_t position = 0;
  bool open = false;
  uint8_t* dta = nullptr;
};

namespace memory_dos_detail {

inline constexpr uint16_t kHandle = 5;
inline MemoryFile g_file;
inline hw::Handler g_dos = nullptr;

inline bool IsOurName(const void* name) {
  return name != nullptr && g_file.name == static_cast<const char*>(name);
}

inline void Fail(hw::Regs& r, uint16_t code) {
  r.ax = code;
  r.set_carry(true);
}

inline void Serve(hw::Regs& r, void* buffer) {
  r.set_carry(false);
  switch (r.ah()) {
    case 0x1A:
      g_file.dta = static_cast<uint8_t*>(buffer);
      break;
    case 0x3D:
      if (!IsOurName(buffer)) return Fail(r, 2);
      if (g_file.open) return Fail(r, 4);  // one handle is all this file has
      g_file.open = true;
      g_file.position = 0;
      r.ax = kHandle;
      break;
    case 0x3E:
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      g_file.open = false;
      break;
    case 0x3F: {
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      const size_t left =
          g_file.position < g_file.bytes.size() ? g_file.bytes.size() - g_file.position : 0;
      const size_t n = left < r.cx ? left : r.cx;
      if (n > 0) std::memcpy(buffer, g_file.bytes.data() + g_file.position, n);
      g_file.position += n;
      r.ax = static_cast<uint16_t>(n);
      break;
    }
    case 0x42: {
      if (r.bx != kHandle || !g_file.open) return Fail(r, 6);
      const auto offset = static_cast<int32_t>((uint32_t{r.cx} << 16) | r.dx);
      int64_t at = 0;
      if (r.al() == 0) {
        at = offset;
      } else if (r.al() == 1) {
        at = static_cast<int64_t>(g_file.position) + offset;
      } else if (r.al() == 2) {
        at = static_cast<int64_t>(g_file.bytes.size()) + offset;
      } else {
        return Fail(r, 1);
      }
      if (at < 0) return Fail(r, 0x19);
      g_file.position = static_cast<size_t>(at);
      r.ax = static_cast<uint16_t>(at);
      r.dx = static_cast<uint16_t>(at >> 16);
      break;
    }
    case 0x4E:
      if (!IsOurName(buffer)) return Fail(r, 2);
      if (g_file.dta != nullptr) {
        std::memset(g_file.dta, 0, 43);
        const auto size = static_cast<uint32_t>(g_file.bytes.size());
        for (int i = 0; i < 4; ++i) g_file.dta[0x1A + i] = static_cast<uint8_t>(size >> (8 * i));
      }
      break;
    default:
      if (g_dos == nullptr) return Fail(r, 1);
      g_dos(r, buffer);
      break;
  }
}

}  // namespace memory_dos_detail

// Puts the memory file in front of the DOS of the running machine; call once per machine.
inline void InstallMemoryDos() {
  memory_dos_detail::g_dos = hw::HandlerAt(hw::GetVector(0x21));
  hw::SetVector(0x21, hw::RegisterHandler(0x3000, 0x0100, &memory_dos_detail::Serve));
}

// The file for the next run, closed and at its start.
inline MemoryFile& ServeFile(const std::string& name, const uint8_t* data, size_t size) {
  memory_dos_detail::g_file = MemoryFile{};
  memory_dos_detail::g_file.name = name;
  memory_dos_detail::g_file.bytes.assign(data, data + size);
  return memory_dos_detail::g_file;
}

}  // namespace zrv::fuzz
