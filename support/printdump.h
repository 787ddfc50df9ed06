// The printer screen dump: the graphics screen as a bitmap on a parallel printer, through the
// BIOS printer service (interrupt 17h), as HP PCL raster graphics or as Epson 9-pin bit-image
// graphics, upright or turned sideways.
//
// Screens: the BIOS mode (interrupt 10h function 0Fh) 4 or 5 (CGA 4 colours), 6 (CGA 2 colours),
// 0Dh, 0Eh, 0Fh, 10h, 11h, 12h (planar), or Hercules graphics 720 x 350 when the CRT controller
// is the monochrome one (0040:0063 = 3B4h) and the retrace bit of port 3BAh toggles within
// 32 768 reads. Any other mode prints nothing and leaves `printer` alone.
//
// Streams (ESC = 1Bh):
//   PCL upright    ESC*tdddR ESC*r1A, per pixel row ESC*bnW and the row's n bytes, ESC*rB
//   PCL sideways   the same start; per 8-pixel column of the screen a band of 8 raster rows
//                  ESC*b90W + 90 bytes (720 dots: the screen rows from the bottom up, each
//                  `vertical_repeat` dots wide, clipped at 720), each row sent
//                  `horizontal_repeat` times; ESC*rB
//   Epson upright  ESC 3 18h; per 8 pixel rows CR LF ESC L D0h 02h + 720 column bytes (the top
//                  row in bit 7); ESC 2 FF
//   Epson sideways ESC 3 18h; per 8-pixel column CR LF ESC K n + n bytes (the screen rows from
//                  the bottom up, bit 7 the leftmost pixel, each repeated as the mode needs);
//                  ESC 2 FF
// Dots: a pixel of any colour but 0 prints (solid), or the colour's planes are masked by a
// dither pattern that changes with the screen row (row y uses pattern group 3 - y % 4). A
// non-zero high byte of `printer` inverts every dot.
//
// After every byte the printer's status is tested (bit 7 taken as set, bit 6 as clear, it must
// read 90h); on a fault nothing more is sent and `printer` becomes -1.
#pragma once

#include <cstdint>
#include <string_view>

namespace zrv {

// `resolution`: exactly three characters select PCL at that resolution ("075"); any other
// length selects the Epson form. `printer`: low byte the port from 1 (LPT1), high byte non-zero
// inverts. `pattern` non-zero dithers. `sideways` (its low byte) non-zero turns the picture a
// quarter turn clockwise: the screen's left column along the top of the paper.
void PrintScreenDump(std::string_view resolution, int16_t& printer, int16_t pattern,
                     int16_t horizontal_repeat, int16_t vertical_repeat, int16_t sideways);

}  // namespace zrv
