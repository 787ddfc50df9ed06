// Drawing side of the scroll bars: whole bars, end buttons, arrows, raised boxes and the 3-D
// button press/release pair.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "forms/garraysz.h"
#include "forms/scrollb.h"
#include "forms/scrollb_internal.h"
#include "platform/runtime/graphics.h"
#include "support/mouse.h"
#include "support/planar.h"

namespace zrv::forms {

namespace {

constexpr int16_t kBlack = 0;

ScrollBarColorSet g_colors;
std::vector<int16_t> g_button_image(1, 0);

int16_t Add(int a, int b) {
  return static_cast<int16_t>(a + b);
}

// Half of a non-negative integer rounded to the nearest integer, a tie going to the even one.
int16_t HalfRoundedEven(int16_t value) {
  const int half = value / 2;
  if (value % 2 == 0) return static_cast<int16_t>(half);
  // value = 2 * half + 1: half and half + 1 are equally near; take the even one.
  return static_cast<int16_t>(half % 2 == 0 ? half : half + 1);
}

// The bevel's two widths: q = extent \ 12 and b = q / 2 rounded (ties to even), at least 1.
struct BevelSizes {
  int16_t q;
  int16_t b;
};
BevelSizes BevelFor(int16_t extent) {
  const auto q = static_cast<int16_t>(extent / 12);
  int16_t b = HalfRoundedEven(q);
  if (b < 1) b = 1;
  return {q, b};
}

void Fill(int x1, int y1, int x2, int y2, int16_t colour) {
  DrawFilledBox(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                static_cast<int16_t>(y2), colour);
}

void Line(int x1, int y1, int x2, int y2, int16_t colour) {
  DrawLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
           static_cast<int16_t>(y2), colour);
}

void HRaisedBevel(int x1, int y1, int x2, int y2) {
  const ScrollBarColorSet& c = g_colors;
  const auto h = static_cast<int16_t>(y2 - y1);
  const BevelSizes s = BevelFor(h);
  if (h > 8) {
    Fill(x1 + 1, y1 + 1, x2 - 1, y1 + s.b, c.highlight);
    Fill(x1 + 1, y2 - s.q - 1, x2 - 1, y2 - 1, c.shadow);
  }
  Fill(x1 + 1, y1 + 1, x1 + 1, y2 - s.b - 1, c.highlight);
  Fill(x2 - 2, y1 + s.b + 1, x2 - 1, y2 - 1, c.shadow);
}

void VRaisedBevel(int x1, int y1, int x2, int y2) {
  const ScrollBarColorSet& c = g_colors;
  const auto w = static_cast<int16_t>(x2 - x1 + 1);
  const BevelSizes s = BevelFor(w);
  Fill(x1 + 1, y2 - 2, x2 - 1, y2 - 1, c.shadow);
  if (w > 8) {
    Fill(x2 - s.q - 1, y1 + 1, x2 - 1, y2 - 1, c.shadow);
    Fill(x1 + 1, y1 + 2, x1 + s.b, y2 - 2, c.highlight);
  }
  Line(x1 + 1, y1 + 1, x2 - 2 - HalfRoundedEven(s.q), y1 + 1, c.highlight);
}

// The raised state of either kind of button: face, black outline, then its bevel.
void RaisedButton(int x1, int y1, int x2, int y2) {
  Fill(x1, y1, x2, y2, g_colors.face);
  DrawBox(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
          static_cast<int16_t>(y2), kBlack);
}

}  // namespace

ScrollBarColorSet& ScrollBarColors() {
  return g_colors;
}

namespace scrollb_internal {

std::vector<int16_t>& ButtonImage() {
  return g_button_image;
}

void CaptureButtonImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Elements 0 to bytes \ 2 for the capture size of the current mode; never fewer than the
  // capture statement's four-plane image takes, so that a mode with fewer planes still gets a
  // whole image back.
  const int w = (x2 >= x1 ? x2 - x1 : x1 - x2) + 1;
  const int h = (y2 >= y1 ? y2 - y1 : y1 - y2) + 1;
  const auto bytes = std::max<size_t>(
      static_cast<size_t>(std::max(SaveAreaBytes(x1, y1, x2, y2), 0)), rt::ImageBytes(w, h));
  g_button_image.assign(bytes / 2 + 1, 0);
  rt::Get(x1, y1, x2, y2, g_button_image);
}

