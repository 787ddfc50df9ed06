#include "host/console.h"

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/vga/vga.h"

namespace zrv::host {

namespace {

constexpr int64_t kRefreshNs = 16'000'000;  // about 60 looks at the machine a second
constexpr int kBeepHz = 800;
constexpr int kBeepMs = 200;
constexpr int kAudioRate = 22050;
constexpr uint32_t kEndBarBackground = 0xFF000080u;  // ARGB
constexpr uint32_t kEndBarText = 0xFFFFFFFFu;

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct ScanEntry {
  SDL_Scancode scancode;
  uint8_t make;
  bool grey;
};

// Set-1 make codes of the US 101/102-key layout, by position (SDL scan codes name positions).
constexpr ScanEntry kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_1, 0x02, false},
    {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false},
    {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false},
    {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 0x10, false},
    {SDL_SCANCODE_W, 0x11, false},
    {SDL_SCANCODE_E, 0x12, false},
    {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_T, 0x14, false},
    {SDL_SCANCODE_Y, 0x15, false},
    {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, 0x1D, false},
    {SDL_SCANCODE_A, 0x1E, false},
    {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_D, 0x20, false},
    {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false},
    {SDL_SCANCODE_J, 0x24, false},
    {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_Z, 0x2C, false},
    {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_V, 0x2F, false},
    {SDL_SCANCODE_B, 0x30, false},
    {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_M, 0x32, false},
    {SDL_SCANCODE_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F1, 0x3B, false},
    {SDL_SCANCODE_F2, 0x3C, false},
    {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false},
    {SDL_SCANCODE_F5, 0x3F, false},
    {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false},
    {SDL_SCANCODE_F8, 0x42, false},
    {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_F10, 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_KP_7, 0x47, false},
    {SDL_SCANCODE_KP_8, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_4, 0x4B, false},
    {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false},
    {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false},
    {SDL_SCANCODE_F11, 0x57, false},
    {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {SDL_SCANCODE_RALT, 0x38, true},
    {SDL_SCANCODE_HOME, 0x47, true},
    {SDL_SCANCODE_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true},
    {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, 0x4D, true},
    {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {SDL_SCANCODE_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, 0x53, true},
};

uint32_t Argb(const vga::Rgb& c) {
  return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

}  // namespace

ScreenPlacement PlaceScreen(int window_w, int window_h, int screen_w, int screen_h) {
  ScreenPlacement p{1, 0, 0, screen_w, screen_h};
  if (screen_w <= 0 || screen_h <= 0) return p;
  p.scale = std::max(1, std::min(window_w / screen_w, window_h / screen_h));
  p.width = screen_w * p.scale;
  p.height = screen_h * p.scale;
  p.x = (window_w - p.width) / 2;
  p.y = (window_h - p.height) / 2;
  return p;
}

CursorShape ReadCursor(const machine::MouseDriverState& mouse, int display_w, int display_h) {
  CursorShape c;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const uint32_t before = mouse.cursor_generation.load(std::memory_order_acquire);
    c.visible = mouse.hide_counter == 0;
    const int vw = mouse.virtual_w > 0 ? mouse.virtual_w : display_w;
    const int vh = mouse.virtual_h > 0 ? mouse.virtual_h : display_h;
    c.x = vw > 0 ? mouse.x * display_w / vw : 0;
    c.y = vh > 0 ? mouse.y * display_h / vh : 0;
    c.hot_x = mouse.hot_x;
    c.hot_y = mouse.hot_y;
    std::memcpy(c.screen_mask, mouse.screen_mask, sizeof c.screen_mask);
    std::memcpy(c.cursor_mask, mouse.cursor_mask, sizeof c.cursor_mask);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (mouse.cursor_generation.load(std::memory_order_relaxed) == before) break;
  }
  return c;
}

void DrawCursor(const CursorShape& cursor, screenshot::IndexedImage& image) {
  if (!cursor.visible) return;
  const int left = cursor.x - cursor.hot_x;
  const int top = cursor.y - cursor.hot_y;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= image.height) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= image.width) continue;
      const auto bit = static_cast<uint16_t>(0x8000u >> col);
      const uint8_t keep = (cursor.screen_mask[row] & bit) != 0 ? 0x0F : 0x00;
      const uint8_t flip = (cursor.cursor_mask[row] & bit) != 0 ? 0x0F : 0x00;
      uint8_t& p = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                static_cast<size_t>(x)];
      p = static_cast<uint8_t>((p & keep) ^ flip);
    }
  }
}

