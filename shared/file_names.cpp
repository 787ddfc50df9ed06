#include "shared/file_names.h"

#include <array>

#include "shared/shared_state.h"

namespace zrv {

namespace {

constexpr std::array<const char*, kFileEntryCount> kShippedNames = {
#define ZRV_FILE_ENTRY(entry, name, file) file,
    ZRV_FILE_NAMES(ZRV_FILE_ENTRY)
#undef ZRV_FILE_ENTRY
};

// The list must hold every entry once and in order, or the names would shift.
constexpr bool EntriesInOrder() {
  int expected = 1;
#define ZRV_FILE_ENTRY(entry, name, file) \
  if (entry != expected++) return false;
  ZRV_FILE_NAMES(ZRV_FILE_ENTRY)
#undef ZRV_FILE_ENTRY
  return expected == kFileEntryCount + 1;
}
static_assert(EntriesInOrder());

}  // namespace

const char* ShippedFileName(int entry) {
  if (entry < 1 || entry > kFileEntryCount) return "";
  return kShippedNames[static_cast<std::size_t>(entry - 1)];
}

std::string FileName(FileEntry entry) {
  std::string name = SharedState.FileNameTable(EntryNumber(entry));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string FormBaseName(FileEntry picture) {
  std::string name = FileName(picture);
  name.resize(name.size() > 4 ? name.size() - 4 : 0);
  return name;
}

}  // namespace zrv
