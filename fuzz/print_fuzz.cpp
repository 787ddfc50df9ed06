// libFuzzer target: any byte string as a print job, read by one of zrv-print's two parsers
// (PRINT_FUZZ_PCL or PRINT_FUZZ_EPSON picks which). Besides the sanitizers' findings, a run fails
// when a page breaks its own geometry: rows of the wrong length, dots outside the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/print/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> job(data, data + size);
#if defined(PRINT_FUZZ_PCL)
  const zrv::print::Rendered r = zrv::print::RenderPcl(job);
#else
  const zrv::print::Rendered r = zrv::print::RenderEpson(job);
#endif
  for (const zrv::print::Page& page : r.pages) {
    if (page.width <= 0 || page.height <= 0) std::abort();
    if (page.rows.size() != static_cast<size_t>(page.height)) std::abort();
    const size_t bytes = static_cast<size_t>((page.width + 7) / 8);
    for (const std::vector<uint8_t>& row : page.rows) {
      if (row.size() != bytes) std::abort();
      // Bits beyond the width would be dots off the page.
      if (page.width % 8 != 0 && (row.back() & (0xFF >> (page.width % 8))) != 0) std::abort();
    }
  }
  return 0;
}
