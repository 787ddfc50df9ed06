// A scratch machine file for the benchmarks: created in a temporary folder, powered on as zrv
// does, attached to this process, and removed again.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"

namespace zrv::bench {

inline double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One run of zrv with its output in files of `scratch`: its exit status, or -1 when it did not
// start. `seconds` receives the wall time from the spawn to the end.
inline int RunZrv(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                  double& seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (scratch / "stdout.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (scratch / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double start = MonotonicSeconds();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  seconds = MonotonicSeconds() - start;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// Times one whole zrv run per iteration, `out` emptied before each (manual time: the wall time
// of the run). A run that fails ends the benchmark with its status and error output.
inline void TimeZrvRuns(benchmark::State& state, const std::vector<std::string>& args,
                        const std::filesystem::path& scratch, const std::filesystem::path& out) {
  for (auto _ : state) {
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    double seconds = 0;
    const int status = RunZrv(args, scratch, seconds);
    if (status != 0) {
      state.SkipWithError(("zrv ended with status " + std::to_string(status) + ": " +
                           ReadText(scratch / "stderr.txt"))
                              .c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
}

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
