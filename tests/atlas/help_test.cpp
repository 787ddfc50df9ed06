// The help file compiler: where each page's lines land, every rule a page can break (each
// reported with its file and line), the code page 437 conversion, the written file, and the
// shipped pages themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/atlas/help.h"

#ifndef ZRV_SOURCE_DIR
#error "ZRV_SOURCE_DIR must name the source tree (it holds data/src/help)"
#endif

namespace zrv::atlas {
namespace {

namespace fs = std::filesystem;

// A sound source for every topic; each line says where it belongs ("button-8 p2 l1"), so a
// test can tell from a record which page and line filled it.
std::vector<HelpSource> SoundSources() {
  std::vector<HelpSource> sources;
  for (const HelpTopic& topic : HelpPageTable()) {
    std::string text = "# made by the test\ntopic " + std::string(topic.key) + "\n";
    for (int p = 0; p < topic.page_count; ++p) {
      const HelpPage& page = topic.pages[static_cast<size_t>(p)];
      text += "\npage " + std::to_string(page.first_record) + "-" +
              std::to_string(page.last_record) + "\n";
      for (int i = 1; i <= page.LineCount(); ++i) {
        text += "|" + std::string(topic.key) + " p" + std::to_string(p + 1) + " l" +
                std::to_string(i) + "\n";
      }
    }
    sources.push_back({std::string(topic.key) + ".txt", text});
  }
  return sources;
}

HelpSource& SourceOf(std::vector<HelpSource>& sources, const std::string& key) {
  for (HelpSource& source : sources) {
    if (source.name == key + ".txt") return source;
  }
  ADD_FAILURE() << "no source " << key;
  return sources.front();
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string Padded(std::string text) {
  text.resize(kHelpLineWidth, ' ');
  return text;
}

TEST(HelpCompile, LinesLandInTheirPagesRecords) {
  const HelpBuild build = CompileHelpPages(SoundSources());
  ASSERT_EQ(build.error, "");
  ASSERT_EQ(build.lines.size(), 155u);
  const struct {
    int record;
    const char* text;
  } cases[] = {
      {1, "title p1 l1"},        {6, "title p1 l6"},        {7, "settings p1 l1"},
      {18, "settings p1 l12"},   {19, "button-1 p1 l1"},    {70, "button-7 p1 l4"},
      {71, "button-8 p1 l1"},    {85, "button-8 p1 l15"},   {86, "button-8 p2 l1"},
      {98, "button-8 p2 l13"},   {99, "button-9 p1 l1"},    {122, "button-10 p1 l18"},
      {123, "button-10 p2 l1"},  {140, "button-10 p2 l18"}, {141, "button-11 p1 l1"},
      {155, "button-11 p1 l15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build.lines[static_cast<size_t>(c.record - 1)].text, Padded(c.text))
        << "record " << c.record;
  }
}

TEST(HelpCompile, BlankLinesTrailingBlanksAndFullWidthLines) {
  std::vector<HelpSource> sources = SoundSources();
  std::string& text = SourceOf(sources, "button-5").text;
  Replace(text, "|button-5 p1 l1\n", "|\n");
  Replace(text, "|button-5 p1 l2\n", "|  indented   \n");
  // 60 characters exactly, each two bytes in the source: width counts characters.
  std::string accents;
  for (int i = 0; i < 60; ++i) accents += "é";
  Replace(text, "|button-5 p1 l3\n", "|" + accents + "    \n");
  const HelpBuild build = CompileHelpPages(sources);
  ASSERT_EQ(build.error, "");
  EXPECT_EQ(build.lines[57].text, std::string(60, ' '));
  EXPECT_EQ(build.lines[58].text, Padded("  indented"));
  EXPECT_EQ(build.lines[59].text, std::string(60, '\x82'));
}

// Each way a page can be wrong, with what the message must say.
TEST(HelpCompile, RefusesBrokenPagesNamingFileAndLine) {
  const std::string sixty(60, 'x');
  const struct {
    const char* what;
    const char* key;   // the source to change
    std::string from;  // "" appends to the source
    std::string to;
    std::vector<std::string> message;
  } cases[] = {
      {"line one too wide",
       "button-1",
       "|button-1 p1 l2\n",
       "|" + sixty + "y\n",
       {"button-1.txt: line 6: ", "61 characters, at most 60"}},
      {"page one line short",
       "button-1",
       "|button-1 p1 l8\n",
       "",
       {"button-1.txt: ", "button 1", "(records 19-26) has 7 lines, needs 8"}},
      {"page one line long",
       "button-1",
       "|button-1 p1 l8\n",
       "|button-1 p1 l8\n|more\n",
       {"button-1.txt: line 13: ", "(records 19-26) has more than 8 lines"}},
      {"short first page of two",
       "button-8",
       "|button-8 p1 l15\n",
       "",
       {"button-8.txt: ", "page 1 (records 71-85) has 14 lines, needs 15"}},
      {"wrong record range",
       "button-1",
       "page 19-26",
       "page 19-27",
       {"button-1.txt: line 4: ", "is records 19-26, not \"19-27\""}},
      {"second page missing",
       "button-10",
       "page 123-140",
       "# gone",
       {"button-10.txt: ", "(records 105-122) has more than 18 lines"}},
      {"page for a one-page topic",
       "button-9",
       "",
       "page 105-110\n",
       {"button-9.txt: line ", "has only 1 page"}},
      {"unknown topic",
       "button-3",
       "topic button-3",
       "topic button-12",
       {"button-3.txt: line 2: ", "unknown topic \"button-12\""}},
      {"two topics in a file",
       "button-3",
       "",
       "topic button-4\n",
       {"button-3.txt: line ", "a second \"topic\" line"}},
      {"no topic line",
       "button-3",
       "topic button-3\n",
       "",
       {"button-3.txt: line 3: ", "\"page\" before the \"topic\" line"}},
      {"text before any page",
       "button-3",
       "page 44-49\n",
       "|early\npage 44-49\n",
       {"button-3.txt: line 4: ", "before the first \"page\""}},
      {"stray line",
       "button-3",
       "|button-3 p1 l2\n",
       "button-3 p1 l2\n",
       {"button-3.txt: line 6: ", "not a help line"}},
      {"tab",
       "button-6",
       "|button-6 p1 l1\n",
       "|a\tb\n",
       {"button-6.txt: line 5: ", "tab at byte 2"}},
      {"carriage return",
       "button-6",
       "|button-6 p1 l1\n",
       "|button-6 p1 l1\r\n",
       {"button-6.txt: line 5: ", "carriage return"}},
      {"character without a glyph",
       "button-6",
       "|button-6 p1 l1\n",
       "|a\u2014b\n",
       {"button-6.txt: line 5: ", "U+2014", "no code page 437 glyph"}},
      {"malformed UTF-8",
       "button-6",
       "|button-6 p1 l1\n",
       "|ab\xC3(\n",
       {"button-6.txt: line 5: ", "malformed UTF-8 at byte 3"}},
      {"overlong UTF-8",
       "button-6",
       "|button-6 p1 l1\n",
       "|\xC1\x81\n",
       {"button-6.txt: line 5: ", "malformed UTF-8"}},
  };
  for (const auto& c : cases) {
    std::vector<HelpSource> sources = SoundSources();
    std::string& text = SourceOf(sources, c.key).text;
    if (c.from.empty()) {
      text += c.to;
    } else {
      Replace(text, c.from, c.to);
    }
    const HelpBuild build = CompileHelpPages(sources);
    EXPECT_TRUE(build.lines.empty()) << c.what;
    for (const std::string& part : c.message) {
      EXPECT_NE(build.error.find(part), std::string::npos)
          << c.what << ": \"" << build.error << "\" lacks \"" << part << "\"";
    }
  }
}

TEST(HelpCompile, EveryTopicAndPageExactlyOnce) {
  std::vector<HelpSource> missing = SoundSources();
  missing.erase(missing.begin() + 6);  // button-5
  EXPECT_EQ(CompileHelpPages(missing).error,
            "no source file has topic \"button-5\" (button 5, zoom out)");

  std::vector<HelpSource> twice = SoundSources();
  twice.push_back({"copy.txt", SourceOf(twice, "title").text});
  EXPECT_EQ(CompileHelpPages(twice).error, "topic \"title\" is in both title.txt and copy.txt");

  std::vector<HelpSource> one_page = SoundSources();
  std::string& text = SourceOf(one_page, "button-8").text;
  text.resize(text.find("\npage 86-98") + 1);
  EXPECT_EQ(CompileHelpPages(one_page).error,
            "button-8.txt: button 8, trip menu, page 2 (records 86-98) is missing");
}

TEST(HelpCodePage, ConvertsGlyphsAndRefusesTheRest) {
  std::string error;
  EXPECT_EQ(Utf8ToCodePage437("Az~ •↓♦é─ÿ⌂\u00A0☺", &error),
            std::string("Az~ \x07\x19\x04\x82\xC4\x98\x7F\xFF\x01", 13));
  EXPECT_EQ(Utf8ToCodePage437("", &error), "");
  for (const char* bad : {"\x7F", "\x01", "\xE2\x82", "\xED\xA0\x80", "\xF0\x9F\x98\x80"}) {
    EXPECT_FALSE(Utf8ToCodePage437(bad, &error)) << bad;
  }
}

class HelpFileTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "src"); }

