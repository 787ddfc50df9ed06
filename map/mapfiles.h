// The map's read-only data files: their FileNameTable entries, a reader of fixed-length records
// that treats a missing file as empty without creating it, the scans of the location database,
// and which locations a zoom level shows and names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/highway.h"
#include "shared/records/map_city.h"
#include "shared/records/map_layers.h"

namespace zrv::map {

// Where the readers report a data file that is missing or damaged. The map program shows it on
// the status line; without a handler the name is only kept (LastFileFault).
using FileFaultHandler = void (*)(const std::string& file_name);
void SetFileFaultHandler(FileFaultHandler handler);
void ReportFileFault(const std::string& file_name);
// The file named by the last report ("" when none since the last call), and forgets it.
std::string TakeFileFault();

// Reads a random file of `Record`s by record number (from 1), in blocks. A file that does not
// exist reads as empty and is reported, and nothing is created; a length that is no whole number
// of records is reported, and the whole records read. Every file the reader opens is closed when
// it goes.
class RecordFileBase {
 public:
  RecordFileBase(const std::string& name, size_t record_size);
  ~RecordFileBase();
  RecordFileBase(const RecordFileBase&) = delete;
  RecordFileBase& operator=(const RecordFileBase&) = delete;

  int32_t count() const { return count_; }
  const std::string& name() const { return name_; }

 protected:
  // The bytes of record k (1..count), or an empty span.
  std::span<const uint8_t> Bytes(int32_t k);

 private:
  std::string name_;
  size_t record_size_;
  size_t per_block_;
  int16_t number_ = 0;
  int32_t count_ = 0;
  int32_t block_ = -1;
  std::vector<uint8_t> buffer_;
};

template <typename Record>
class RecordFile : public RecordFileBase {
 public:
  explicit RecordFile(const std::string& name) : RecordFileBase(name, Record::kSize) {}
  // Record k into `out`; false (and `out` unchanged) for a number outside the file.
  bool Read(int32_t k, Record& out) {
    const auto bytes = Bytes(k);
    if (bytes.empty()) return false;
    auto record = records::Decode<Record>(bytes);
    if (!record) return false;
    out = std::move(*record);
    return true;
  }
  // Every record in file order.
  std::vector<Record> All() {
    std::vector<Record> all;
    all.reserve(static_cast<size_t>(count()));
    Record r{};
    for (int32_t k = 1; k <= count(); ++k)
      if (Read(k, r)) all.push_back(r);
    return all;
  }
};

using LocationFile = RecordFile<records::MapCityRecord>;
using SegmentFile = RecordFile<records::HighwaySegmentRecord>;
using LinkFile = RecordFile<records::HighwayLinkRecord>;
using PointFile = RecordFile<records::MapPointRecord>;
using SeedFile = RecordFile<records::PaintSeedRecord>;

// `s` without blanks at either end.
std::string TrimBlanks(std::string_view s);

// Whether zoom level `level` shows the location (a label offset for the level). Level 1 shows
// none, and neither does a level outside 1..4.
bool ShownAt(const records::MapCityRecord& r, int level);
// Whether the level writes its name: shown, its level digit not above the level, and either a
// level-2 location or a level-3 one that is not a junction ("Jct...").
bool NamedAt(const records::MapCityRecord& r, int level);

// The location's name with its blanks trimmed, ", " and its state: "Chicago, IL".
std::string PickedNameOf(const records::MapCityRecord& r);

// Scans the database from record 1 for the code; at the first match sets `picked_name` to the
// record's PickedNameOf and returns true. A miss leaves `picked_name` as it was.
bool LocationNameFromCode(const std::string& database, const std::string& code,
                          std::string& picked_name);

}  // namespace zrv::map
