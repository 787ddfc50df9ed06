#include "host/runner.h"

#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/console.h"
#include "host/printer_command.h"
#include "host/script_compiler.h"
#include "platform/runtime/runtime.h"

namespace zrv::host {

namespace {

namespace fs = std::filesystem;

// Headless runs without a limit of their own still end: a script that waits for something that
// never comes must not hang a test run.
constexpr double kDefaultHeadlessWallSeconds = 600;
// The programs check the wall limit themselves; zrv steps in only when one of them stops
// reaching poll points.
constexpr int64_t kWallGraceNs = 5'000'000'000;
// After the user closed the window (or stopped zrv), a program that has not reached a poll point
// within this time is not coming back.
constexpr int64_t kStopGraceNs = 10'000'000'000;

volatile sig_atomic_t g_stop_requested = 0;
void OnStopSignal(int) {
  g_stop_requested = 1;
}

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool CopyPath(char* dst, size_t size, const std::string& value) {
  if (value.size() >= size) return false;
  std::memset(dst, 0, size);
  std::memcpy(dst, value.data(), value.size());
  return true;
}

std::optional<uint64_t> Seconds(const std::string& word) {
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end == word.c_str() || *end != '\0' || !(v >= 0) || v > 1e9) return std::nullopt;
  return static_cast<uint64_t>(std::llround(v * 1e9));
}

std::string SelfDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

std::string DefaultUserDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::string(xdg) + "/zrv";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/zrv";
  }
  return "zrv-user";
}

void WriteHandOverLog(const machine::Machine& m, const std::string& out_dir) {
  std::ofstream log(out_dir + "/handover.log", std::ios::trunc);
  const uint32_t total = m.runtime.hand_overs;
  const uint32_t first =
      total > machine::kHandOverLogEntries ? total - machine::kHandOverLogEntries : 0;
  for (uint32_t i = first; i < total; ++i) {
    const machine::HandOverEntry& e = m.runtime.log[i % machine::kHandOverLogEntries];
    log << std::string(e.from, strnlen(e.from, sizeof e.from)) << ' '
        << std::string(e.to, strnlen(e.to, sizeof e.to)) << ' ' << e.code << '\n';
  }
}

}  // namespace

const char* UsageText() {
  return "usage: zrv [options] [/B]\n"
         "  Starts the Zarvelin trip planner.\n"
         "options:\n"
         "  --headless            run without a window (for tests and scripts)\n"
         "  --script FILE         play FILE's mouse and keyboard commands (headless)\n"
         "  --out DIR             where a headless run leaves its logs, dumps and user folder\n"
         "  --programs DIR        where the programs are (default: beside zrv)\n"
         "  --data DIR            the shipped data folder\n"
         "  --user DIR            the user's folder (default: $XDG_DATA_HOME/zrv)\n"
         "  --machine FILE        keep the PC's machine file at FILE (zrv-shot reads it)\n"
         "  --max-virtual SECS    end the run after SECS seconds of virtual time\n"
         "  --max-polls N         end the run after N poll points\n"
         "  --max-wall SECS       end the run after SECS seconds of real time\n"
         "  --mouse present|absent|dummy\n"
         "  --adapter vga|vga-mono|ega|cga|hercules|hercules-driver\n"
         "  --relative-mouse      relative mouse motion with the driver's mickey ratio\n"
         "  --start HH:MM:SS      time of day when the PC starts (default 09:00:00)\n"
         "  --printer-command CMD also pipe every print job to CMD (words, no shell),\n"
         "                        for example 'lp -o raw'; the jobs stay in the printer folder\n"
         "  /B                    passed to the programs on their command line\n";
}

