// Adapter detection, the Hercules driver test, video state, memory size, palette and DAC, the
// mode switches and the display-memory clear, on every adapter profile and on stand-in BIOS
// answers for the adapters no profile has.
#include "support/video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/machine/hw.h"
#include "support/test_machine.h"
#include "support/video_internal.h"

namespace zrv {
namespace {

using machine::AdapterProfile;

void Int10(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  hw::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  hw::Int(0x10, r);
}

// A stand-in video BIOS in front of the real one: it counts the calls, records the mode sets,
// and answers the detection calls and the mode query as a test wants when told to.
struct StandInBios {
  int calls = 0;
  std::vector<uint8_t> mode_sets;
  bool fake_detection = false;
  uint8_t combination_al = 0, combination_bl = 0;  // function 1A00h
  bool ega_answers = false;
  uint8_t ega_bh = 0, ega_cl = 0;  // function 12h, BL 10h
  bool fake_mode = false;
  uint8_t mode = 0;  // function 0Fh
};
StandInBios g_bios;

void StandInInt10(hw::Regs& r, void* buffer) {
  ++g_bios.calls;
  if (r.ah() == 0x00) g_bios.mode_sets.push_back(r.al());
  if (g_bios.fake_detection && r.ax == 0x1A00) {
    r.set_al(g_bios.combination_al);
    r.set_bl(g_bios.combination_bl);
    return;
  }
  if (g_bios.fake_detection && r.ah() == 0x12 && r.bl() == 0x10) {
    if (g_bios.ega_answers) {
      r.set_bl(0x03);
      r.set_bh(g_bios.ega_bh);
      r.set_cl(g_bios.ega_cl);
    }
    return;
  }
  if (g_bios.fake_mode && r.ah() == 0x0F) {
    r.set_al(g_bios.mode);
    r.set_ah(80);
    r.set_bh(0);
    return;
  }
  bios::Int10(r, buffer);
}

// Port 3BAh as a test wants it: bit 7 flips once, at a chosen read (0: never).
struct StatusPort {
  int reads = 0;
  int flip_at_read = 0;
};
StatusPort g_status;

uint8_t StatusIn(uint16_t) {
  ++g_status.reads;
  const bool flipped = g_status.flip_at_read != 0 && g_status.reads >= g_status.flip_at_read;
  return flipped ? 0x00 : 0x80;
}

class VideoRoutines : public ::testing::Test {
 protected:
  void SetUp() override { internal::ResetVideoState(); }
  void TearDown() override { internal::ResetVideoState(); }

  void Start(AdapterProfile profile = AdapterProfile::kVgaColour) {
    tm_.reset();  // one machine at a time
    machine::Config config = machine::DefaultConfig();
    config.adapter_profile = profile;
    tm_ = std::make_unique<test::TestMachine>(config);
    internal::ResetVideoState();
  }

  void UseStandInBios() {
    g_bios = StandInBios{};
    hw::SetVector(0x10, hw::RegisterHandler(0x5000, 0x0010, &StandInInt10));
  }

  void UseStatusPort(int flip_at_read) {
    g_status = StatusPort{};
    g_status.flip_at_read = flip_at_read;
    hw::SetPort(0x3BA, &StatusIn, nullptr);
  }

  static void SetCrtcLow(uint8_t low) { hw::Poke(0x40, 0x63, low); }

  machine::VgaState& Vga() { return tm_->m().vga; }