std::optional<keyboard::KeyStroke> KeyForScancode(int sdl_scancode) {
  for (const ScanEntry& e : kScanTable) {
    if (e.scancode == sdl_scancode) return keyboard::KeyStroke{e.make, e.grey, false};
  }
  return std::nullopt;
}

// ---- The window ---------------------------------------------------------------------------------

struct Console::Impl {
  machine::Machine& m;
  SDL_Window* window = nullptr;
  // The picture in true colour at the emulated screen's size, stretched onto the window's own
  // surface: no renderer, so no graphics driver with its threads and buffers is loaded.
  SDL_Surface* screen = nullptr;
  std::string end_text;  // set once the system has ended: the bar under the last screen

  std::unique_ptr<vga::Frame> frame = std::make_unique<vga::Frame>();
  bool have_frame = false;
  screenshot::TextBackground background = screenshot::TextBackground::kBlinkBit;
  screenshot::IndexedImage base;      // what display memory shows
  screenshot::IndexedImage composed;  // the same with the mouse cursor on top
  CursorShape cursor;
  uint32_t cursor_generation = 0;
  uint32_t position_generation = 0;
  bool need_compose = true;
  bool need_present = true;
  int64_t next_refresh_ns = 0;

  bool relative = false;
  bool grabbed = false;
  bool closed = false;
  int16_t last_x = -1, last_y = -1;  // the last absolute position sent
  char title_program[sizeof(machine::RuntimeState::current_program)] = {};
  bool title_offline = false;
  uint32_t beeps_seen = 0;
  bool audio_tried = false;
  SDL_AudioDeviceID audio = 0;

  explicit Impl(machine::Machine& machine) : m(machine) {}

  ~Impl() {
    if (audio != 0) SDL_CloseAudioDevice(audio);
    if (screen != nullptr) SDL_FreeSurface(screen);
    if (window != nullptr) SDL_DestroyWindow(window);
    // No SDL_Quit: it unloads the X libraries SDL opened, and leak checkers then report those
    // libraries' own allocations as leaks of unknown code. zrv ends right after the console
    // closes, which ends the display connection as well.
  }

  int ScreenW() const { return base.width > 0 ? base.width : 640; }
  int ScreenH() const { return base.height > 0 ? base.height : 480; }

  ScreenPlacement Placement() const {
    int w = 0, h = 0;
    OutputSize(w, h);
    return PlaceScreen(w, h, ScreenW(), ScreenH());
  }

