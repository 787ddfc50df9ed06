// The console: placement with black bars, the cursor overlay, host keys as scan codes, and the
// window itself under a virtual X display, as a person would see and use it.
#include "host/console.h"

#include <SDL_scancode.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host_test_support.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "support/temp_dir.h"

namespace zrv::host {
namespace {

namespace fs = std::filesystem;

TEST(ConsolePlacement, WholeNumberScalesCentredWithBars) {
  struct Case {
    int window_w, window_h, screen_w, screen_h;
    ScreenPlacement want;
  };
  const Case cases[] = {
      {1280, 960, 640, 480, {2, 0, 0, 1280, 960}},
      {1300, 1000, 640, 480, {2, 10, 20, 1280, 960}},
      {1920, 1080, 640, 480, {2, 320, 60, 1280, 960}},
      {1280, 960, 640, 400, {2, 0, 80, 1280, 800}},  // text mode: bars above and below
      {1280, 960, 640, 350, {2, 0, 130, 1280, 700}},
      {2000, 1000, 640, 480, {2, 360, 20, 1280, 960}},
      {640, 480, 640, 480, {1, 0, 0, 640, 480}},
      {600, 400, 640, 480, {1, -20, -40, 640, 480}},  // too small: never below scale 1
  };
  for (const Case& c : cases) {
    const ScreenPlacement p = PlaceScreen(c.window_w, c.window_h, c.screen_w, c.screen_h);
    EXPECT_EQ(p.scale, c.want.scale) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(p.x, c.want.x) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(p.y, c.want.y) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
  }
}

screenshot::IndexedImage Gradient(int width, int height) {
  screenshot::IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i % 16);
  return image;
}

// The four mask combinations on every colour: keep, invert, black, white.
TEST(ConsoleCursor, MasksCombineWithTheScreenUnderThem) {
  CursorShape c;
  c.visible = true;
  c.x = 20;
  c.y = 10;
  c.hot_x = 4;
  c.hot_y = 2;
  // Row r: columns 0-3 keep, 4-7 invert, 8-11 black, 12-15 white.
  for (int r = 0; r < 16; ++r) {
    c.screen_mask[r] = 0xFF00;
    c.cursor_mask[r] = 0x0F0F;
  }
  const screenshot::IndexedImage before = Gradient(64, 32);
  screenshot::IndexedImage image = before;
  DrawCursor(c, image);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int col = x - 16, row = y - 8;
      uint8_t want = before.At(x, y);
      if (col >= 0 && col < 16 && row >= 0 && row < 16) {
        const uint8_t kinds[4] = {want, static_cast<uint8_t>(want ^ 0x0F), 0, 15};
        want = kinds[col / 4];
      }
      ASSERT_EQ(image.At(x, y), want) << x << "," << y;
    }
  }
}

TEST(ConsoleCursor, ClippedAtTheEdgesAndAbsentWhenHidden) {
  CursorShape c;
  c.visible = true;
  for (int r = 0; r < 16; ++r) c.cursor_mask[r] = 0xFFFF;  // all white, screen mask 0
  struct Case {
    int x, y;
    int white;  // pixels inside the picture
  };
  const Case cases[] = {{-8, -8, 64}, {56, 24, 64}, {-16, 0, 0}, {63, 31, 1}, {0, 0, 256}};
  for (const Case& k : cases) {
    c.x = k.x;
    c.y = k.y;
    screenshot::IndexedImage image = Gradient(64, 32);
    for (uint8_t& p : image.pixels) p = 0;
    DrawCursor(c, image);
    int white = 0;
    for (const uint8_t p : image.pixels) white += p == 15 ? 1 : 0;
    EXPECT_EQ(white, k.white) << k.x << "," << k.y;
  }
  c.visible = false;
  c.x = c.y = 0;
  screenshot::IndexedImage image = Gradient(64, 32);
  const screenshot::IndexedImage before = image;
  DrawCursor(c, image);
  EXPECT_EQ(image.pixels, before.pixels);
}