  std::unique_ptr<test::TestMachine> tm_;
};

TEST_F(VideoRoutines, DetectAdaptersOnEveryProfile) {
  struct Case {
    AdapterProfile profile;
    const char* name;
    int16_t mask;
    int16_t hercules_driver;
    int16_t memory_banks;
  };
  const Case cases[] = {
      {AdapterProfile::kVgaColour, "VgaColour", kAdapterVgaColour, 0, 4},
      {AdapterProfile::kVgaMono, "VgaMono", kAdapterVgaMono, 0, 4},
      {AdapterProfile::kEgaColour, "EgaColour", kAdapterEgaColour, 0, 4},
      {AdapterProfile::kCga, "Cga", kAdapterCga, 0, 0},
      {AdapterProfile::kHercules, "Hercules", kAdapterHercules, 0, 0},
      {AdapterProfile::kHerculesDriver, "HerculesDriver", kAdapterHercules, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.profile);
    EXPECT_EQ(DetectAdapters(), c.mask);
    EXPECT_EQ(DetectAdapters(), c.mask);
    EXPECT_EQ(HerculesDriverPresent(), c.hercules_driver);
    EXPECT_EQ(VideoMemoryBanks(), c.memory_banks);
  }
}

// A second call answers from the cache without a single interrupt or port read; a fresh program
// detects again.
TEST_F(VideoRoutines, DetectAdaptersCachesAFoundMask) {
  Start();
  ASSERT_EQ(DetectAdapters(), kAdapterVgaColour);
  UseStandInBios();
  UseStatusPort(2);  // would now report a Hercules card
  EXPECT_EQ(DetectAdapters(), kAdapterVgaColour);
  EXPECT_EQ(g_bios.calls, 0);
  EXPECT_EQ(g_status.reads, 0);

  internal::ResetVideoState();
  EXPECT_EQ(DetectAdapters(), kAdapterVgaColour | kAdapterHercules);
  EXPECT_GT(g_bios.calls, 0);
}

// Nothing recognised: a BIOS that answers neither call, controller at 3B4h, no Hercules card.
// The 0 is not kept, so the next call looks again and finds what is there by then.
TEST_F(VideoRoutines, DetectAdaptersRepeatsWhenItFoundNothing) {
  Start(AdapterProfile::kCga);
  SetCrtcLow(0xB4);
  EXPECT_EQ(DetectAdapters(), 0);
  EXPECT_EQ(DetectAdapters(), 0);
  SetCrtcLow(0xD4);
  EXPECT_EQ(DetectAdapters(), kAdapterCga);
}

TEST_F(VideoRoutines, HerculesRetraceTestReadsThePortAtMost32769Times) {
  struct Case {
    int flip_at_read;
    int16_t mask;
    int reads;
  };
  const Case cases[] = {
      {2, kAdapterVgaColour | kAdapterHercules, 2},
      {32769, kAdapterVgaColour | kAdapterHercules, 32769},  // the last read allowed
      {32770, kAdapterVgaColour, 32769},
      {0, kAdapterVgaColour, 32769},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flip_at_read);
    Start();
    UseStatusPort(c.flip_at_read);
    EXPECT_EQ(DetectAdapters(), c.mask);
    EXPECT_EQ(g_status.reads, c.reads);
  }
}

// Every branch of the detection on stand-in answers: display combination, EGA information and
// the CRT controller port.
TEST_F(VideoRoutines, DetectAdaptersDecidesFromTheBiosAnswers) {
  struct Case {
    const char* name;
    uint8_t combination_al, combination_bl;
    bool ega_answers;
    uint8_t ega_bh, ega_cl;
    uint8_t crtc_low;
    int16_t mask;
  };
  const Case cases[] = {
      {"VgaMonoDisplayOnMonoController", 0x1A, 0x07, true, 1, 0x0B, 0xB4, kAdapterVgaMono},
      {"VgaMonoDisplayOnColourController", 0x1A, 0x07, true, 0, 0x09, 0xD4,
       kAdapterVgaMonoOnColour},
      {"VgaColourDisplay", 0x1A, 0x08, true, 0, 0x09, 0xD4, kAdapterVgaColour},
      {"VgaColourDisplayOnMonoController", 0x1A, 0x08, true, 0, 0x09, 0xB4, kAdapterVgaMono},
      {"OtherDisplayCodeFallsToEga", 0x1A, 0x04, true, 0, 0x09, 0xD4, kAdapterEgaColour},
      {"EgaMono", 0x00, 0x00, true, 1, 0x0B, 0xB4, kAdapterEgaMono},
      {"EgaSwitchesSixColour", 0x00, 0x00, true, 0, 0x06, 0xD4, kAdapterEgaSwitches6},
      {"EgaSwitchesSevenColour", 0x00, 0x00, true, 0, 0x0F, 0xD4, kAdapterEgaSwitches6},
      {"EgaSwitchesSixMonoGoesOn", 0x00, 0x00, true, 1, 0x06, 0xD4, kAdapterCga},
      {"EgaSwitchesSixMonoOnMonoController", 0x00, 0x00, true, 1, 0x06, 0xB4, 0},
      {"McgaMono", 0x1A, 0x0B, false, 0, 0, 0xD4, kAdapterMcgaMono},
      {"McgaColour", 0x1A, 0x0C, false, 0, 0, 0xD4, kAdapterMcgaColour},
      {"Cga", 0x00, 0x00, false, 0, 0, 0xD4, kAdapterCga},
      {"PlainMono", 0x00, 0x00, false, 0, 0, 0xB4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    UseStandInBios();
    g_bios.fake_detection = true;
    g_bios.combination_al = c.combination_al;
    g_bios.combination_bl = c.combination_bl;
    g_bios.ega_answers = c.ega_answers;
    g_bios.ega_bh = c.ega_bh;
    g_bios.ega_cl = c.ega_cl;
    SetCrtcLow(c.crtc_low);
    EXPECT_EQ(DetectAdapters(), c.mask);
  }
}

TEST_F(VideoRoutines, VideoStateReportsModeAndRows) {
  struct Case {
    const char* name;
    AdapterProfile profile;
    uint16_t set_ax;
    int16_t mode, columns, rows;
  };
  const Case cases[] = {
      {"Vga640x480", AdapterProfile::kVgaColour, 0x0012, 0x12, 80, 30},
      {"Vga640x350", AdapterProfile::kVgaColour, 0x0010, 0x10, 80, 25},
      {"VgaText", AdapterProfile::kVgaColour, 0x0003, 0x03, 80, 25},
      {"ModeSetKeepingMemory", AdapterProfile::kVgaColour, 0x0092, 0x92, 80, 30},
      // The monochrome controller and a BIOS without EGA information always give 25 rows.
      {"MonoController", AdapterProfile::kVgaMono, 0x0012, 0x12, 80, 25},
      {"NoEgaBios", AdapterProfile::kCga, 0x0012, 0x12, 80, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.profile);
    Int10(c.set_ax);
    int16_t mode = -1, page = -1, page_size = -1, rows = -1, columns = -1;
    VideoState(mode, page, page_size, rows, columns);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(page_size, static_cast<int16_t>(hw::PeekW(0x40, 0x4C)));
  }
}

TEST_F(VideoRoutines, VideoStateReadsTheRowCountOfTheFontInUse) {
  Start();
  Int10(0x0012);
  Int10(0x1123, 0x0000, 60);  // 8x8 font, 60 rows
  int16_t mode = 0, page = 0, page_size = 0, rows = 0, columns = 0;
  VideoState(mode, page, page_size, rows, columns);
  EXPECT_EQ(rows, 60);
}

// A form of another cell height sets its rows and the font that goes with them.
TEST_F(VideoRoutines, VideoGraphicsRowsLoadsTheFontOfTheCellHeight) {
  struct Case {
    int16_t rows, cell_height;
    uint16_t font_height;
  };
  const Case cases[] = {{60, 8, 8}, {34, 14, 14}, {30, 16, 16}, {28, 12, 16}};
  for (const Case& c : cases) {
    Start();
    Int10(0x0012);
    VideoGraphicsRows(c.rows, c.cell_height);
    int16_t mode = 0, page = 0, page_size = 0, rows = 0, columns = 0;
    VideoState(mode, page, page_size, rows, columns);
    EXPECT_EQ(rows, c.rows) << c.cell_height;
    EXPECT_EQ(hw::PeekW(0x40, 0x85), c.font_height) << c.cell_height;
  }
}

// The screen saver reads colour 6 through its palette register: register 6 names DAC register
// 20, which holds 42, 21, 0 after a mode set.
TEST_F(VideoRoutines, PaletteRegisterSixNamesDacTwenty) {
  Start();
  Int10(0x0012);
  EXPECT_EQ(PaletteGet(6), 20);
  int16_t red = -1, green = -1, blue = -1;
  DacGet(PaletteGet(6), red, green, blue);
  EXPECT_EQ(red, 42);
  EXPECT_EQ(green, 21);
  EXPECT_EQ(blue, 0);
}

TEST_F(VideoRoutines, PaletteSetUsesTheLowBytes) {
  Start();
  Int10(0x0012);
  PaletteSet(6, 0x3F);
  EXPECT_EQ(PaletteGet(6), 0x3F);
  PaletteSet(0x0103, 0x7F05);
  EXPECT_EQ(PaletteGet(3), 0x05);
  for (int16_t reg = 0; reg < 16; ++reg) PaletteSet(reg, static_cast<int16_t>(reg + 0x20));
  for (int16_t reg = 0; reg < 16; ++reg) EXPECT_EQ(PaletteGet(reg), reg + 0x20);
}

TEST_F(VideoRoutines, DacRoundTripsEveryComponentValue) {
  Start();
  Int10(0x0012);
  int16_t red = -1, green = -1, blue = -1;
  DacSet(200, 63, 0, 32);
  DacGet(200, red, green, blue);
  EXPECT_EQ(red, 63);
  EXPECT_EQ(green, 0);
  EXPECT_EQ(blue, 32);
  for (int16_t v = 0; v < 64; ++v) {
    DacSet(255, v, static_cast<int16_t>(63 - v), static_cast<int16_t>(v / 2));
    DacGet(255, red, green, blue);
    ASSERT_EQ(red, v);
    ASSERT_EQ(green, 63 - v);
    ASSERT_EQ(blue, v / 2);
  }
}

TEST_F(VideoRoutines, ModeSwitchesSetAndRecordTheirModes) {
  struct Case {
    const char* name;
    void (*routine)(int16_t keep);
    int16_t keep;
    std::vector<uint8_t> mode_sets;
    uint8_t bios_mode;
    uint8_t recorded;
  };
  const Case cases[] = {
      {"TextClearing", &VideoTextMode, 0, {0x02, 0x03}, 0x03, 0x03},
      {"TextKeeping", &VideoTextMode, 1, {0x82, 0x83}, 0x03, 0x03},
      {"Mode10Clearing", &VideoMode10, 0, {0x10}, 0x10, 0x10},
      {"Mode10Keeping", &VideoMode10, -1, {0x90}, 0x10, 0x10},
      {"Mode10KeepOnlyInHighByte", &VideoMode10, 0x0100, {0x10}, 0x10, 0x10},
      {"Mode0FClearing", &VideoMode0F, 0, {0x0F}, 0x0F, 0x0F},
      {"Mode0FKeeping", &VideoMode0F, 0x00FF, {0x8F}, 0x0F, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Int10(0x0012);
    Vga().planes[1][100] = 0x5A;
    UseStandInBios();
    c.routine(c.keep);
    EXPECT_EQ(g_bios.mode_sets, c.mode_sets);
    EXPECT_EQ(Vga().bios_mode, c.bios_mode);
    EXPECT_EQ(internal::RecordedVideoMode(), c.recorded);
    const bool keep = (c.keep & 0xFF) != 0;
    EXPECT_EQ(Vga().planes[1][100], keep ? 0x5A : 0x00);
  }
}

TEST_F(VideoRoutines, VideoGetModeRecordsTheMode) {
  Start();
  Int10(0x0012);
  EXPECT_EQ(VideoGetMode(), 0x12);
  EXPECT_EQ(internal::RecordedVideoMode(), 0x12);
}

// How much VideoClearMemory clears for the mode it finds: 350 lines of 80 bytes up to mode 10h,
// 480 lines for 11h and 12h, 64 000 bytes above, nothing for mode 0. Modes are signed bytes, so
// a mode read back with its keep bit set counts as small.
TEST_F(VideoRoutines, VideoClearMemoryClearsWhatTheModeShows) {
  struct Case {
    const char* name;
    uint8_t mode_read;
    void (*set_first)();  // a mode switch that records its mode, or none
    size_t cleared;
  };
  const Case cases[] = {
      {"ReadMode12", 0x12, nullptr, 38400},
      {"ReadMode11", 0x11, nullptr, 38400},
      {"ReadMode10", 0x10, nullptr, 28000},
      {"ReadMode0D", 0x0D, nullptr, 28000},
      {"ReadMode13", 0x13, nullptr, 64000},
      {"ReadMode92", 0x92, nullptr, 28000},
      {"ReadModeZero", 0x00, nullptr, 0},
      {"RecordedMode10", 0x12, [] { VideoMode10(1); }, 28000},
      {"RecordedText", 0x12, [] { VideoTextMode(1); }, 28000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Int10(0x0012);
    UseStandInBios();
    g_bios.fake_mode = true;
    g_bios.mode = c.mode_read;
    if (c.set_first != nullptr) {
      c.set_first();
      Int10(0x0012);  // back to the planar registers, so that the clear reaches every plane
    }
    std::memset(Vga().planes, 0xFF, sizeof(Vga().planes));
    VideoClearMemory();
    for (int p = 0; p < 4; ++p) {
      size_t zeros = 0;
      while (zeros < machine::kPlaneBytes && Vga().planes[p][zeros] == 0) ++zeros;
      EXPECT_EQ(zeros, c.cleared) << "plane " << p;
    }
  }
}

}  // namespace
}  // namespace zrv
