#include "tools/atlas/help.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/bios/cp437.h"

namespace zrv::atlas {
namespace {

constexpr std::array<HelpTopic, 13> kHelpPageTable{{
    {"title", "file title", 1, {{{1, 6}}}},
    {"settings", "settings screen", 1, {{{7, 18}}}},
    {"button-1", "button 1, leave", 1, {{{19, 26}}}},
    {"button-2", "button 2, trip files", 1, {{{27, 43}}}},
    {"button-3", "button 3, print", 1, {{{44, 49}}}},
    {"button-4", "button 4, zoom in", 1, {{{50, 57}}}},
    {"button-5", "button 5, zoom out", 1, {{{58, 61}}}},
    {"button-6", "button 6, recenter", 1, {{{62, 66}}}},
    {"button-7", "button 7, national map", 1, {{{67, 70}}}},
    {"button-8", "button 8, trip menu", 2, {{{71, 85}, {86, 98}}}},
    {"button-9", "button 9, backup", 1, {{{99, 104}}}},
    {"button-10", "button 10, itinerary", 2, {{{105, 122}, {123, 140}}}},
    {"button-11", "button 11, city map", 1, {{{141, 155}}}},
}};

// The pages must follow each other from record 1 to the last record: a gap would be a record
// no source fills, an overlap two pages fighting over one record.
constexpr bool PagesTileTheFile() {
  int next = 1;
  for (const HelpTopic& topic : kHelpPageTable) {
    if (topic.page_count < 1 || topic.page_count > 2) return false;
    for (int p = 0; p < topic.page_count; ++p) {
      const HelpPage& page = topic.pages[static_cast<size_t>(p)];
      if (page.first_record != next || page.last_record < page.first_record) return false;
      next = page.last_record + 1;
    }
  }
  return next == kHelpRecordCount + 1;
}
static_assert(PagesTileTheFile());

std::string CodePointName(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// Reads one UTF-8 sequence at text[*pos] and advances *pos; nothing for a malformed, overlong
// or surrogate sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t* pos) {
  const auto lead = static_cast<unsigned char>(text[*pos]);
  size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (text.size() - *pos < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[*pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3Fu);
  }
  constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  *pos += length;
  return c;
}

std::string PageName(const HelpTopic& topic, int page_index) {
  const HelpPage& page = topic.pages[static_cast<size_t>(page_index)];
  std::string name(topic.what);
  if (topic.page_count > 1) name += ", page " + std::to_string(page_index + 1);
  return name + " (records " + std::to_string(page.first_record) + "-" +
         std::to_string(page.last_record) + ")";
}

const HelpTopic* FindTopic(std::string_view key) {
  for (const HelpTopic& topic : kHelpPageTable) {
    if (topic.key == key) return &topic;
  }
  return nullptr;
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One source file, parsed: its topic and the lines of each of its pages in code page 437.
struct ParsedSource {
  const HelpTopic* topic = nullptr;
  std::vector<std::vector<std::string>> pages;
};

class SourceParser {
 public:
  explicit SourceParser(const HelpSource& source) : source_(source) {}

  std::string Parse(ParsedSource* out) {
    std::string_view rest = source_.text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      ++line_number_;
      if (std::string error = ParseLine(line); !error.empty()) return error;
    }
    if (parsed_.topic == nullptr) return source_.name + ": no \"topic\" line";
    if (std::string error = ClosePage(); !error.empty()) return error;
    if (static_cast<int>(parsed_.pages.size()) < parsed_.topic->page_count) {
      const auto missing = static_cast<int>(parsed_.pages.size());
      return source_.name + ": " + PageName(*parsed_.topic, missing) + " is missing";
    }
    *out = std::move(parsed_);
    return "";
  }

 private:
  std::string AtLine(const std::string& what) const {
    return source_.name + ": line " + std::to_string(line_number_) + ": " + what;
  }

  std::string ParseLine(std::string_view line) {
    if (line.find('\r') != std::string_view::npos) return AtLine("carriage return in the line");
    if (TrimBlanks(line).empty() || line.front() == '#') return "";
    if (line.front() == '|') return TextLine(line.substr(1));
    const std::string_view word = line.substr(0, line.find(' '));
    const std::string_view argument =
        TrimBlanks(word.size() < line.size() ? line.substr(word.size()) : std::string_view{});
    if (word == "topic") return TopicLine(argument);
    if (word == "page") return PageLine(argument);
    return AtLine("not a help line (begin it with '|'), a comment ('#'), \"topic\" or \"page\"");
  }

  std::string TopicLine(std::string_view key) {
    if (parsed_.topic != nullptr) return AtLine("a second \"topic\" line");
    parsed_.topic = FindTopic(key);
    if (parsed_.topic == nullptr) return AtLine("unknown topic \"" + std::string(key) + "\"");
    return "";
  }

  std::string PageLine(std::string_view range) {
    if (parsed_.topic == nullptr) return AtLine("\"page\" before the \"topic\" line");
    if (std::string error = ClosePage(); !error.empty()) return error;
    const auto index = static_cast<int>(parsed_.pages.size());
    if (index >= parsed_.topic->page_count) {
      return AtLine(std::string(parsed_.topic->what) + " has only " +
                    std::to_string(parsed_.topic->page_count) + " page(s)");
    }
    const HelpPage& page = parsed_.topic->pages[static_cast<size_t>(index)];
    const std::string wanted =
        std::to_string(page.first_record) + "-" + std::to_string(page.last_record);
    if (range != wanted) {
      return AtLine("page " + std::to_string(index + 1) + " of " +
                    std::string(parsed_.topic->what) + " is records " + wanted + ", not \"" +
                    std::string(range) + "\"");
    }
    parsed_.pages.emplace_back();
    return "";
  }

  std::string TextLine(std::string_view text) {
    if (parsed_.pages.empty()) return AtLine("help line before the first \"page\" line");
    const auto index = static_cast<int>(parsed_.pages.size()) - 1;
    const HelpPage& page = parsed_.topic->pages[static_cast<size_t>(index)];
    std::vector<std::string>& lines = parsed_.pages.back();
    if (static_cast<int>(lines.size()) == page.LineCount()) {
      return AtLine(PageName(*parsed_.topic, index) + " has more than " +
                    std::to_string(page.LineCount()) + " lines");
    }
    // Records are padded with blanks, so trailing blanks in the source change nothing.
    const size_t last = text.find_last_not_of(' ');
    text = last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
    std::string error;
    std::optional<std::string> bytes = Utf8ToCodePage437(text, &error);
    if (!bytes) return AtLine(error);
    if (bytes->size() > kHelpLineWidth) {
      return AtLine(std::to_string(bytes->size()) + " characters, at most " +
                    std::to_string(kHelpLineWidth));
    }
    lines.push_back(std::move(*bytes));
    return "";
  }

  // A page's line count is only known to be short once the next page or the end arrives.
  std::string ClosePage() const {
    if (parsed_.pages.empty()) return "";
    const auto index = static_cast<int>(parsed_.pages.size()) - 1;
    const HelpPage& page = parsed_.topic->pages[static_cast<size_t>(index)];
    const auto count = static_cast<int>(parsed_.pages.back().size());
    if (count == page.LineCount()) return "";
    return source_.name + ": " + PageName(*parsed_.topic, index) + " has " + std::to_string(count) +
           " lines, needs " + std::to_string(page.LineCount());
  }

  const HelpSource& source_;
  ParsedSource parsed_;
  int line_number_ = 0;
};

}  // namespace

std::span<const HelpTopic> HelpPageTable() {
  return kHelpPageTable;
}

std::optional<std::string> Utf8ToCodePage437(std::string_view utf8, std::string* error) {
  std::string bytes;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t at = pos;
    const std::optional<char32_t> c = NextCodePoint(utf8, &pos);
    if (!c) {
      *error = "malformed UTF-8 at byte " + std::to_string(at + 1);
      return std::nullopt;
    }
    if (*c < 0x20 || *c == 0x7F) {
      *error = (*c == '\t' ? std::string("tab") : "control character " + CodePointName(*c)) +
               " at byte " + std::to_string(at + 1);
      return std::nullopt;
    }
    const auto* found = std::find(bios::kCp437Unicode.begin() + 1, bios::kCp437Unicode.end(), *c);
    if (found == bios::kCp437Unicode.end()) {
      *error = "character \"" + std::string(utf8.substr(at, pos - at)) + "\" (" +
               CodePointName(*c) + ") has no code page 437 glyph";
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(found - bios::kCp437Unicode.begin()));
  }
  return bytes;
}

