// The graphics statements of the general facility.
//
// The world window, the viewport, the last point referenced and the drawing colours live in the
// machine (RuntimeState::graphics), so they outlive a hand-over as the programs expect.
//
// Coordinates. Every statement takes world coordinates (single precision). Without a window they
// are pixels relative to the viewport; with one, a world point maps to the viewport pixel
//   p = round_half_even((world - window origin) * (viewport extent) / (window extent))
// counted from the viewport's top left corner, where the extents are x2 - x1 of each rectangle
// (and y2 - y1). Drawing, POINT and PMAP share this one function, so a point set by PSET reads
// back through POINT and PMAP at the same pixel. The mapping is worked out at each use from the
// window and viewport in force, so a window stays in force when the viewport changes.
//
// Clipping. Every statement clips to the viewport (and to the screen): pixels outside are not
// touched. POINT answers -1 there.
//
// The last point referenced moves as the old runtimes moved it: PSET/PRESET to the point, LINE to
// its second end, CIRCLE to the centre, PAINT to the seed; GET and PUT leave it.
//
// Pixels are written as colour numbers straight into the four planes, past the adapter's
// registers and latches, so a statement leaves the VGA registers as it found them. Statements
// other than SCREEN, WINDOW, VIEW and PALETTE do nothing in a text mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zrv::rt {

// ---- Modes, window and viewport -------------------------------------------------------------

// SCREEN mode: 12 (640 x 480, 16 colours), 9 (640 x 350, 16 colours) or 0 (80 x 25 text), set
// through interrupt 10h. Selecting the mode already set changes nothing at all: the screen, the
// palette, the window, the viewport and the cursor stay (programs draw over the screen they
// inherit). A real change clears the screen and resets window, viewport, colours, the text
// cursor and the last point (to the centre of the screen). Other mode numbers change nothing.
void Screen(int16_t mode);

// WINDOW SCREEN (x1, y1)-(x2, y2): world coordinates in screen orientation, the smaller corner
// top left, y growing downwards. A window without width or height is refused.
void WindowScreen(float x1, float y1, float x2, float y2);
// WINDOW (x1, y1)-(x2, y2): Cartesian world coordinates, the smaller y at the bottom.
void Window(float x1, float y1, float x2, float y2);
// WINDOW with no corners: world coordinates are viewport pixels again.
void WindowOff();