TEST(ConsoleCursor, DriverPositionScalesOntoTheDisplayedScreen) {
  machine::MouseDriverState s{};
  s.x = 100;
  s.y = 45;
  s.virtual_w = 640;
  s.virtual_h = 200;  // the driver was reset in text mode
  s.hot_x = 1;
  s.hot_y = 2;
  s.screen_mask[3] = 0x1234;
  s.hide_counter = 0;
  CursorShape c = ReadCursor(s, 640, 400);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.x, 100);
  EXPECT_EQ(c.y, 90);
  EXPECT_EQ(c.hot_y, 2);
  EXPECT_EQ(c.screen_mask[3], 0x1234);
  s.hide_counter = -1;
  EXPECT_FALSE(ReadCursor(s, 640, 480).visible);
}

TEST(ConsoleKeys, HostKeysBecomeSetOneMakeCodes) {
  struct Case {
    SDL_Scancode scancode;
    const char* name;  // the same key by its script name, where it has one
    uint8_t make;
    bool grey;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, "A", 0x1E, false},
      {SDL_SCANCODE_0, "0", 0x0B, false},
      {SDL_SCANCODE_RETURN, "Enter", 0x1C, false},
      {SDL_SCANCODE_ESCAPE, "Esc", 0x01, false},
      {SDL_SCANCODE_TAB, "Tab", 0x0F, false},
      {SDL_SCANCODE_BACKSPACE, "Backspace", 0x0E, false},
      {SDL_SCANCODE_SPACE, "Space", 0x39, false},
      {SDL_SCANCODE_LSHIFT, "Shift", 0x2A, false},
      {SDL_SCANCODE_LCTRL, "Ctrl", 0x1D, false},
      {SDL_SCANCODE_LALT, "Alt", 0x38, false},
      {SDL_SCANCODE_F1, "F1", 0x3B, false},
      {SDL_SCANCODE_F10, "F10", 0x44, false},
      {SDL_SCANCODE_F11, "F11", 0x57, false},
      {SDL_SCANCODE_F12, "F12", 0x58, false},
      {SDL_SCANCODE_UP, "Up", 0x48, true},
      {SDL_SCANCODE_DOWN, "Down", 0x50, true},
      {SDL_SCANCODE_LEFT, "Left", 0x4B, true},
      {SDL_SCANCODE_RIGHT, "Right", 0x4D, true},
      {SDL_SCANCODE_HOME, "Home", 0x47, true},
      {SDL_SCANCODE_END, "End", 0x4F, true},
      {SDL_SCANCODE_PAGEUP, "PgUp", 0x49, true},
      {SDL_SCANCODE_PAGEDOWN, "PgDn", 0x51, true},
      {SDL_SCANCODE_INSERT, "Ins", 0x52, true},
      {SDL_SCANCODE_DELETE, "Del", 0x53, true},
      // The keypad twins of the grey keys, and keys only the console sends.
      {SDL_SCANCODE_KP_8, nullptr, 0x48, false},
      {SDL_SCANCODE_KP_ENTER, nullptr, 0x1C, true},
      {SDL_SCANCODE_KP_DIVIDE, nullptr, 0x35, true},
      {SDL_SCANCODE_RCTRL, nullptr, 0x1D, true},
      {SDL_SCANCODE_RSHIFT, nullptr, 0x36, false},
      {SDL_SCANCODE_NUMLOCKCLEAR, nullptr, 0x45, false},
  };
  for (const Case& c : cases) {
    const auto k = KeyForScancode(c.scancode);
    ASSERT_TRUE(k.has_value()) << c.scancode;
    EXPECT_EQ(k->make, c.make) << c.scancode;
    EXPECT_EQ(k->grey, c.grey) << c.scancode;
    if (c.name != nullptr) {
      const auto named = keyboard::KeyForName(c.name);
      ASSERT_TRUE(named.has_value()) << c.name;
      EXPECT_EQ(named->make, k->make) << c.name;
      EXPECT_EQ(named->grey, k->grey) << c.name;
    }
  }
  // Not forwarded to the PC.
  for (const SDL_Scancode s : {SDL_SCANCODE_PAUSE, SDL_SCANCODE_PRINTSCREEN,
                               SDL_SCANCODE_APPLICATION, SDL_SCANCODE_UNKNOWN}) {
    EXPECT_FALSE(KeyForScancode(s).has_value()) << s;
  }
}

// ---- The window under Xvfb ----------------------------------------------------------------------

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void Sleep(int ms) {
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000};
  nanosleep(&ts, nullptr);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// The output of a command run with the test's display.