HelpBuild CompileHelpPages(const std::vector<HelpSource>& sources) {
  HelpBuild build;
  std::array<const HelpSource*, kHelpPageTable.size()> owner{};
  std::array<ParsedSource, kHelpPageTable.size()> parsed{};
  for (const HelpSource& source : sources) {
    ParsedSource one;
    if (std::string error = SourceParser(source).Parse(&one); !error.empty()) {
      build.error = std::move(error);
      return build;
    }
    const auto slot = static_cast<size_t>(one.topic - kHelpPageTable.data());
    if (owner[slot] != nullptr) {
      build.error = "topic \"" + std::string(one.topic->key) + "\" is in both " +
                    owner[slot]->name + " and " + source.name;
      return build;
    }
    owner[slot] = &source;
    parsed[slot] = std::move(one);
  }
  std::vector<records::HelpLine> lines(kHelpRecordCount);
  for (size_t slot = 0; slot < kHelpPageTable.size(); ++slot) {
    const HelpTopic& topic = kHelpPageTable[slot];
    if (owner[slot] == nullptr) {
      build.error = "no source file has topic \"" + std::string(topic.key) + "\" (" +
                    std::string(topic.what) + ")";
      return build;
    }
    for (int p = 0; p < topic.page_count; ++p) {
      const HelpPage& page = topic.pages[static_cast<size_t>(p)];
      const std::vector<std::string>& page_lines = parsed[slot].pages[static_cast<size_t>(p)];
      for (int i = 0; i < page.LineCount(); ++i) {
        std::string text = page_lines[static_cast<size_t>(i)];
        text.resize(kHelpLineWidth, ' ');
        lines[static_cast<size_t>(page.first_record - 1 + i)].text = std::move(text);
      }
    }
  }
  build.lines = std::move(lines);
  return build;
}