// VIEW (x1, y1)-(x2, y2): the viewport in screen pixels, corners in either order; every
// statement clips to it and counts pixels from its top left corner.
void View(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// VIEW with no corners: the viewport is the whole screen.
void ViewOff();

// ---- Drawing ----------------------------------------------------------------------------------

// Stands for the colour a statement takes when none is given: the foreground colour (COLOR) for
// drawing, the background colour for PRESET.
inline constexpr int16_t kDefaultColour = -1;

// Line styles: bit 15 is the first pixel, the pattern restarts at every statement and a zero bit
// leaves its pixel alone. A style of 0 draws solid, as the area files expect of it.
inline constexpr uint16_t kSolidLine = 0xFFFF;

enum class BoxKind : uint8_t {
  kNone,    // a line
  kBox,     // B: the outline of the rectangle with the two points as corners
  kFilled,  // BF: the filled rectangle (the style plays no part)
};

void PSet(float x, float y, int16_t colour = kDefaultColour);
void PReset(float x, float y, int16_t colour = kDefaultColour);

// LINE (x1, y1)-(x2, y2), colour, B/BF, style. Lines are Bresenham lines with both ends
// included, stepped from the first end; a tie steps diagonally.
void Line(float x1, float y1, float x2, float y2, int16_t colour = kDefaultColour,
          BoxKind box = BoxKind::kNone, uint16_t style = kSolidLine);
// LINE -(x2, y2): from the last point referenced.
void LineTo(float x2, float y2, int16_t colour = kDefaultColour, BoxKind box = BoxKind::kNone,
            uint16_t style = kSolidLine);

// CIRCLE (x, y), radius: a closed 8-connected midpoint circle in pixels, the radius in world x
// units; the centre pixel is not on it for a pixel radius of 1 or more, a radius that maps to 0
// pixels sets the centre pixel.
void Circle(float x, float y, float radius, int16_t colour = kDefaultColour);

// PAINT (x, y), paint, border: the 4-connected region of pixels not of the border colour that
// holds the seed, inside the viewport, becomes the paint colour. Nothing happens when the seed
// lies outside the viewport or has the border colour. The border defaults to the paint colour.
void Paint(float x, float y, int16_t paint = kDefaultColour, int16_t border = kDefaultColour);

// ---- Images -------------------------------------------------------------------------------------

// Image layout of GET and PUT (little-endian 16-bit words):
//
//   offset  size              content
//   0       2                 width in pixels
//   2       2                 height in pixel rows
//   4       h * 4 * ceil(w/8) for each row from the top: its plane 0, 1, 2 and 3 bytes,
//                             ceil(w/8) each, bit 7 the leftmost pixel; bits beyond w are 0
//
// Bytes an image of width x height pixels takes.
constexpr size_t ImageBytes(int width_px, int height_px) {
  return width_px <= 0 || height_px <= 0
             ? 4
             : 4 + static_cast<size_t>(height_px) * 4 * ((static_cast<size_t>(width_px) + 7) / 8);
}

// GET (x1, y1)-(x2, y2), image: the rectangle with those corners (both included) into `image`.
// Pixels outside the viewport read as 0. Returns false, storing nothing, when the array is too
// small for the rectangle.
bool Get(float x1, float y1, float x2, float y2, std::span<int16_t> image);

enum class PutAction : uint8_t { kPset, kPreset, kAnd, kOr, kXor };

// PUT (x, y), image, action: the image with its top left corner at (x, y). Pixels beyond the
// viewport are left out, and such a PUT is reported on stderr (the old runtime refused it; the
// programs keep their images inside). Returns false, drawing nothing, when the image's header
// does not fit the array.
bool Put(float x, float y, std::span<const int16_t> image, PutAction action = PutAction::kXor);

// ---- Reading back -------------------------------------------------------------------------------

// POINT (x, y): the colour of the pixel, -1 outside the viewport (or in a text mode).
int16_t Point(float x, float y);

// POINT (n): the last point referenced; 0 and 1 its viewport pixel x and y, 2 and 3 its world x
// and y. Any other n gives 0.
float Point(int16_t function);

// PMAP (value, function): 0 and 1 map a world x or y to the viewport pixel a PSET would use; 2
// and 3 map a viewport pixel x or y back to the world (unrounded). Any other function gives 0.
float PMap(float value, int16_t function);

// ---- Palette ----------------------------------------------------------------------------------

// The colour argument of PALETTE: 6-bit components as blue * 65536 + green * 256 + red.
constexpr int32_t PaletteColour(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<int32_t>((blue & 0x3F) << 16 | (green & 0x3F) << 8 | (red & 0x3F));
}

// PALETTE attribute, colour: the DAC register that attribute (0-15) shows through takes the
// colour, so palette and DAC reads give back what is shown; the other attributes keep theirs.
// An attribute outside 0-15 changes nothing.
void Palette(int16_t attribute, int32_t colour);
// PALETTE with no arguments: the mode's default colours for every attribute.
void Palette();

// ---- For the other statements of the facility -------------------------------------------------

struct PixelRect {
  int16_t x1, y1, x2, y2;  // inclusive screen pixels; x1 > x2 when nothing is left
};

// The viewport in screen pixels, clipped to the screen of the current mode.
PixelRect ViewportPixels();

// Sets every pixel of the screen rectangle (x1, y1)-(x2, y2) (inclusive, clipped to the screen,
// not to the viewport) to `colour`, a byte at a time: the fast path of BF boxes, PAINT and CLS.
void FillPixels(int x1, int y1, int x2, int y2, uint8_t colour);

}  // namespace zrv::rt