std::string Shell(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " " + command + " 2>&1";
  std::FILE* p = popen(line.c_str(), "r");
  if (p == nullptr) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  pclose(p);
  return out;
}

struct WindowGeometry {
  long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

class ConsoleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    ASSERT_FALSE(FindOnPath("xdotool").empty()) << "xdotool is not installed";
    // Xvfb picks a free display and writes its number to the pipe once it takes clients.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = fork();
    if (xvfb_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1050x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const int64_t until = NowMs() + 20000;
    while (number.find('\n') == std::string::npos && NowMs() < until) {
      if (poll(&p, 1, 200) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
      }
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
    display_ = ":" + number.substr(0, number.find('\n'));
    // The pointer starts away from where the window will be, so that nothing moves the
    // emulated mouse before the test does.
    Shell(display_, "xdotool mousemove 0 0");
  }

  void TearDown() override {
    if (zrv_ > 0) {
      kill(zrv_, SIGKILL);
      waitpid(zrv_, nullptr, 0);
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  // zrv in a window on the test's display, running the programs in `programs` (the picture
  // program unless named).
  void StartZrv(std::string programs = std::string(ZRV_TEST_BIN_DIR) + "/host/programs",
                const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {std::string(ZRV_PROGRAM_DIR) + "/zrv",
                                     "--programs",
                                     std::move(programs),
                                     "--user",
                                     (dir_ / "user").string(),
                                     "--machine",
                                     machine_path().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    zrv_ = test::Start(
        argv, dir_ / "stdout.txt", dir_ / "stderr.txt",
        // The leak checker of sanitizer builds keeps its summary to itself, so
        // that the terminal shows only what zrv says.
        {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=print_suppressions=0"});
  }

  fs::path machine_path() const { return dir_ / "machine.zrv"; }
  std::string Said() const { return test::ReadWholeFile(dir_ / "stdout.txt"); }
  std::string Errors() const { return test::ReadWholeFile(dir_ / "stderr.txt"); }

  // Waits until the program has printed `line`.
  bool WaitForLine(const std::string& line, int timeout_ms = 20000) const {
    const int64_t until = NowMs() + timeout_ms;
    while (NowMs() < until) {
      if (("\n" + Said()).find("\n" + line + "\n") != std::string::npos) return true;
      Sleep(20);
    }
    return false;
  }

  WindowGeometry FindWindow() const {
    WindowGeometry g;
    const int64_t until = NowMs() + 20000;
    while (NowMs() < until && g.id == 0) {
      g.id = std::atol(Shell(display_, "xdotool search --onlyvisible --name '^Zarvelin'").c_str());
      if (g.id == 0) Sleep(50);
    }
    const std::string shell =
        Shell(display_, "xdotool getwindowgeometry --shell " + std::to_string(g.id));
    auto field = [&](const std::string& name) {
      const size_t at = shell.find(name + "=");
      return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 1);
    };
    g.x = field("X");
    g.y = field("Y");
    g.width = field("WIDTH");
    g.height = field("HEIGHT");
    return g;
  }

  // Mismatching emulated pixels between the window and the picture with the cursor as the
  // driver holds it now; the first few described in `detail`.
  int Compare(const WindowGeometry& g, int scale, std::string& detail) const {
    if (Shell(display_, std::string(ZRV_TEST_BIN_DIR) + "/host/xprobe shot " +
                            (dir_ / "shot.ppm").string()) != "") {
      detail = "xprobe failed";
      return -1;
    }
    test::Ppm shot;
    if (!test::ReadPpm(dir_ / "shot.ppm", shot)) {
      detail = "unreadable screenshot";
      return -1;
    }
    machine::Machine* m = nullptr;
    if (!machine::MapFile(machine_path().string(), &m).empty()) {
      detail = "no machine file";
      return -1;
    }
    const machine::MouseDriverState& mouse = m->mouse;
    const bool visible = mouse.hide_counter == 0;
    const int left = mouse.x - mouse.hot_x, top = mouse.y - mouse.hot_y;
    int wrong = 0;
    detail.clear();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        uint8_t colour = test::PictureColour(x, y);
        const int col = x - left, row = y - top;
        if (visible && col >= 0 && col < 16 && row >= 0 && row < 16) {
          const unsigned bit = 0x8000u >> col;
          if ((mouse.screen_mask[row] & bit) == 0) colour = 0;
          if ((mouse.cursor_mask[row] & bit) != 0) colour ^= 0x0F;
        }
        const int wx = g.x + x * scale + scale / 2, wy = g.y + y * scale + scale / 2;
        if (wx >= shot.width || wy >= shot.height ||
            !test::SameRgb(shot.At(wx, wy), test::kPicturePalette[colour])) {
          if (++wrong <= 3) detail += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
      }
    }
    machine::Unmap(m);
    return wrong;
  }

  // Screenshots until the window shows the picture (the console redraws about 60 times a
  // second), up to a generous limit.
  int CompareWhenDrawn(const WindowGeometry& g, int scale, std::string& detail) const {
    int wrong = -1;
    const int64_t until = NowMs() + 10000;
    do {
      wrong = Compare(g, scale, detail);
      if (wrong == 0) break;
      Sleep(100);
    } while (NowMs() < until);
    return wrong;
  }

  // zrv loses its display: `cut` takes it away once the program runs. zrv ends, and the program
  // with it within a second.
  // Screenshots until the window shows the end bar (dark blue, across the window's width at
  // the foot of the screen); the rows of the window it takes, or {-1, -1}.
  std::pair<int, int> WaitForEndBar(const WindowGeometry& g, test::Ppm& ppm) const {
    const fs::path shot = dir_ / "end.ppm";
    const int64_t until = NowMs() + 10000;
    while (NowMs() < until) {
      Sleep(100);
      Shell(display_, std::string(ZRV_TEST_BIN_DIR) + "/host/xprobe shot " + shot.string());
      if (!test::ReadPpm(shot, ppm)) continue;
      int first = -1, last = -1;
      for (int y = 0; y < g.height && g.y + y < ppm.height; ++y) {
        const vga::Rgb left = ppm.At(g.x + 2, g.y + y), right = ppm.At(g.x + g.width - 3, g.y + y);
        if (test::SameRgb(left, kBar) && test::SameRgb(right, kBar)) {
          if (first < 0) first = y;
          last = y;
        }
      }
      if (first >= 0) {
        // ZRV_KEEP_SHOT=FILE keeps the screenshot with the bar, to look at.
        if (const char* keep = std::getenv("ZRV_KEEP_SHOT")) {
          fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
        }
        return {first, last};
      }
    }
    return {-1, -1};
  }

  // Pixels of colour `rgb` in rows first..last of the window.
  static int CountIn(const WindowGeometry& g, const test::Ppm& ppm, int first, int last,
                     vga::Rgb rgb) {
    int count = 0;
    for (int y = std::max(first, 0); y <= last; ++y) {
      for (int x = 0; x < g.width; ++x) {
        if (test::SameRgb(ppm.At(g.x + x, g.y + y), rgb)) ++count;
      }
    }
    return count;
  }

  static constexpr vga::Rgb kWhite{255, 255, 255};

  // After a key, zrv ends; its status.
  int StatusAfterAKey() {
    Shell(display_, "xdotool key space");
    int wstatus = 0;
    pid_t r = 0;
    const int64_t until = NowMs() + 10000;
    while ((r = waitpid(zrv_, &wstatus, WNOHANG)) == 0 && NowMs() < until) Sleep(20);
    if (r != zrv_) return -1;
    zrv_ = -1;
    return test::ExitStatus(wstatus);
  }

  static constexpr vga::Rgb kBar{0, 0, 0x80};

  void ExpectTheProgramEndsWithItsDisplay(const std::function<void(long window)>& cut) {
    StartZrv();
    ASSERT_TRUE(WaitForLine("ready"));
    const long window = FindWindow().id;
    ASSERT_NE(window, 0);
    const std::string children = test::ReadWholeFile("/proc/" + std::to_string(zrv_) + "/task/" +
                                                     std::to_string(zrv_) + "/children");
    const pid_t program = std::atoi(children.c_str());
    ASSERT_GT(program, 0);
    cut(window);
    int wstatus = 0;
    pid_t r = 0;
    const int64_t until = NowMs() + 5000;
    while ((r = waitpid(zrv_, &wstatus, WNOHANG)) == 0 && NowMs() < until) Sleep(10);
    ASSERT_EQ(r, zrv_) << "zrv did not end without its display";
    zrv_ = -1;
    const int64_t ended = NowMs();
    auto gone = [&] {
      const std::string stat = test::ReadWholeFile("/proc/" + std::to_string(program) + "/stat");
      const size_t close = stat.rfind(')');
      return stat.empty() || (close != std::string::npos && stat[close + 2] == 'Z');
    };
    while (!gone() && NowMs() - ended < 1000) Sleep(5);
    EXPECT_TRUE(gone()) << "the program outlived zrv by a second";
  }

  test::TempDir temp_{"console"};
  fs::path dir_ = temp_.path();
  std::string display_;
  pid_t xvfb_ = -1;
  pid_t zrv_ = -1;
};

TEST_F(ConsoleWindowTest, ShowsThePictureAndCursorTakesInputAndClosesTheSystem) {
  StartZrv();
  ASSERT_TRUE(WaitForLine("ready")) << Errors();
  const WindowGeometry g = FindWindow();
  ASSERT_NE(g.id, 0) << Errors();
  // Twice the screen's size fits this desktop; the picture fills the window without bars.
  ASSERT_EQ(g.width, 1280);
  ASSERT_EQ(g.height, 960);
  const int scale = 2;

  std::string detail;
  EXPECT_EQ(CompareWhenDrawn(g, scale, detail), 0) << "wrong pixels at" << detail;

  // The PNG of the running machine holds the picture alone: the cursor is never in memory.
  const fs::path png = dir_ / "shot.png";
  ASSERT_EQ(Shell(display_, std::string(ZRV_PROGRAM_DIR) + "/zrv-shot " + machine_path().string() +
                                " " + png.string()),
            "");
  const test::DecodedPng d = test::ReadIndexedPng(png.string());
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.At(321, 402), test::PictureColour(321, 402));

  // The host pointer moves the emulated one.
  const int px = 100, py = 150;
  Shell(display_, "xdotool mousemove " + std::to_string(g.x + px * scale + 1) + " " +
                      std::to_string(g.y + py * scale + 1));
  EXPECT_TRUE(WaitForLine("mouse 100 150 0")) << Said();
  EXPECT_EQ(CompareWhenDrawn(g, scale, detail), 0) << "cursor at (100, 150):" << detail;
  Shell(display_, "xdotool mousedown 1");
  EXPECT_TRUE(WaitForLine("mouse 100 150 1")) << Said();
  Shell(display_, "xdotool mouseup 1");

  // Keys reach the program; 'w' makes it put the cursor at (500, 100) itself, and the host
  // pointer follows.
  Shell(display_, "xdotool key a");
  EXPECT_TRUE(WaitForLine("key a")) << Said();
  Shell(display_, "xdotool key w");
  EXPECT_TRUE(WaitForLine("mouse 500 100 0")) << Said();
  std::string where;
  const int64_t until = NowMs() + 10000;
  const std::string want = "x:" + std::to_string(g.x + 500 * scale + scale / 2) +
                           " y:" + std::to_string(g.y + 100 * scale + scale / 2) + " ";
  while (NowMs() < until) {
    where = Shell(display_, "xdotool getmouselocation");
    if (where.rfind(want, 0) == 0) break;
    Sleep(50);
  }
  EXPECT_EQ(where.rfind(want, 0), 0u) << where;
  EXPECT_EQ(CompareWhenDrawn(g, scale, detail), 0) << "cursor at (500, 100):" << detail;

  // Pause is the printer's online button: the title says so while the printer is offline.
  auto title_says_offline = [&](bool offline) {
    std::string title;
    const int64_t title_until = NowMs() + 10000;
    while (NowMs() < title_until) {
      title = Shell(display_, "xdotool getwindowname " + std::to_string(g.id));
      if ((title.find("printer offline (Pause puts it online)") != std::string::npos) == offline) {
        return std::string();
      }
      Sleep(50);
    }
    return title;
  };
  Shell(display_, "xdotool key Pause");
  EXPECT_EQ(title_says_offline(true), "");
  Shell(display_, "xdotool key Pause");
  EXPECT_EQ(title_says_offline(false), "");

  // A beep on a machine without a sound device is silent, on the terminal too.
  Shell(display_, "xdotool key b");
  EXPECT_TRUE(WaitForLine("beep")) << Said();
  Sleep(300);  // the console looks at the beep count at its next refresh

  // Closing the window ends the system in order, and zrv with it.
  Shell(display_, std::string(ZRV_TEST_BIN_DIR) + "/host/xprobe close " + std::to_string(g.id));
  int wstatus = 0;
  pid_t r = 0;
  const int64_t close_until = NowMs() + 20000;
  while ((r = waitpid(zrv_, &wstatus, WNOHANG)) == 0 && NowMs() < close_until) Sleep(20);
  ASSERT_EQ(r, zrv_) << "zrv did not end after its window was closed";
  zrv_ = -1;
  EXPECT_EQ(test::ExitStatus(wstatus), 0) << Errors();
  EXPECT_EQ(Errors(), "");
}

// A system that ends by itself keeps its last screen with a bar that says how it ended, until a
// key; zrv then ends with the system's status.
TEST_F(ConsoleWindowTest, EndOfTheSystemKeepsTheLastScreenWithABarUntilAKey) {
  StartZrv();
  ASSERT_TRUE(WaitForLine("ready")) << Errors();
  const WindowGeometry g = FindWindow();
  ASSERT_NE(g.id, 0) << Errors();
  std::string detail;
  ASSERT_EQ(CompareWhenDrawn(g, 2, detail), 0) << detail;
  Shell(display_, "xdotool key q");

  // The bar lies over the foot of the screen, dark blue with white text; above it the picture
  // stays as it was.
  test::Ppm ppm;
  const auto [first, last] = WaitForEndBar(g, ppm);
  ASSERT_GE(first, 0) << "no end bar; " << Errors();
  EXPECT_EQ(last, 2 * 480 - 1);
  EXPECT_GT(CountIn(g, ppm, first, last, kWhite), 200) << "the bar holds no text";
  EXPECT_TRUE(test::SameRgb(ppm.At(g.x + 2 * 20, g.y + 2 * 20), test::kPicturePalette[0]));
  EXPECT_TRUE(test::SameRgb(ppm.At(g.x + 2 * 600, g.y + 2 * 420), test::kPicturePalette[9]));
  int wstatus = 0;
  EXPECT_EQ(waitpid(zrv_, &wstatus, WNOHANG), 0) << "zrv did not wait for a key";
  EXPECT_EQ(StatusAfterAKey(), 1) << Errors();
}

// The real launcher refusing to start (no mouse): its message stays on the screen under the
// bar until a key, and zrv ends with the refusal's status.
TEST_F(ConsoleWindowTest, ARefusalToStartStaysOnTheScreenAndEndsZrvWithItsStatus) {
  StartZrv(ZRV_PROGRAM_DIR, {"--mouse", "absent"});
  const WindowGeometry g = FindWindow();
  ASSERT_NE(g.id, 0) << Errors();
  test::Ppm ppm;
  const auto [first, last] = WaitForEndBar(g, ppm);
  ASSERT_GE(first, 0) << "no end bar; " << Errors();
  EXPECT_GT(CountIn(g, ppm, first, last, kWhite), 200) << "the bar holds no text";
  // The message in light grey on the text screen above it.
  EXPECT_GT(CountIn(g, ppm, 0, first - 1, {0xAA, 0xAA, 0xAA}), 200) << "the message is gone";
  EXPECT_NE(Said().find("***  Mouse not present  ***"), std::string::npos) << Said();
  int wstatus = 0;
  EXPECT_EQ(waitpid(zrv_, &wstatus, WNOHANG), 0) << "zrv did not wait for a key";
  EXPECT_EQ(StatusAfterAKey(), rt::kStatusRefused) << Errors();
}

TEST_F(ConsoleWindowTest, AProgramDoesNotOutliveTheDisplay) {
  ExpectTheProgramEndsWithItsDisplay([this](long) {
    kill(xvfb_, SIGKILL);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
  });
}

TEST_F(ConsoleWindowTest, AProgramDoesNotOutliveAWindowKilledFromOutside) {
  ExpectTheProgramEndsWithItsDisplay(
      [this](long window) { Shell(display_, "xdotool windowkill " + std::to_string(window)); });
}

}  // namespace
}  // namespace zrv::host
