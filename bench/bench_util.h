// A scratch machine file for the benchmarks: created in a temporary folder, powered on as zrv
// does, attached to this process, and removed again.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"

namespace zrv::bench {

// A new folder zrv-bench-<tag>-XXXXXX under $TMPDIR (or /tmp); empty when it cannot be made.
inline std::string MakeTempFolder(const std::string& tag) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ =
      std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/zrv-bench-" + tag + "-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) return "";
  return templ;
}

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  bool Create(const std::string& tag) {
    path_ = MakeTempFolder(tag);
    return !path_.empty();
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ScratchMachine {
 public:
  // Returns false (with the reason in error()) when the file cannot be made.
  bool Create(const machine::Config& config) {
    dir_ = MakeTempFolder("machine");
    if (dir_.empty()) {
      error_ = "cannot create a temporary folder";
      return false;
    }
    path_ = dir_ + "/machine.zrv";
    error_ = machine::CreateFile(path_, config);
    if (error_.empty()) error_ = machine::AttachPath(path_);
    if (!error_.empty()) return false;
    rt::PowerOn(machine::M());
    return true;
  }
  ~ScratchMachine() {
    machine::Detach();
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  ScratchMachine() = default;
  ScratchMachine(const ScratchMachine&) = delete;
  ScratchMachine& operator=(const ScratchMachine&) = delete;

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string dir_;
  std::string path_;
  std::string error_;
};

}  // namespace zrv::bench
