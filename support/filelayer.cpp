#include "support/filelayer.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/hw.h"
#include "support/strutil.h"

namespace zrv {

namespace {

constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint8_t kCriticalVector = 0x24;
constexpr uint16_t kCriticalHandlerOffset = 0x2400;  // the layer's handler in this code segment

// Where the layer's buffers lie in this program's data segment (DS:DX of the calls).
constexpr uint16_t kNameBufferOffset = 0x0600;
constexpr uint16_t kDtaOffset = 0x0650;

constexpr size_t kNameBufferBytes = 80;
constexpr size_t kMaxNameChars = 78;
constexpr size_t kDtaBytes = 43;
constexpr size_t kFcbBytes = 44;
constexpr uint16_t kSearchAttributes = 0x27;  // read-only, hidden, system, archive

// DOS codes and the layer's own codes behind them.
constexpr uint16_t kDosFileNotFound = 0x02;
constexpr uint16_t kDosAccessDenied = 0x05;
constexpr uint16_t kDosInvalidHandle = 0x06;
constexpr uint16_t kDosSharingViolation = 0x20;
constexpr uint16_t kDosLockViolation = 0x21;
constexpr uint16_t kCodeBadName = 0x13;
constexpr uint16_t kCodeEndOfFile = 0x17;
constexpr uint16_t kCodeBufferTooSmall = 0x1B;
constexpr uint16_t kCodeLockViolation = 0x1E;
constexpr uint16_t kCodeSharingViolation = 0x1F;

constexpr char kCr = '\r';
constexpr char kEndOfText = 0x1A;

// One set per program, as each program links its own copy of the layer.
struct LayerState {
  int16_t error_number = 0;
  uint8_t critical_flag = 0;
  bool abort_address = false;  // an operation runs: a critical error abandons it
  uint8_t dos_major = 0;
  hw::FarPtr saved_vector{};
  char name_buffer[kNameBufferBytes] = {};
  uint8_t dta[kDtaBytes] = {};
  uint8_t fcb[kFcbBytes] = {};
  std::string line_result;
};
LayerState g_layer;

hw::Regs DosRegs(uint16_t ax) {
  hw::Regs r;
  r.ax = ax;
  r.ds = hw::OwnDataSegment();
  return r;
}

void SetError(uint16_t code) {
  g_layer.error_number = filelayer_internal::DosErrorNumber(code);
}

// Interrupt 24h while an operation runs: note the error and let DOS return to the program,
// which never sees DOS's prompt.
void CriticalErrorHandler(hw::Regs& regs, void*) {
  // Interrupts are on again here: emulated interrupts arrive at poll points, and the handler
  // holds no guard.
  bool mapped = false;
  if (g_layer.dos_major >= 3) {
    hw::Regs x = DosRegs(0x5900);
    x.bx = 0;
    hw::Int(kDosInterrupt, x);
    if (x.ax == kDosSharingViolation || x.ax == kDosLockViolation) {
      SetError(x.ax == kDosSharingViolation ? kCodeSharingViolation : kCodeLockViolation);
      mapped = true;
    }
  }
  if (!mapped) g_layer.error_number = filelayer_internal::CriticalErrorNumber(regs.di);
  g_layer.critical_flag = 1;
  regs.set_al(0);  // ignore
}

// A guarded operation: the begin step at construction, the end step at destruction, so the
// interrupt 24h vector is put back on every way out, the abort path included.
class Operation {
 public:
  Operation() {
    g_layer.abort_address = true;
    hw::Regs r = DosRegs(0x3500 | kCriticalVector);
    hw::Int(kDosInterrupt, r);
    g_layer.saved_vector = hw::FarPtr{r.bx, r.es};
    const hw::FarPtr handler =
        hw::RegisterHandler(hw::OwnCodeSegment(), kCriticalHandlerOffset, &CriticalErrorHandler);
    r = DosRegs(0x2500 | kCriticalVector);
    r.ds = handler.segment;
    r.dx = handler.offset;
    hw::Int(kDosInterrupt, r);
    r = DosRegs(0x3000);
    hw::Int(kDosInterrupt, r);
    g_layer.dos_major = r.al();
    g_layer.error_number = 0;
    g_layer.critical_flag = 0;
  }

  ~Operation() {
    hw::Regs r = DosRegs(0x2500 | kCriticalVector);
    r.ds = g_layer.saved_vector.segment;
    r.dx = g_layer.saved_vector.offset;
    hw::Int(kDosInterrupt, r);
    g_layer.abort_address = false;
  }

  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // The call step. False: a critical error abandoned the operation; the caller returns at once,
  // which is its abort address.
  static bool Call(hw::Regs& r, void* buffer = nullptr) {
    hw::Int(kDosInterrupt, r, buffer);
    if (g_layer.critical_flag == 0) return true;
    g_layer.critical_flag = 0;
    if (g_layer.abort_address) return false;
    r.set_carry(true);
    return true;
  }
};

// Reads exactly `count` bytes; a short read is the end of the file.
void ReadExactly(int16_t handle, void* into, uint16_t count) {
  hw::Regs r = DosRegs(0x3F00);
  r.bx = static_cast<uint16_t>(handle);
  r.cx = count;
  if (!Operation::Call(r, into)) return;
  if (r.carry()) {
    SetError(r.ax);
  } else if (r.ax < count) {
    SetError(kCodeEndOfFile);
  }
}

void ReadInto(int16_t handle, std::span<uint8_t> memory, int16_t count) {
  const Operation op;
  const auto n = static_cast<uint16_t>(count);
  if (n == 0 || n > memory.size()) {
    SetError(kCodeBufferTooSmall);
    return;
  }
  ReadExactly(handle, memory.data(), n);
}

const std::string& NoLine() {
  return StrResult(g_layer.line_result, nullptr, 0);
}

}  // namespace

namespace filelayer_internal {

int16_t DosErrorNumber(uint16_t code) {
  static constexpr int16_t kNumbers[34] = {
      0,  127, 53, 76, 78, 75, 52, 127, 127, 127, 127, 127, 127, 127, 127, 77, 75,
      74, 53,  64, 58, 61, 67, 62, 80,  81,  82,  83,  84,  73,  85,  86,  87, 127,
  };
  return kNumbers[std::min<uint16_t>(code, 33)];
}

int16_t CriticalErrorNumber(uint16_t driver_code) {
  static constexpr int16_t kNumbers[14] = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127};
  return kNumbers[std::min<uint16_t>(driver_code & 0xFF, 13)];
}

uint16_t NameToAsciiz(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameChars) return kCodeBadName;
  std::memcpy(g_layer.name_buffer, name.data(), name.size());
  g_layer.name_buffer[name.size()] = '\0';
  return 0;
}

const char* NameBuffer() {
  return g_layer.name_buffer;
}

void FcbInit(uint8_t attribute) {
  std::memset(g_layer.fcb, 0, sizeof g_layer.fcb);
  g_layer.fcb[0] = 0xFF;
  g_layer.fcb[6] = attribute;
  std::memset(g_layer.fcb + 8, '?', 11);
}

const uint8_t* Fcb() {
  return g_layer.fcb;
}

}  // namespace filelayer_internal

int16_t FileExists(const std::string& name) {
  const Operation op;
  if (const uint16_t code = filelayer_internal::NameToAsciiz(name); code != 0) {
    SetError(code);
    return 0;
  }
  hw::Regs r = DosRegs(0x1A00);
  r.dx = kDtaOffset;
  if (!Operation::Call(r, g_layer.dta)) return 0;
  r = DosRegs(0x4E00);
  r.cx = kSearchAttributes;
  r.dx = kNameBufferOffset;
  if (!Operation::Call(r, g_layer.name_buffer)) return 0;
  if (!r.carry()) return -1;
  if (r.ax != kDosFileNotFound) SetError(r.ax);
  return 0;
}

void FileOpenRW(const std::string& name, int16_t& handle) {
  const Operation op;
  handle = -1;
  if (const uint16_t code = filelayer_internal::NameToAsciiz(name); code != 0) {
    SetError(code);
    return;
  }
  hw::Regs r = DosRegs(0x3D02);
  r.dx = kNameBufferOffset;
  if (!Operation::Call(r, g_layer.name_buffer)) return;
  if (!r.carry()) {
    handle = static_cast<int16_t>(r.ax);
    return;
  }
  uint16_t code = r.ax;
  if (code == kDosAccessDenied && g_layer.dos_major >= 3) {
    hw::Regs x = DosRegs(0x5900);
    x.bx = 0;
    if (!Operation::Call(x)) return;
    if (x.ax == kDosSharingViolation) code = kCodeSharingViolation;
    if (x.ax == kDosLockViolation) code = kCodeLockViolation;
  }
  SetError(code);
}

void FileSeek(int16_t handle, int32_t position) {
  const Operation op;
  if (handle == 0) {
    SetError(kDosInvalidHandle);
    return;
  }
  hw::Regs r = DosRegs(0x4200);
  r.bx = static_cast<uint16_t>(handle);
  const auto at = static_cast<uint32_t>(position);
  r.cx = static_cast<uint16_t>(at >> 16);
  r.dx = static_cast<uint16_t>(at);
  if (!Operation::Call(r)) return;
  if (r.carry()) SetError(r.ax);
}

void FileReadNear(int16_t handle, std::span<uint8_t> variable, int16_t count) {
  ReadInto(handle, variable, count);
}

void FileReadFar(int16_t handle, std::span<uint8_t> memory, int16_t count) {
  ReadInto(handle, memory, count);
}

void FileReadString(int16_t handle, std::string& buffer) {
  const Operation op;
  if (buffer.empty() || buffer.size() > 0xFFFF) {
    SetError(kCodeBufferTooSmall);
    return;
  }
  ReadExactly(handle, buffer.data(), static_cast<uint16_t>(buffer.size()));
}

const std::string& FileReadLine(int16_t handle, std::string& buffer) {
  const Operation op;
  if (buffer.empty()) {
    SetError(kCodeBufferTooSmall);
    return NoLine();
  }
  const auto asked = static_cast<uint16_t>(std::min<size_t>(buffer.size(), 0xFFFF));
  hw::Regs r = DosRegs(0x3F00);
  r.bx = static_cast<uint16_t>(handle);
  r.cx = asked;
  if (!Operation::Call(r, buffer.data())) return NoLine();
  if (r.carry()) {
    SetError(r.ax);
    return NoLine();
  }
  const uint16_t got = r.ax;
  if (got == 0) {
    SetError(kCodeEndOfFile);
    return NoLine();
  }
  const bool end_of_file = got < asked;
  const char* cr = static_cast<const char*>(std::memchr(buffer.data(), kCr, got));
  size_t length = got;
  if (cr != nullptr) {
    length = static_cast<size_t>(cr - buffer.data());
    // Behind the CR and the byte after it: lines end with CR LF.
    const int32_t back = static_cast<int32_t>(length + 2) - static_cast<int32_t>(got);
    hw::Regs s = DosRegs(0x4201);
    s.bx = static_cast<uint16_t>(handle);
    s.cx = static_cast<uint16_t>(static_cast<uint32_t>(back) >> 16);
    s.dx = static_cast<uint16_t>(static_cast<uint32_t>(back));
    if (!Operation::Call(s)) return NoLine();
    if (s.carry()) {
      SetError(s.ax);
      return NoLine();
    }
  }
  if (length > 0 && buffer[length - 1] == kEndOfText) --length;
  if (cr == nullptr && !end_of_file) SetError(kCodeBufferTooSmall);
  return StrResult(g_layer.line_result, buffer.data(), length);
}

void FileClose(int16_t handle) {
  const Operation op;
  if (handle >= 0 && handle <= 4) {
    SetError(kDosInvalidHandle);
    return;
  }
  hw::Regs r = DosRegs(0x3E00);
  r.bx = static_cast<uint16_t>(handle);
  if (!Operation::Call(r)) return;
  if (r.carry()) SetError(r.ax);
}

int16_t FileErrorFlag() {
  return g_layer.error_number != 0 ? int16_t{-1} : int16_t{0};
}

int16_t FileErrorNumber() {
  return g_layer.error_number;
}

void FileSetError(int16_t number) {
  g_layer.error_number = number;
}

}  // namespace zrv
