// The atlas compiler: data/src in, the map data files out.
//
// Compile() reads the sources, builds the locations, the two highway networks and the map
// layers, writes every file into the output folder (the build's data folder), reads them back
// with the programs' own record decoders, validates them, draws the national picture and the
// label glyphs on an emulated VGA, and writes atlas-report.txt beside the data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/highway.h"
#include "shared/records/map_city.h"
#include "shared/records/map_layers.h"

namespace zrv::atlas {

// Everything the compiler builds, record by record in file order.
struct Atlas {
  std::vector<records::MapCityRecord> locations;        // ZRV32.DBF
  std::vector<records::HighwaySegmentRecord> segments;  // ZRV33.DBF
  std::vector<records::HighwayLinkRecord> near_links;   // ZRV31.IDX
  std::vector<records::HighwayLinkRecord> far_links;    // ZRV32.IDX
  std::vector<records::MapPointRecord> outlines;        // ZRV31.XYC
  std::vector<records::MapPointRecord> lines;           // ZRV32.XYC
  std::vector<records::MapPointRecord> areas;           // ZRV33.XYC
  std::vector<records::MapPointRecord> time_zones;      // ZRV34.XYC
  std::vector<records::PaintSeedRecord> seeds;          // ZRV35.XYC
};

struct Options {
  std::string src_dir;  // data/src
  std::string out_dir;  // the data folder to write
  // Where the PNG renders for a person go (nothing when empty).
  std::string preview_dir;
};

// Returns an empty string, or the message of the first fault (a source that cannot be read, a
// rule of the data that the output breaks, a file that cannot be written).
std::string Compile(const Options& options);

// The names of every file Compile writes into the data folder.
std::vector<std::string> OutputFiles();

// `s` without the spaces, tabs and carriage returns at its ends: a padded record text or a
// source line.
std::string Trim(std::string_view s);

// The whole file, or a message naming it.
std::string ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);

// A random file of fixed-length records decoded with the programs' own record decoder; a file
// whose length is no whole number of records is refused.
template <typename Record>
std::string ReadRecordFile(const std::string& path, std::vector<Record>& out) {
  out.clear();
  std::vector<uint8_t> bytes;
  if (std::string why = ReadFileBytes(path, bytes); !why.empty()) return why;
  if (bytes.size() % Record::kSize != 0)
    return path + ": " + std::to_string(bytes.size()) + " bytes is no whole number of " +
           std::to_string(Record::kSize) + "-byte records";
  for (size_t at = 0; at < bytes.size(); at += Record::kSize) {
    auto record =
        records::Decode<Record>(std::span<const uint8_t>(bytes).subspan(at, Record::kSize));
    if (!record) return path + ": record " + std::to_string(at / Record::kSize + 1) + " unreadable";
    out.push_back(std::move(*record));
  }
  return "";
}

// Writes the nine record files of `atlas` into `dir`: ZRV32.DBF, ZRV33.DBF, ZRV31.IDX,
// ZRV32.IDX and ZRV31.XYC to ZRV35.XYC. Returns an empty string or the fault.
std::string WriteAtlasFiles(const Atlas& atlas, const std::string& dir);
// The nine record files of the map read back from a data folder.
std::string ReadAtlas(const std::string& dir, Atlas& atlas);

}  // namespace zrv::atlas
