// The help file compiler: turns the help pages of data/src/help into ZRV30.HLP.
//
// ZRV30.HLP is a random file of 60-byte `HelpLine` records numbered from 1. The map and
// start-up programs know by heart which records make up each page (`HelpPageTable`) and draw
// exactly that many lines, so a page that is one line too long or too short would show a
// neighbour's first line or lose its own last one. The compiler therefore refuses any page
// whose record range or line count differs from the table, any line wider than a record, and
// any topic the table does not know. The source format is described in data/src/help/README.md.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/help.h"

namespace zrv::atlas {

inline constexpr size_t kHelpLineWidth = records::HelpLine::kSize;
inline constexpr int kHelpRecordCount = 155;  // the last record any program reads

// Records first_record to last_record, both included, numbered from 1.
struct HelpPage {
  int first_record = 0;
  int last_record = 0;
  constexpr int LineCount() const { return last_record - first_record + 1; }
};

struct HelpTopic {
  std::string_view key;   // the name a source file gives on its "topic" line
  std::string_view what;  // what the topic explains, for messages
  int page_count = 1;
  std::array<HelpPage, 2> pages{};
};

// Every topic of the help file in record order; together the pages cover records 1 to
// kHelpRecordCount without gap or overlap. The "title" topic (records 1 to 6) is shown by no
// program; it names the file for someone who opens it.
std::span<const HelpTopic> HelpPageTable();

// One source file: its name (used in messages only) and its whole text.
struct HelpSource {
  std::string name;
  std::string text;
};

struct HelpBuild {
  std::vector<records::HelpLine> lines;  // records 1 to kHelpRecordCount; empty on error
  std::string error;                     // "" when the pages are sound
};

// Checks the sources against the page table and lays their lines out as records.
HelpBuild CompileHelpPages(const std::vector<HelpSource>& sources);

// Converts one line of UTF-8 text to code page 437, one byte per character. Printable ASCII
// stays as it is; other characters must have a glyph in code page 437. Control characters
// (tabs included) are refused, since they would not show what the source seems to say.
// On failure returns nothing and says why in *error.
std::optional<std::string> Utf8ToCodePage437(std::string_view utf8, std::string* error);

// Reads every *.txt file of src_dir, compiles the pages and writes out_path; then reads the
// file back through the HelpLine codec to make sure it holds what was meant. Returns "" or a
// message naming the bad file, page or line.
std::string WriteHelpFile(const std::string& src_dir, const std::string& out_path);

}  // namespace zrv::atlas
