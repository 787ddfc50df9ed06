// Number pictures: a number text laid out in a fixed-width text after a mask of "#" digit
// positions with optional sign, dollar sign, asterisk fill, thousands commas and decimals.
#pragma once

#include <string>

namespace zrv {

// `number_text` is a number as the general number-to-text conversion writes it: a sign position
// ("-" for a negative number, anything else for a positive one, never read as a digit), the
// integer digits, an optional "." and fraction digits, and an optional exponent (any character
// from "D" upwards, a sign character, two digits).
//
// `mask`, read from left to right: an optional "+" (show "+" before positive numbers); an
// optional "$$" (a dollar sign floats before the number); an optional "**" (fill the free left
// part with "*"), which may be followed by "$"; any run of "#" and ","; then optionally "." and a
// run of "#" (one decimal place each), "," and further "." characters. "$$", "**", "#" and ","
// are integer positions; they only decide whether a number below 1 shows a "0" before its point,
// since all integer digits are shown. Exactly one "," in the mask groups the integer digits by
// thousands; two or more give no commas at all.
//
// The result has the mask's width, the number right-aligned in it and rounded half up on the
// first dropped digit. When the number does not fit, the first character is "%" and the right
// part of the number stays. Any other mask (a stray character, a single "$" or "*", an empty mask
// or one that is only "+") gives the empty string.
//
// Temporary result: valid until the next FormatPicture call.
const std::string& FormatPicture(const std::string& number_text, const std::string& mask);

}  // namespace zrv
