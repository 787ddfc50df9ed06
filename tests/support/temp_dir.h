// The one way tests make temporary folders: a fresh folder under $TMPDIR (else /tmp) named
// zrv-LABEL-XXXXXX, removed with everything in it when the object goes, even where a test took
// away the write permission of a folder inside.
//
//   TempDir dir("drive");
//   std::ofstream(dir.path() / "ZRV31.DTA") << ...;
//
// A process that ends without unwinding (a death test's child, a program's end) leaves what it
// made behind: make the folder in the parent, before the child is forked.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace zrv::test {

class TempDir {
 public:
  explicit TempDir(std::string_view label = "test") {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = (tmp != nullptr && *tmp == '/' ? std::string(tmp) : std::string("/tmp")) +
                        "/zrv-" + std::string(label) + "-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror(templ.c_str());
      std::abort();
    }
    path_ = templ;
  }
  ~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zrv::test
