// A SharedState as large as the running system makes it: the tests' full block with the trip
// list of the file dialogs filled (51 names) and every FormConfig element set. The hand-over
// benchmarks carry this block, so that they time the worst case a program start has to decode.
#pragma once

#include <cstdint>
#include <string>

#include "support/full_block.h"

namespace zrv::bench {

inline SharedStateBlock FullState() {
  SharedStateBlock s = test::FullBlock();
  for (int i = 0; i <= 50; ++i) {
    std::string name = "TRIP" + std::to_string(i) + ".TRP";
    name.resize(12, ' ');
    s.ChoiceLists(i, 0) = name;
  }
  for (int i = 0; i <= 100; ++i) s.FormConfig(i) = static_cast<int16_t>(i * 7);
  // The two programs that hand over to each other in the benchmark.
  s.FileNameTable(32) = "ZRV32.EXE   ";
  s.FileNameTable(37) = "ZRV37.EXE   ";
  return s;
}

}  // namespace zrv::bench
