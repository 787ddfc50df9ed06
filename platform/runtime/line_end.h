// How a PRINT ends, on the screen and into a file alike.
#pragma once

#include <cstdint>

namespace zrv::rt {

enum class LineEnd : uint8_t {
  kNewLine,  // PRINT text: the line ends (the cursor goes to column 1 of the next row; a file
             // gets CR LF)
  kStay,     // PRINT text; : nothing follows the text
};

}  // namespace zrv::rt
