// A drive for tests: a temporary root holding the user folder, the shipped data folder and a
// folder beside them that no file operation may touch, with a machine whose configuration
// points at the first two.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/machine/hw.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace zrv::test {

class Drive {
 public:
  Drive() : dir_("drive"), root_(dir_.path()) {
    std::filesystem::create_directories(root_ / "user");
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "outside");
    machine::Config config = machine::DefaultConfig();
    std::strcpy(config.user_dir, user().c_str());
    std::strcpy(config.data_dir, data().c_str());
    machine_ = std::make_unique<TestMachine>(config);
  }
  ~Drive() { machine_.reset(); }
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path user() const { return root_ / "user"; }
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path outside() const { return root_ / "outside"; }
  TestMachine& machine() { return *machine_; }

  static void WriteHost(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Every file and folder under `dir` with its contents, permissions and change time.
  static std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      struct stat st {};
      lstat(e.path().c_str(), &st);
      std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) +
                         "." + std::to_string(st.st_mtim.tv_nsec);
      if (e.is_regular_file()) what += " " + ReadHost(e.path());
      files[std::filesystem::relative(e.path(), dir).string()] = what;
    }
    return files;
  }

 private:
  TempDir dir_;
  std::filesystem::path root_;
  std::unique_ptr<TestMachine> machine_;
};

// Interrupt 21h with a name in the buffer.
inline hw::Regs Dos(uint16_t ax, const void* buffer = nullptr, uint16_t bx = 0, uint16_t cx = 0,
                    uint16_t dx = 0) {
  hw::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  hw::Int(0x21, r, const_cast<void*>(buffer));
  return r;
}

}  // namespace zrv::test