void PutButtonImage(int16_t x, int16_t y) {
  rt::Put(x, y, std::span<const int16_t>(g_button_image), rt::PutAction::kPset);
}

void ResetDrawingState() {
  g_colors = ScrollBarColorSet{};
  g_button_image.assign(1, 0);
}

}  // namespace scrollb_internal

using scrollb_internal::CaptureButtonImage;
using scrollb_internal::PutButtonImage;

void DrawScrollBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t& vertical,
                   int16_t highlight, int16_t face, int16_t shadow, int16_t track) {
  g_colors.face = face;
  g_colors.highlight = highlight;
  g_colors.shadow = shadow;
  Fill(x1, y1, x2, y2, track);
  DrawBox(x1, y1, x2, y2, kBlack);
  // A positive flag asks for a bar without thumb; what is left of it says the orientation.
  bool thumb = true;
  if (vertical > 0) {
    vertical = static_cast<int16_t>(vertical - 10);
    thumb = false;
  }
  if (vertical != 0) {
    const int w = x2 - x1;
    const auto m = static_cast<int16_t>(w / 2 + x1 - 1);
    int16_t size = static_cast<int16_t>(w - 10);
    DrawVScrollButton(Add(x1, 1), y1, Add(x2, -1), Add(y1, 15), kButtonRaised);
    DrawArrowGlyph(m, Add(y1, 4), size, kArrowUp);
    size = static_cast<int16_t>(w - 10);
    DrawVScrollButton(Add(x1, 1), Add(y2, -16), Add(x2, -1), y2, kButtonRaised);
    DrawArrowGlyph(m, Add(y2, -5), size, kArrowDown);
    if (thumb) DrawRaisedBox(x1, Add(y1, 16), x2, Add(y1, 32), 1, face, shadow, highlight);
  } else {
    const int h = y2 - y1 + 1;
    const auto m = static_cast<int16_t>(h / 2 + y1 - 1);
    int16_t size = static_cast<int16_t>(h - 12);
    DrawHScrollButton(x1, Add(y1, 1), Add(x1, 15), Add(y2, -1), kButtonRaised);
    DrawArrowGlyph(Add(x1, 3), m, size, kArrowLeft);
    size = static_cast<int16_t>(h - 12);
    DrawHScrollButton(Add(x2, -16), Add(y1, 1), x2, Add(y2, -1), kButtonRaised);
    DrawArrowGlyph(Add(x2, -5), m, size, kArrowRight);
    if (thumb) DrawRaisedBox(Add(x1, 16), y1, Add(x1, 32), y2, 1, face, shadow, highlight);
  }
}

void DrawHScrollButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t state) {
  const ScrollBarColorSet& c = g_colors;
  const BevelSizes s = BevelFor(static_cast<int16_t>(y2 - y1));
  MouseHide();
  switch (state) {
    case kButtonRaised:
      RaisedButton(x1, y1, x2, y2);
      HRaisedBevel(x1, y1, x2, y2);
      break;
    case kButtonPressed:
      CaptureButtonImage(Add(x1, 2), Add(y1, s.b + 1), Add(x2, -3), Add(y2, -s.q - 2));
      Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, c.face);
      Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1, c.shadow);
      Fill(x1 + 1, y1 + 1, x2 - 1, y1 + s.b, c.shadow);
      PutButtonImage(Add(x1, 4), Add(y1, s.b + 3));
      break;
    case kButtonReleased:
      PutButtonImage(Add(x1, 2), Add(y1, s.b + 1));
      HRaisedBevel(x1, y1, x2, y2);
      break;
    default:
      HRaisedBevel(x1, y1, x2, y2);
      break;
  }
  MouseShow();
}

void DrawVScrollButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t state) {
  const ScrollBarColorSet& c = g_colors;
  const BevelSizes s = BevelFor(static_cast<int16_t>(x2 - x1 + 1));
  MouseHide();
  switch (state) {
    case kButtonRaised:
      RaisedButton(x1, y1, x2, y2);
      VRaisedBevel(x1, y1, x2, y2);
      break;
    case kButtonPressed:
      CaptureButtonImage(Add(x1, s.b + 2), Add(y1, 2), Add(x2, -s.q - 2), Add(y2, -3));
      Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, c.face);
      PutButtonImage(Add(x1, s.b + 4), Add(y1, 4));
      Fill(x1 + 1, y1 + 1, x1 + s.b, y2 - 1, c.shadow);
      Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1, c.shadow);
      break;
    case kButtonReleased:
      Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, c.face);
      PutButtonImage(Add(x1, s.b + 2), Add(y1, 2));
      VRaisedBevel(x1, y1, x2, y2);
      break;
    default:
      VRaisedBevel(x1, y1, x2, y2);
      break;
  }
  MouseShow();
}

void DrawArrowGlyph(int16_t x, int16_t y, int16_t& size, int16_t direction) {
  if (size < 7) size = 7;
  const int u = size / 7;
  const int t = u / 2;
  switch (direction) {
    case kArrowLeft:
    case kArrowRight: {
      // Columns grow away from the point: to the right for a left arrow, mirrored otherwise.
      const int d = direction == kArrowLeft ? 1 : -1;
      Line(x, y - t + 1, x, y + t, kBlack);
      Fill(x + d, y - u, x + 6 * d, y + u + 1, kBlack);
      Line(x + 2 * d, y - 2 * u, x + 2 * d, y + 2 * u + 1, kBlack);
      Line(x + 3 * d, y - 3 * u, x + 3 * d, y + 3 * u + 1, kBlack);
      break;
    }
    case kArrowUp:
    case kArrowDown: {
      const int d = direction == kArrowUp ? 1 : -1;
      Line(x - t + 1, y, x + t, y, kBlack);
      Fill(x - u, y + d, x + u + 1, y + 6 * d, kBlack);
      Line(x - 2 * u, y + 2 * d, x + 2 * u + 1, y + 2 * d, kBlack);
      Line(x - 3 * u, y + 3 * d, x + 3 * u + 1, y + 3 * d, kBlack);
      break;
    }
    default:
      break;
  }
}

void DrawRaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel, int16_t face,
                   int16_t shadow, int16_t highlight) {
  const int s = bevel == 1 ? 2 : bevel;
  Fill(x1 + 2, y1 + 2, x2 - 3, y2 - 3, face);
  DrawBox(x1, y1, x2, y2, kBlack);
  Fill(x1 + 1, y2 - s, x2 - 1, y2 - 1, shadow);
  Fill(x2 - s, y1 + 1, x2 - 1, y2 - 1, shadow);
  for (int i = 1; i <= bevel; ++i) {
    Line(x1 + 1, y1 + i, x2 - i - 1, y1 + i, highlight);
    Line(x1 + i, y1 + 1, x1 + i, y2 - i - 1, highlight);
  }
}

void PressButton3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ScrollBarColorSet& c = g_colors;
  MouseHide();
  c.face = ReadPixel(Add(x1, 3), Add(y1, 3));
  c.shadow = ReadPixel(Add(x2, -1), Add(y2, -1));
  c.highlight = ReadPixel(Add(x1, 1), Add(y1, 1));
  CaptureButtonImage(Add(x1, 3), Add(y1, 3), Add(x2, -3), Add(y2, -3));
  PutButtonImage(Add(x1, 5), Add(y1, 5));
  Line(x1 + 1, y1 + 1, x2 - 2, y1 + 1, c.shadow);
  Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1, c.shadow);
  Fill(x1 + 2, y1 + 2, x2 - 1, y1 + 4, c.face);
  Fill(x1 + 2, y1 + 3, x1 + 4, y2 - 1, c.face);
  MouseShow();
}

void ReleaseButton3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const ScrollBarColorSet& c = g_colors;
  MouseHide();
  PutButtonImage(Add(x1, 3), Add(y1, 3));
  Fill(x1 + 1, y2 - 2, x2 - 1, y2 - 1, c.shadow);
  Fill(x2 - 2, y1 + 1, x2 - 1, y2 - 1, c.shadow);
  Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1, c.highlight);
  Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1, c.highlight);
  Line(x1 + 2, y1 + 2, x2 - 2, y1 + 2, c.highlight);
  Line(x1 + 2, y1 + 2, x1 + 2, y2 - 2, c.highlight);
  MouseShow();
}

}  // namespace zrv::forms