  void WriteSource(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "src" / name, std::ios::binary) << text;
  }
  std::vector<uint8_t> ReadOut() const {
    std::ifstream in(dir_ / "ZRV30.HLP", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Src() const { return (dir_ / "src").string(); }
  std::string Out() const { return (dir_ / "ZRV30.HLP").string(); }

  zrv::test::TempDir temp_{"help"};
  fs::path dir_ = temp_.path();
};

TEST_F(HelpFileTest, WritesTheRecordsAndIgnoresOtherFiles) {
  for (const HelpSource& source : SoundSources()) WriteSource(source.name, source.text);
  WriteSource("README.md", "topic nonsense\n");
  WriteSource("notes.txt~", "topic nonsense\n");
  std::ofstream(Out()) << std::string(20000, 'z');  // a longer old file is replaced whole

  ASSERT_EQ(WriteHelpFile(Src(), Out()), "");
  const std::vector<uint8_t> bytes = ReadOut();
  ASSERT_EQ(bytes.size(), 9300u);
  const std::vector<records::HelpLine> lines = CompileHelpPages(SoundSources()).lines;
  for (size_t k = 0; k < lines.size(); ++k) {
    const auto record = records::Encode(lines[k]);
    ASSERT_TRUE(std::equal(record.begin(), record.end(), bytes.data() + 60 * k)) << k + 1;
  }
}

TEST_F(HelpFileTest, ReportsBadSourcesAndPaths) {
  std::vector<HelpSource> sources = SoundSources();
  Replace(SourceOf(sources, "button-2").text, "|button-2 p1 l3\n",
          "|" + std::string(70, 'w') + "\n");
  for (const HelpSource& source : sources) WriteSource(source.name, source.text);
  EXPECT_EQ(WriteHelpFile(Src(), Out()), "button-2.txt: line 7: 70 characters, at most 60");
  EXPECT_FALSE(fs::exists(Out()));

  EXPECT_NE(WriteHelpFile((dir_ / "nowhere").string(), Out()).find("cannot read"),
            std::string::npos);

  for (const HelpSource& source : SoundSources()) WriteSource(source.name, source.text);
  EXPECT_NE(
      WriteHelpFile(Src(), (dir_ / "no" / "such" / "ZRV30.HLP").string()).find("cannot write"),
      std::string::npos);
}

// The pages that ship: they compile, every line is printable in the box, each page starts
// at the record the programs open it at, and the first of two pages says how to go on.
TEST_F(HelpFileTest, ShippedPages) {
  ASSERT_EQ(WriteHelpFile(std::string(ZRV_SOURCE_DIR) + "/data/src/help", Out()), "");
  const std::vector<uint8_t> bytes = ReadOut();
  ASSERT_EQ(bytes.size(), 9300u);
  auto record = [&](int k) {
    return std::string(bytes.begin() + 60 * (k - 1), bytes.begin() + 60 * k);
  };
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 0) << "a NUL would draw as a hole";
  const struct {
    int record;
    const char* title;
  } starts[] = {{7, "SETTINGS"},   {19, "LEAVE"},    {27, "TRIP FILES"}, {44, "PRINT"},
                {50, "ZOOM IN"},   {58, "ZOOM OUT"}, {62, "RECENTER"},   {67, "NATIONAL"},
                {71, "TRIP MENU"}, {86, "BUILDING"}, {99, "BACK UP"},    {105, "ITINERARY"},
                {123, "EDITING"},  {141, "CITY MAP"}};
  for (const auto& s : starts) {
    EXPECT_EQ(record(s.record).rfind(s.title, 0), 0u) << "record " << s.record;
  }
  EXPECT_NE(record(85).find("page 2"), std::string::npos);
  EXPECT_NE(record(122).find("page 2"), std::string::npos);
}

}  // namespace
}  // namespace zrv::atlas