std::string ParseOptions(const std::vector<std::string>& args, RunOptions& o, bool& help) {
  help = false;
  std::string tail;
  bool wall_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--relative-mouse") {
      o.config.relative_mouse = 1;
    } else if (a == "--script" || a == "--out" || a == "--programs" || a == "--data" ||
               a == "--user" || a == "--machine") {
      if (!value(v) || v.empty()) return a + " needs a value";
      (a == "--script"     ? o.script_path
       : a == "--out"      ? o.out_dir
       : a == "--programs" ? o.program_dir
       : a == "--data"     ? o.data_dir
       : a == "--user"     ? o.user_dir
                           : o.machine_path) = v;
    } else if (a == "--printer-command") {
      if (!value(v)) return "--printer-command needs a command";
      o.printer_command = SplitCommand(v);
      if (o.printer_command.empty()) return "--printer-command needs a command";
    } else if (a == "--max-virtual" || a == "--max-wall") {
      if (!value(v)) return a + " needs a number of seconds";
      const auto ns = Seconds(v);
      if (!ns) return a + ": '" + v + "' is not a number of seconds";
      (a == "--max-virtual" ? o.config.limit_virtual_ns : o.config.limit_wall_ns) = *ns;
      if (a == "--max-wall") wall_given = true;
    } else if (a == "--max-polls") {
      if (!value(v)) return a + " needs a number";
      char* end = nullptr;
      const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0') return a + ": '" + v + "' is not a number";
      o.config.limit_polls = n;
    } else if (a == "--mouse") {
      if (!value(v)) return "--mouse needs present, absent or dummy";
      if (v == "present") {
        o.config.mouse_profile = machine::MouseProfile::kPresent;
      } else if (v == "absent") {
        o.config.mouse_profile = machine::MouseProfile::kAbsent;
      } else if (v == "dummy") {
        o.config.mouse_profile = machine::MouseProfile::kDummy;
      } else {
        return "--mouse: unknown profile '" + v + "'";
      }
    } else if (a == "--adapter") {
      if (!value(v)) return "--adapter needs a profile";
      static const std::pair<const char*, machine::AdapterProfile> kAdapters[] = {
          {"vga", machine::AdapterProfile::kVgaColour},
          {"vga-mono", machine::AdapterProfile::kVgaMono},
          {"ega", machine::AdapterProfile::kEgaColour},
          {"cga", machine::AdapterProfile::kCga},
          {"hercules", machine::AdapterProfile::kHercules},
          {"hercules-driver", machine::AdapterProfile::kHerculesDriver},
      };
      bool found = false;
      for (const auto& [name, profile] : kAdapters) {
        if (v == name) {
          o.config.adapter_profile = profile;
          found = true;
        }
      }
      if (!found) return "--adapter: unknown profile '" + v + "'";
    } else if (a == "--start") {
      if (!value(v)) return "--start needs HH:MM:SS";
      unsigned h = 0, m = 0, s = 0;
      char extra = 0;
      if (std::sscanf(v.c_str(), "%u:%u:%u%c", &h, &m, &s, &extra) != 3 || h > 23 || m > 59 ||
          s > 59) {
        return "--start: '" + v + "' is not a time HH:MM:SS";
      }
      o.config.start_of_day_ns = ((h * 60ull + m) * 60ull + s) * 1'000'000'000ull;
    } else if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
      return "unknown option " + a;
    } else {
      // Everything else is the programs' command line, as DOS would pass it.
      if (!tail.empty()) tail += ' ';
      tail += a;
    }
  }
  if (!CopyPath(o.config.command_tail, sizeof o.config.command_tail, tail)) {
    return "the command line for the programs is too long";
  }
  if (!o.script_path.empty() && !o.headless) return "--script needs --headless";
  if (o.headless && o.out_dir.empty()) return "--headless needs --out DIR";
  if (o.headless && !wall_given) {
    o.config.limit_wall_ns = static_cast<uint64_t>(kDefaultHeadlessWallSeconds * 1e9);
  }
  o.config.headless = o.headless ? 1 : 0;
  o.config.paced = o.headless ? 0 : 1;
  return {};
}