  // Window pixels (as mouse events give them) to pixels of the displayed screen, held inside.
  void ToScreen(int wx, int wy, int16_t& sx, int16_t& sy) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    OutputSize(ow, oh);
    // On high-density displays the window has more pixels than points.
    if (ww > 0 && wh > 0) {
      wx = wx * ow / ww;
      wy = wy * oh / wh;
    }
    const ScreenPlacement p = PlaceScreen(ow, oh, ScreenW(), ScreenH());
    sx = static_cast<int16_t>(std::clamp((wx - p.x) / p.scale, 0, ScreenW() - 1));
    sy = static_cast<int16_t>(std::clamp((wy - p.y) / p.scale, 0, ScreenH() - 1));
  }

  void Push(const machine::HostEvent& e) {
    if (closed) return;
    machine::PushEvent(m, e);  // a full ring drops the event, as a busy PC would
  }

  void SetGrab(bool on) {
    grabbed = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    UpdateTitle(true);
  }

  void UpdateTitle(bool force) {
    const char* program = m.runtime.current_program;
    const bool offline = m.printer.state != 0;
    if (!force && strncmp(program, title_program, sizeof title_program) == 0 &&
        offline == title_offline) {
      return;
    }
    std::memcpy(title_program, program, sizeof title_program);
    title_offline = offline;
    std::string title = "Zarvelin";
    const std::string name(title_program, strnlen(title_program, sizeof title_program));
    if (!name.empty()) title += " - " + name;
    if (relative && grabbed) title += " (Ctrl+Alt releases the mouse)";
    if (offline) title += " - printer offline (Pause puts it online)";
    SDL_SetWindowTitle(window, title.c_str());
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        need_present = true;
        break;
      case SDL_MOUSEMOTION:
        if (relative) {
          if (!grabbed) break;
          machine::HostEvent h{};
          h.kind = machine::HostEventKind::kMouseDelta;
          h.x = static_cast<int16_t>(std::clamp(e.motion.xrel, -32768, 32767));
          h.y = static_cast<int16_t>(std::clamp(e.motion.yrel, -32768, 32767));
          Push(h);
        } else {
          SendPosition(e.motion.x, e.motion.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (relative && !grabbed) {
          if (e.type == SDL_MOUSEBUTTONDOWN) SetGrab(true);
          break;
        }
        if (!relative) SendPosition(e.button.x, e.button.y);
        uint8_t index = 0;
        if (e.button.button == SDL_BUTTON_LEFT) {
          index = 0;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          index = 1;
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
          index = 2;
        } else {
          break;
        }
        machine::HostEvent h{};
        h.kind = machine::HostEventKind::kMouseButton;
        h.code = index;
        h.value = e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        Push(h);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (relative && grabbed && e.type == SDL_KEYDOWN) {
          const SDL_Keymod mods = SDL_GetModState();
          if ((mods & KMOD_CTRL) != 0 && (mods & KMOD_ALT) != 0) SetGrab(false);
        }
        // Pause is the printer's online button: no program reads it, and a user can try what the
        // programs do with a printer that is switched off.
        if (e.key.keysym.scancode == SDL_SCANCODE_PAUSE) {
          if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
            machine::HostEvent h{};
            h.kind = machine::HostEventKind::kPrinterToggle;
            Push(h);
          }
          break;
        }
        const std::optional<keyboard::KeyStroke> k = KeyForScancode(e.key.keysym.scancode);
        if (!k) break;
        machine::HostEvent h{};
        h.kind = machine::HostEventKind::kKey;
        h.code = k->make;
        // A held key's repeats arrive as further presses, as the keyboard's typematic sends them.
        h.value = static_cast<uint8_t>((e.type == SDL_KEYDOWN ? 1 : 0) | (k->grey ? 2 : 0));
        Push(h);
        break;
      }
      default:
        break;
    }
  }

  void SendPosition(int wx, int wy) {
    int16_t sx = 0, sy = 0;
    ToScreen(wx, wy, sx, sy);
    if (sx == last_x && sy == last_y) return;
    last_x = sx;
    last_y = sy;
    machine::HostEvent h{};
    h.kind = machine::HostEventKind::kMouseMove;
    h.x = sx;
    h.y = sy;
    h.display_w = static_cast<int16_t>(ScreenW());
    h.display_h = static_cast<int16_t>(ScreenH());
    Push(h);
  }

  // The program moved the cursor itself (function 04h, a range that pulled it in): the host
  // pointer follows, so that the next motion continues from where the program put it.
  void FollowDriver() {
    const uint32_t gen = m.mouse.position_generation.load(std::memory_order_acquire);
    if (gen == position_generation) return;
    position_generation = gen;
    if (relative || SDL_GetMouseFocus() != window) return;
    const CursorShape c = ReadCursor(m.mouse, ScreenW(), ScreenH());
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    OutputSize(ow, oh);
    const ScreenPlacement p = PlaceScreen(ow, oh, ScreenW(), ScreenH());
    int wx = p.x + c.x * p.scale + p.scale / 2;
    int wy = p.y + c.y * p.scale + p.scale / 2;
    if (ow > 0 && oh > 0) {
      wx = wx * ww / ow;
      wy = wy * wh / oh;
    }
    last_x = static_cast<int16_t>(c.x);
    last_y = static_cast<int16_t>(c.y);
    SDL_WarpMouseInWindow(window, wx, wy);
  }

  void Refresh() {
    const vga::Frame& f = *frame;
    const machine::VgaState& v = m.vga;
    const bool changed =
        !have_frame || v.vram_generation.load(std::memory_order_acquire) != f.vram_generation ||
        v.palette_generation.load(std::memory_order_acquire) != f.palette_generation ||
        v.mode_generation.load(std::memory_order_acquire) != f.mode_generation;
    if (changed) {
      vga::Snapshot(m, *frame);
      background = screenshot::TextBackgroundOf(v);
      screenshot::Render(*frame, background, base);
      have_frame = true;
      need_compose = true;
    }
    const uint32_t cgen = m.mouse.cursor_generation.load(std::memory_order_acquire);
    if (cgen != cursor_generation || changed) {
      cursor_generation = cgen;
      const CursorShape c = ReadCursor(m.mouse, ScreenW(), ScreenH());
      if (changed || c.visible != cursor.visible || (c.visible && !SameCursor(c, cursor))) {
        need_compose = true;
      }
      cursor = c;
    }
    FollowDriver();
    UpdateTitle(false);
    Beep();
    if (need_compose) Compose();
  }

  static bool SameCursor(const CursorShape& a, const CursorShape& b) {
    return a.x == b.x && a.y == b.y && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
           std::memcmp(a.screen_mask, b.screen_mask, sizeof a.screen_mask) == 0 &&
           std::memcmp(a.cursor_mask, b.cursor_mask, sizeof a.cursor_mask) == 0;
  }

  void Compose() {
    need_compose = false;
    composed = base;
    if (frame->geometry.text) {
      if (cursor.visible) {
        const int column = cursor.x / 8;
        const int row = cursor.y / std::max<int>(frame->geometry.char_height, 1);
        if (column >= 0 && column < 80 && row >= 0 && row < 25) {
          const auto at = static_cast<size_t>(row * 80 + column) * 2 + 1;
          screenshot::RenderTextCell(*frame, background, column, row,
                                     static_cast<uint8_t>(frame->text_memory[at] ^ kTextCursorXor),
                                     composed);
        }
      }
    } else {
      DrawCursor(cursor, composed);
    }
    if (screen == nullptr || screen->w != composed.width || screen->h != composed.height) {
      if (screen != nullptr) SDL_FreeSurface(screen);
      screen = SDL_CreateRGBSurfaceWithFormat(0, composed.width, composed.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    }
    if (screen != nullptr && SDL_LockSurface(screen) == 0) {
      uint32_t lut[16];
      for (int i = 0; i < 16; ++i) lut[i] = Argb(composed.palette[i]);
      for (int y = 0; y < composed.height; ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                                static_cast<ptrdiff_t>(y) * screen->pitch);
        const uint8_t* src =
            composed.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(composed.width);
        for (int x = 0; x < composed.width; ++x) dst[x] = lut[src[x] & 0x0F];
      }
      if (!end_text.empty()) DrawEndBar();
      SDL_UnlockSurface(screen);
    }
    need_present = true;
  }

  // The bar over the foot of the last screen: how the system ended, and how to close the window.
  // White on dark blue, in the PC's own 8 x 16 font, the words wrapped to the screen's width.
  void DrawEndBar() {
    const int columns = std::max(1, screen->w / 8 - 2);
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    const std::string text = end_text + " ";
    for (const char ch : text) {
      if (ch != ' ') {
        word += ch;
        continue;
      }
      if (word.empty()) continue;
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
        lines.push_back(line);
        line.clear();
      }
      while (static_cast<int>(word.size()) > columns) {  // a long folder name is cut into pieces
        lines.push_back(word.substr(0, static_cast<size_t>(columns)));
        word.erase(0, static_cast<size_t>(columns));
      }
      line += (line.empty() ? "" : " ") + word;
      word.clear();
    }
    if (!line.empty()) lines.push_back(line);
    const int height = std::min(screen->h, static_cast<int>(lines.size()) * 16 + 8);
    const int top = screen->h - height;
    const SDL_Rect bar{0, top, screen->w, height};
    SDL_FillRect(screen, &bar, kEndBarBackground);
    const uint8_t* font = bios::RomFont(16);
    for (size_t l = 0; l < lines.size(); ++l) {
      const int y0 = top + 4 + static_cast<int>(l) * 16;
      for (size_t i = 0; i < lines[l].size(); ++i) {
        const uint8_t* glyph = font + static_cast<uint8_t>(lines[l][i]) * 16;
        const int x0 = 8 + static_cast<int>(i) * 8;
        for (int row = 0; row < 16 && y0 + row < screen->h; ++row) {
          auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                                  static_cast<ptrdiff_t>(y0 + row) * screen->pitch);
          for (int bit = 0; bit < 8 && x0 + bit < screen->w; ++bit) {
            if ((glyph[row] & (0x80 >> bit)) != 0) dst[x0 + bit] = kEndBarText;
          }
        }
      }
    }
  }

  // The window's size in pixels (its surface is made again after a resize).
  void OutputSize(int& w, int& h) const {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) {
      w = surface->w;
      h = surface->h;
    } else {
      SDL_GetWindowSize(window, &w, &h);
    }
  }

  void Present() {
    need_present = false;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (screen != nullptr) {
      const ScreenPlacement p = PlaceScreen(surface->w, surface->h, ScreenW(), ScreenH());
      SDL_Rect dst{p.x, p.y, p.width, p.height};
      SDL_BlitScaled(screen, nullptr, surface, &dst);
    }
    SDL_UpdateWindowSurface(window);
  }

  // A short tone for each time the program beeped since the last look (several beeps between
  // two looks sound once). The audio device is opened at the first beep; without one the
  // console stays silent.
  void Beep() {
    const uint32_t beeps = *static_cast<volatile const uint32_t*>(&m.runtime.beeps);
    if (beeps == beeps_seen) return;
    beeps_seen = beeps;
    if (!audio_tried) {
      audio_tried = true;
      // The sound libraries say on the terminal, at length, that a machine has no sound
      // device; for a beep that is no news, so they say it to nobody.
      const int saved_stderr = ::dup(STDERR_FILENO);
      const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (saved_stderr >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audio != 0) SDL_PauseAudioDevice(audio, 0);
      }
      if (saved_stderr >= 0 && null >= 0) ::dup2(saved_stderr, STDERR_FILENO);
      if (saved_stderr >= 0) ::close(saved_stderr);
      if (null >= 0) ::close(null);
    }
    if (audio == 0 || SDL_GetQueuedAudioSize(audio) > 0) return;
    std::vector<int16_t> tone(static_cast<size_t>(kAudioRate * kBeepMs / 1000));
    const int half_period = kAudioRate / kBeepHz / 2;
    for (size_t i = 0; i < tone.size(); ++i) {
      tone[i] = static_cast<int16_t>((static_cast<int>(i) / half_period) % 2 == 0 ? 6000 : -6000);
    }
    SDL_QueueAudio(audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
  }
};