std::string WriteHelpFile(const std::string& src_dir, const std::string& out_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> paths;
  for (fs::directory_iterator it(src_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".txt") paths.push_back(it->path());
  }
  if (ec) return "help sources: cannot read " + src_dir + ": " + ec.message();
  // Name order, so that a duplicate topic is always reported the same way round.
  std::sort(paths.begin(), paths.end());

  std::vector<HelpSource> sources;
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) return "help sources: cannot read " + path.string();
    sources.push_back({path.filename().string(), std::move(text)});
  }
  const HelpBuild build = CompileHelpPages(sources);
  if (!build.error.empty()) return build.error;

  {
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    for (const records::HelpLine& line : build.lines) {
      const auto bytes = records::Encode(line);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    out.close();
    if (!out) return "help file: cannot write " + out_path;
  }

  // Read it back the way the programs do, a record at a time through the codec.
  std::ifstream in(out_path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() != build.lines.size() * kHelpLineWidth) {
    return "help file: " + out_path + " holds " + std::to_string(bytes.size()) +
           " bytes after writing, not " + std::to_string(build.lines.size() * kHelpLineWidth);
  }
  for (size_t k = 0; k < build.lines.size(); ++k) {
    const std::optional<records::HelpLine> line = records::Decode<records::HelpLine>(
        std::span<const uint8_t>(bytes).subspan(k * kHelpLineWidth, kHelpLineWidth));
    if (!line || *line != build.lines[k]) {
      return "help file: record " + std::to_string(k + 1) + " of " + out_path +
             " reads back differently";
    }
  }
  return "";
}

}  // namespace zrv::atlas