int Run(RunOptions o) {
  std::error_code ec;
  if (o.program_dir.empty()) o.program_dir = SelfDir();
  if (o.data_dir.empty()) o.data_dir = (fs::path(o.program_dir).parent_path() / "data").string();
  if (o.headless) {
    fs::create_directories(o.out_dir, ec);
    if (ec) {
      std::fprintf(stderr, "zrv: cannot create %s: %s\n", o.out_dir.c_str(), ec.message().c_str());
      return kStatusUsage;
    }
    if (o.user_dir.empty()) o.user_dir = o.out_dir + "/user";
  }
  if (o.user_dir.empty()) o.user_dir = DefaultUserDir();
  fs::create_directories(o.user_dir, ec);
  if (ec) {
    std::fprintf(stderr, "zrv: cannot create the user folder %s: %s\n", o.user_dir.c_str(),
                 ec.message().c_str());
    return kStatusUsage;
  }
  machine::Config& c = o.config;
  if (!CopyPath(c.program_dir, sizeof c.program_dir, o.program_dir) ||
      !CopyPath(c.data_dir, sizeof c.data_dir, o.data_dir) ||
      !CopyPath(c.user_dir, sizeof c.user_dir, o.user_dir) ||
      !CopyPath(c.out_dir, sizeof c.out_dir, o.out_dir)) {
    std::fprintf(stderr, "zrv: a folder name is too long\n");
    return kStatusUsage;
  }

  CompiledScript script;
  if (!o.script_path.empty()) {
    std::ifstream in(o.script_path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zrv: cannot read the script %s\n", o.script_path.c_str());
      return kStatusUsage;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = CompileScript(text.str(), o.script_path);
    if (!script.error.empty()) {
      std::fprintf(stderr, "zrv: %s\n", script.error.c_str());
      return kStatusUsage;
    }
  }

  const std::string launcher = rt::FindProgram(o.program_dir, o.launcher);
  if (launcher.empty()) {
    std::fprintf(stderr, "zrv: the launcher %s is not in %s\n", o.launcher.c_str(),
                 o.program_dir.c_str());
    return machine::kStatusHandOverFailed;
  }

  // The machine file lives beside a headless run's results, where zrv-shot and a person can
  // look at it afterwards; an interactive run keeps it in a temporary place (where zrv-shot
  // finds the newest one) unless told where.
  std::string machine_path = o.machine_path;
  const bool keep_machine = o.headless || !o.machine_path.empty();
  if (machine_path.empty() && o.headless) {
    machine_path = o.out_dir + "/machine.zrv";
  } else if (machine_path.empty()) {
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::string templ =
        std::string(runtime_dir != nullptr && *runtime_dir == '/' ? runtime_dir : "/tmp") +
        "/zrv-machine-XXXXXX";
    const int fd = mkstemp(templ.data());
    if (fd < 0) {
      std::fprintf(stderr, "zrv: cannot create the machine file: %s\n", std::strerror(errno));
      return kStatusUsage;
    }
    ::close(fd);
    machine_path = templ;
  }
  std::string why = machine::CreateFile(machine_path, c);
  if (why.empty()) why = machine::AttachPath(machine_path);
  if (!why.empty()) {
    std::fprintf(stderr, "zrv: %s\n", why.c_str());
    return kStatusUsage;
  }
  machine::Machine& m = machine::M();
  rt::PowerOn(m);
  std::copy(script.commands.begin(), script.commands.end(), m.script.commands);
  m.script.count = static_cast<uint32_t>(script.commands.size());

  // The window opens before the launcher starts, so that a missing display is said at once.
  std::unique_ptr<Console> console;
  if (!o.headless) {
    console = Console::Open(m, why);
    if (console == nullptr) {
      std::fprintf(stderr, "zrv: %s (zrv --headless runs without a window)\n", why.c_str());
      machine::Detach();
      if (!keep_machine) ::unlink(machine_path.c_str());
      return kStatusUsage;
    }
  }

  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);

  // Set before the fork: the child of a process that may have threads (the window system's)
  // calls nothing but async-signal-safe functions before exec.
  setenv(machine::kMachineEnv, machine_path.c_str(), 1);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "zrv: cannot start the launcher: %s\n", std::strerror(errno));
    return machine::kStatusHandOverFailed;
  }
  if (child == 0) {
    // Ctrl-C reaches zrv, which asks the programs to end properly at their next poll point.
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    char* argv[] = {const_cast<char*>(o.launcher.c_str()), nullptr};
    execv(launcher.c_str(), argv);
    static const char kCannot[] = "zrv: cannot start the launcher\n";
    const ssize_t ignored = ::write(STDERR_FILENO, kCannot, sizeof kCannot - 1);
    (void)ignored;
    _exit(machine::kStatusHandOverFailed);
  }

  std::optional<PrinterCommand> printer_command;
  if (!o.printer_command.empty()) printer_command.emplace(o.printer_command);
  const int64_t started = MonotonicNs();
  int64_t asked_at = 0;
  bool asked_to_stop = false;
  bool killed_for_wall = false;
  bool killed_after_stop = false;
  int wstatus = 0;
  while (true) {
    const pid_t r = waitpid(child, &wstatus, WNOHANG);
    if (r == child) break;
    if (r < 0 && errno != EINTR) break;
    // The program ends at its next poll point, running its exit list on the way.
    const bool window_closed = console != nullptr && !console->Pump(16);
    if ((g_stop_requested != 0 || window_closed) && !asked_to_stop) {
      asked_to_stop = true;
      asked_at = MonotonicNs();
      kill(child, SIGTERM);
    }
    if (asked_to_stop && !killed_after_stop && MonotonicNs() - asked_at > kStopGraceNs) {
      killed_after_stop = true;
      std::fprintf(stderr, "zrv: the program %s did not end; stopping it\n",
                   m.runtime.current_program);
      kill(child, SIGKILL);
    }
    if (c.limit_wall_ns != 0 && !killed_for_wall &&
        MonotonicNs() - started > static_cast<int64_t>(c.limit_wall_ns) + kWallGraceNs) {
      killed_for_wall = true;
      kill(child, SIGKILL);
    }
    if (printer_command) printer_command->Poll(m);
    if (console == nullptr) {
      timespec pause{0, 5'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  console.reset();  // the window closes with the system
  if (printer_command) printer_command->Finish(m);

  int status = 0;
  if (killed_for_wall) {
    std::fprintf(stderr, "zrv: wall time limit of %.1f s reached (a program stopped responding)\n",
                 static_cast<double>(c.limit_wall_ns) / 1e9);
    status = machine::kStatusLimit;
  } else if (WIFEXITED(wstatus)) {
    status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    std::fprintf(stderr, "zrv: the program %s stopped with signal %d (%s)\n",
                 m.runtime.current_program, WTERMSIG(wstatus), strsignal(WTERMSIG(wstatus)));
    status = 128 + WTERMSIG(wstatus);
  }
  if (o.headless) WriteHandOverLog(m, o.out_dir);
  machine::Detach();
  if (!keep_machine) ::unlink(machine_path.c_str());
  return status;
}

}  // namespace zrv::host
