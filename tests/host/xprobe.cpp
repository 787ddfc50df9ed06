// A small X client for the console test, standing in for a person's eyes and window manager:
//
//   xprobe shot FILE.ppm   writes the whole screen (root window) as a binary PPM
//   xprobe close WINDOW    asks window WINDOW (decimal id) to close, as a window manager's close
//                          button does (WM_DELETE_WINDOW)
//
// The display comes from $DISPLAY. Exit status 0 on success.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The lowest set bit's position and the width of a colour mask, to take a channel out of a pixel.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int Shot(Display* d, const char* path) {
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  XGetWindowAttributes(d, root, &a);
  XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return 1;
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
  const int rs = Shift(image->red_mask), gs = Shift(image->green_mask),
            bs = Shift(image->blue_mask);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>((p & image->red_mask) >> rs),
                                    static_cast<unsigned char>((p & image->green_mask) >> gs),
                                    static_cast<unsigned char>((p & image->blue_mask) >> bs)};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  XDestroyImage(image);
  return std::fclose(f) == 0 ? 0 : 1;
}

int Close(Display* d, const char* id) {
  const Window w = std::strtoul(id, nullptr, 10);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xprobe shot FILE.ppm | xprobe close WINDOW\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "xprobe: cannot open the display\n");
    return 1;
  }
  int status = 2;
  if (std::strcmp(argv[1], "shot") == 0) status = Shot(d, argv[2]);
  if (std::strcmp(argv[1], "close") == 0) status = Close(d, argv[2]);
  XCloseDisplay(d);
  return status;
}
