#include "support/strutil.h"

#include <algorithm>
#include <limits>

namespace zrv {

namespace {

bool IsBlankChar(char c) {
  return c == ' ' || c == '\0';
}

}  // namespace

const std::string& StrResult(std::string& temporary, const char* chars, std::size_t length) {
  // Built aside first: `chars` may lie inside the temporary whose contents are being replaced.
  std::string fresh = length == 0 ? std::string() : std::string(chars, length);
  temporary.swap(fresh);
  return temporary;
}

int16_t FirstCharCode(const std::string& s) {
  if (s.empty()) return -1;
  // Through unsigned char: codes above 127 are characters, not negative numbers.
  return static_cast<int16_t>(static_cast<unsigned char>(s.front()));
}

int16_t IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), IsBlankChar) ? -1 : 0;
}

const std::string& TrimTrailing(const std::string& s) {
  static std::string result;
  std::size_t length = s.size();
  while (length > 0 && IsBlankChar(s[length - 1])) --length;
  return StrResult(result, s.data(), length);
}

void CapitalizeWords(std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool starts_word = i == 0 || s[i - 1] == ' ';
    if (starts_word && s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
}

int16_t LastNonEmpty(std::span<const std::string> items, int16_t n) {
  if (items.empty()) return 0;
  const std::size_t last = items.size() - 1;
  std::size_t i = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), last);
  for (; i >= 1; --i) {
    if (!items[i].empty()) return static_cast<int16_t>(i);
  }
  return 0;
}

int16_t LongestString(std::span<const std::string> items) {
  std::size_t longest = 0;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  constexpr std::size_t kLimit = std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(std::min(longest, kLimit));
}

int16_t LargerInt(int16_t a, int16_t b) {
  return b > a ? b : a;
}
int16_t SmallerInt(int16_t a, int16_t b) {
  return b < a ? b : a;
}
int32_t LargerLong(int32_t a, int32_t b) {
  return b > a ? b : a;
}
int32_t SmallerLong(int32_t a, int32_t b) {
  return b < a ? b : a;
}

}  // namespace zrv
