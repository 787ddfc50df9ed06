#include "shared/settings_load.h"

#include <array>
#include <string>

#include "platform/runtime/files.h"
#include "shared/file_names.h"
#include "shared/records/settings.h"
#include "shared/shared_state.h"
#include "support/filelayer.h"

namespace zrv {

namespace {

constexpr int16_t kSettingsFile = 1;

}  // namespace

void LoadSettings() {
  records::SettingsRecord settings{kDefaultSpeedPercent, records::kOptionOn, records::kOptionOn,
                                   records::kSavedPrinterKind};
  const std::string name = FileName(FileEntry::kSettingsFile);
  if (FileExists(name) != 0) {
    rt::Open(name, rt::FileMode::kRandom, kSettingsFile,
             static_cast<int16_t>(records::SettingsRecord::kSize));
    if (rt::Lof(kSettingsFile) >= static_cast<int32_t>(records::SettingsRecord::kSize)) {
      std::array<uint8_t, records::SettingsRecord::kSize> bytes{};
      rt::GetRecord(kSettingsFile, 1, bytes);
      const auto read = records::Decode<records::SettingsRecord>(bytes);
      if (read && read->SpeedPercent > 0) settings = *read;
    }
    rt::Close(kSettingsFile);
  }
  SharedState.OptionFlags = {settings.LabelOption, settings.HighwayOption, settings.PrinterKind};
  SharedState.SpeedFactor = static_cast<float>(settings.SpeedPercent) / 100.0f;
}

}  // namespace zrv