Console::Console(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Console::~Console() = default;

std::unique_ptr<Console> Console::Open(machine::Machine& m, std::string& why) {
  // zrv keeps its own signal handlers: Ctrl-C ends the system in order, through the programs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own surface, drawn by the window system's shared memory, never through OpenGL:
  // a software OpenGL would start a thread per processor and take a hundred megabytes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  // SDL falls back to drawing into memory when it finds no display; nobody would see that.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    why = "cannot open the window: no display (is DISPLAY or WAYLAND_DISPLAY set?)";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(m);
  impl->relative = m.header.config.relative_mouse != 0;
  // Twice the 640 x 480 screen when the desktop has room for it.
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      (usable.w < 640 * 2 || usable.h < 480 * 2 + 40)) {
    scale = 1;
  }
  impl->window =
      SDL_CreateWindow("Zarvelin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                       480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl->window == nullptr) {
    why = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 640, 480);
  if (SDL_GetWindowSurface(impl->window) == nullptr) {
    why = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the emulated cursor is the only pointer over the screen
  SDL_StopTextInput();
  impl->position_generation = m.mouse.position_generation.load(std::memory_order_acquire);
  impl->beeps_seen = m.runtime.beeps;
  impl->UpdateTitle(true);
  impl->Refresh();
  impl->Present();
  return std::unique_ptr<Console>(new Console(std::move(impl)));
}

void Console::HoldEnd(const std::string& how, const std::function<bool()>& stop) {
  Impl& s = *impl_;
  s.end_text = how;
  if (!s.end_text.empty() && s.end_text.back() != '.') s.end_text += '.';
  s.end_text += " Press a key or close the window.";
  s.SetGrab(false);
  s.closed = true;  // no more input for the machine
  s.Refresh();
  s.Compose();
  s.Present();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);  // a key already on its way did not read the bar
  while (!stop()) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100) == 0) continue;
    if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      return;
    }
    if (e.type == SDL_WINDOWEVENT) s.Present();
  }
}

bool Console::Pump(int timeout_ms) {
  Impl& s = *impl_;
  const int64_t now = MonotonicNs();
  // Rounded up: waiting 0 ms for the last fraction of a millisecond would spin.
  const int64_t until_refresh_ms =
      std::max<int64_t>(0, (s.next_refresh_ns - now + 999'999) / 1'000'000);
  const int wait_ms =
      static_cast<int>(std::min<int64_t>(std::max(timeout_ms, 0), until_refresh_ms));
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, wait_ms) != 0) {
    s.Handle(e);
    while (SDL_PollEvent(&e) != 0) s.Handle(e);
  }
  const int64_t after = MonotonicNs();
  if (after >= s.next_refresh_ns) {
    s.next_refresh_ns = after + kRefreshNs;
    s.Refresh();
  }
  if (s.need_present) s.Present();
  return !s.closed;
}

}  // namespace zrv::host

#if defined(__SANITIZE_ADDRESS__)
// The D-Bus library SDL uses keeps a buffer for the life of the process; sanitizer builds of zrv
// would otherwise fail every interactive run at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif
