// The file layer: a few file operations on DOS handles that never stop the program.
//
// Every operation clears the layer's error number, runs its DOS calls (interrupt 21h) under the
// layer's own critical-error handler (interrupt 24h, installed for the operation only and put
// back on every way out), and on any failure stores an error number instead of raising an error.
// After each routine FileErrorFlag tells whether it failed; a failed FileOpenRW also leaves the
// handle at -1. A critical error (drive not ready 71, write-protected 70, general failure 57 ...)
// abandons the operation; the program goes on.
//
// Error numbers from DOS codes (codes of 33 and above count as 33):
//
//   0 none 0 | 1 127 | 2 53 | 3 76 | 4 78 | 5 75 | 6 52 | 7-14 127 | 15 77 | 16 75 | 17 74 |
//   18 53 | 19 bad name 64 | 20 exists 58 | 21 disk full 61 | 22 directory full 67 |
//   23 end of file 62 | 24 80 | 25 81 | 26 82 | 27 buffer too small 83 | 28 84 |
//   29 not supported 73 | 30 lock 85 | 31 sharing 86 | 32 read-only 87 | 33 127
//
// and from critical errors (the driver code's low byte; 13 and above count as 13):
//
//   0 70 | 1 68 | 2 71 | 3-6 57 | 7 72 | 8 57 | 9 27 | 10 25 | 11 57 | 12 57 | 13 127
//
// Handles are DOS handles in 16-bit integers. The variable of FileReadNear and the far memory of
// FileReadFar are the caller's bytes; a count larger than they hold is refused as a buffer too
// small (83) without a read, so no read runs past them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

namespace zrv {

// -1 when a file matches the name (wildcards allowed), else 0. A missing file is no error; a
// missing path gives 76, a bad name 64.
int16_t FileExists(const std::string& name);

// Opens the file for reading and writing. handle = the DOS handle, or -1 with the error number
// set (75 for a read-only file, 86 and 85 for sharing and lock violations).
void FileOpenRW(const std::string& name, int16_t& handle);

// Positions the file at an absolute byte position. Handle 0 is refused (52) without a DOS call.
void FileSeek(int16_t handle, int32_t position);

// Reads exactly `count` bytes into the caller's variable. Count 0: 83 without a read. Fewer
// bytes than count: 62, the bytes read stay in the variable.
void FileReadNear(int16_t handle, std::span<uint8_t> variable, int16_t count);
template <typename T>
requires std::is_trivially_copyable_v<T>
void FileReadNear(int16_t handle, T& variable, int16_t count) {
  FileReadNear(handle, std::span<uint8_t>(reinterpret_cast<uint8_t*>(&variable), sizeof(T)), count);
}

// As FileReadNear, into far memory (the form loader reads its field records straight into its
// array with it).
void FileReadFar(int16_t handle, std::span<uint8_t> memory, int16_t count);

// Reads exactly as many bytes as the string is long into its own storage. Empty: 83 without a
// read; fewer bytes: 62.
void FileReadString(int16_t handle, std::string& buffer);

// Reads one text line. The buffer string's length is how much is read at once; it receives the
// raw bytes. The line is the bytes before the first CR (the file is then positioned behind the CR
// and the byte after it, normally its LF), without a final ^Z. The last line of the file needs no
// CR. A buffer full of bytes without a CR is returned whole with 83 and the file stays behind the
// buffer, so the next call continues the same line. Empty buffer: 83; nothing left: 62; both
// with an empty result. Temporary result: valid until FileReadLine runs again.
const std::string& FileReadLine(int16_t handle, std::string& buffer);

// Closes the handle. Handles 0 to 4 (the standard devices) are refused (52) without a DOS call.
void FileClose(int16_t handle);

// -1 when the error number is not 0, else 0.
int16_t FileErrorFlag();
int16_t FileErrorNumber();
// Sets the error number (0 clears it); the form loader reports its own format errors with it.
void FileSetError(int16_t number);

namespace filelayer_internal {

int16_t DosErrorNumber(uint16_t code);
int16_t CriticalErrorNumber(uint16_t driver_code);

// Copies the name with a terminating zero into the layer's 80-byte name buffer: 0, or the
// bad-name code 13h for an empty name or one longer than 78 characters (nothing copied then).
uint16_t NameToAsciiz(const std::string& name);
const char* NameBuffer();

// Prepares the 44-byte extended file control block for a directory search: all bytes 0, then
// FFh in byte 0, the attribute in byte 6 and eleven "?" as the name (bytes 8 to 18).
void FcbInit(uint8_t attribute);
const uint8_t* Fcb();

}  // namespace filelayer_internal

}  // namespace zrv
