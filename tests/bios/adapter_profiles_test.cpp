// What each adapter profile shows to detection: the display combination, EGA information and
// Hercules driver calls, the CRT controller port and the monochrome status port.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/machine/hw.h"
#include "support/interrupt.h"
#include "support/test_machine.h"

namespace zrv {
namespace {

using machine::AdapterProfile;

using test::Int10;

bool MonoStatusBit7Toggles() {
  const uint8_t first = hw::In(0x3BA) & 0x80;
  for (int i = 0; i < 32768; ++i) {
    if ((hw::In(0x3BA) & 0x80) != first) return true;
  }
  return false;
}

// The detection sequence the programs run before they decide whether they can start: the
// retrace test on 3BAh, the display combination, the EGA information, the CRTC port.
uint16_t DetectedMask() {
  uint16_t mask = MonoStatusBit7Toggles() ? 0x01 : 0x00;
  const bool mono_crtc = hw::Peek(0x0040, 0x0063) == 0xB4;
  hw::Regs r = Int10(0x1A00);
  if (r.al() == 0x1A && r.bl() == 7) return mask | (mono_crtc ? 0x10 : 0x200);
  if (r.al() == 0x1A && r.bl() == 8) return mask | (mono_crtc ? 0x10 : 0x20);
  r = Int10(0x1200, 0x0010);
  if (r.bl() != 0x10) {
    if ((r.cl() & 6) == 6) {
      if (r.bh() == 0) return mask | 0x100;
    } else {
      return mask | (r.bh() == 0 ? 0x08 : 0x04);
    }
  }
  if (mono_crtc) return mask;
  r = Int10(0x1A00);
  if (r.al() == 0) return mask | 0x02;
  return mask | (r.bl() == 0x0B ? 0x40 : 0x80);
}

struct ProfileCase {
  AdapterProfile profile;
  const char* name;
  uint8_t combination_al, combination_bl;
  uint8_t ega_bl, ega_bh, ega_cl;
  uint8_t hercules_dl;
  uint8_t crtc_low;
  bool status_toggles;
  uint16_t mask;
};

class AdapterProfileTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(AdapterProfileTest, AnswersAsTheAdapterWould) {
  const ProfileCase& c = GetParam();
  machine::Config config = machine::DefaultConfig();
  config.adapter_profile = c.profile;
  test::TestMachine tm(config);
  Int10(0x0012);  // the profile holds across mode sets

  const hw::Regs combination = Int10(0x1A00, 0xFFFF);
  EXPECT_EQ(combination.al(), c.combination_al);
  EXPECT_EQ(combination.bl(), c.combination_bl);

  const hw::Regs ega = Int10(0x1200, 0xFF10, 0xFFFF);
  EXPECT_EQ(ega.bl(), c.ega_bl);
  EXPECT_EQ(ega.bh(), c.ega_bh);
  EXPECT_EQ(ega.cl(), c.ega_cl);

  EXPECT_EQ(Int10(0xEF00, 0, 0, 0x00FF).dl(), c.hercules_dl);
  EXPECT_EQ(hw::Peek(0x0040, 0x0063), c.crtc_low);
  EXPECT_EQ(hw::Peek(0x0040, 0x0064), 0x03);
  EXPECT_EQ(MonoStatusBit7Toggles(), c.status_toggles);
  EXPECT_EQ(DetectedMask(), c.mask);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, AdapterProfileTest,
    testing::Values(ProfileCase{AdapterProfile::kVgaColour, "VgaColour", 0x1A, 0x08, 0x03, 0x00,
                                0x09, 0xFF, 0xD4, false, 0x20},
                    ProfileCase{AdapterProfile::kVgaMono, "VgaMono", 0x1A, 0x07, 0x03, 0x01, 0x0B,
                                0xFF, 0xB4, false, 0x10},
                    ProfileCase{AdapterProfile::kEgaColour, "EgaColour", 0x00, 0xFF, 0x03, 0x00,
                                0x09, 0xFF, 0xD4, false, 0x08},
                    ProfileCase{AdapterProfile::kCga, "Cga", 0x00, 0xFF, 0x10, 0xFF, 0xFF, 0xFF,
                                0xD4, false, 0x02},
                    ProfileCase{AdapterProfile::kHercules, "Hercules", 0x00, 0xFF, 0x10, 0xFF, 0xFF,
                                0xFF, 0xB4, true, 0x01},
                    ProfileCase{AdapterProfile::kHerculesDriver, "HerculesDriver", 0x00, 0xFF, 0x10,
                                0xFF, 0xFF, 0x00, 0xB4, true, 0x01}),
    [](const testing::TestParamInfo<ProfileCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zrv
