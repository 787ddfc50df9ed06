// String and integer helpers of the support routines: the temporary-result convention, blank
// tests, trimming, proper case, list counts and signed minimum and maximum.
//
// Texts are code page 437 bytes held in std::string. Truth values are -1 (true) and 0 (false).
// Wherever these helpers skip or test blanks, both the space (20h) and the NUL byte (00h) count
// as blank, because fixed-length record fields arrive padded with either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zrv {

// Every support routine that returns a text owns exactly one temporary string and returns a
// reference to it. The text therefore stays valid only until the same routine runs again; a
// caller that needs it longer copies it first. StrResult is the single place where a routine's
// temporary gets its new contents: the previous contents are released and `length` bytes from
// `chars` are assigned (length 0 gives the empty string; `chars` may then be null). `chars` may
// point into the temporary itself.
const std::string& StrResult(std::string& temporary, const char* chars, std::size_t length);

// The character code 0-255 of the first character; -1 for an empty text.
int16_t FirstCharCode(const std::string& s);

// -1 when s is empty or holds only spaces and NUL bytes, else 0.
int16_t IsBlank(const std::string& s);

// s without its trailing spaces and NUL bytes (leading blanks stay). Temporary result: valid
// until the next TrimTrailing call.
const std::string& TrimTrailing(const std::string& s);

// Raises every letter a-z that starts s or follows a space; nothing else changes, so letters after
// a hyphen or an apostrophe keep their case and upper-case letters are never lowered. The length
// of s never changes.
void CapitalizeWords(std::string& s);

// The highest index i from n down to 1 whose element is not empty; 0 when elements 1 to n are all
// empty or n is 0 or less. Element i of `items` is array index i; element 0 is never looked at. An
// n beyond the last element starts the walk at the last element, so a stale count never reads
// past the array.
int16_t LastNonEmpty(std::span<const std::string> items, int16_t n);

// The greatest length among all elements; 0 for an array that is not allocated (empty span) or
// has no elements. Lengths beyond 32767 report 32767.
int16_t LongestString(std::span<const std::string> items);

// Signed larger and smaller of two integers; a when they are equal.
int16_t LargerInt(int16_t a, int16_t b);
int16_t SmallerInt(int16_t a, int16_t b);
// The same for 32-bit integers, compared as signed values.
int32_t LargerLong(int32_t a, int32_t b);
int32_t SmallerLong(int32_t a, int32_t b);

}  // namespace zrv
