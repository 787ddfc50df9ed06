// The record codecs: every record against a byte image written out by hand (that pins the
// offsets and the byte order), round trips, and the size check.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shared/records/city.h"
#include "shared/records/help.h"
#include "shared/records/highway.h"
#include "shared/records/itinerary.h"
#include "shared/records/map_city.h"
#include "shared/records/map_layers.h"
#include "shared/records/poi.h"
#include "shared/records/settings.h"
#include "shared/records/trip.h"

namespace zrv::records {
namespace {

// A record image built up by hand: bytes and texts placed at literal offsets.
class Image {
 public:
  explicit Image(size_t size, uint8_t fill = 0) : bytes_(size, fill) {}
  Image& Bytes(size_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bytes_.at(offset++) = b;
    return *this;
  }
  Image& Text(size_t offset, std::string_view text) {
    for (char c : text) bytes_.at(offset++) = static_cast<uint8_t>(c);
    return *this;
  }
  std::span<const uint8_t> span() const { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

template <size_t N>
std::vector<uint8_t> AsVector(const std::array<uint8_t, N>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Decodes the image, which must succeed, and checks that encoding gives the same bytes.
template <typename R>
R DecodeImage(const Image& image) {
  const std::optional<R> record = Decode<R>(image.span());
  EXPECT_TRUE(record.has_value());
  if (!record) return R{};
  EXPECT_EQ(AsVector(Encode(*record)), image.bytes());
  return *record;
}

std::string Padded(std::string_view text, size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

// Records with values of every kind: negative numbers, fractions, code page 437 bytes above
// 127, texts that end in blank padding, and different values in every array slot.
template <typename R>
R Sample();

template <>
MapPointRecord Sample<MapPointRecord>() {
  return {.spare = -2, .x = -4990, .y = 3475};
}

template <>
PaintSeedRecord Sample<PaintSeedRecord>() {
  return {.spare = 17, .x = -32768, .y = 32767, .fill_color = 6};
}

template <>
MapCityRecord Sample<MapCityRecord>() {
  MapCityRecord r;
  r.MapCityCode = "WIMI";
  r.MapCityName = Padded("M\x81nster \x84 Milwaukee", 20);
  r.MapCityState = "WI";
  r.LocationX = 612;
  r.LocationY = -1033;
  r.LabelOffsetX = {-3, 0, 12};
  r.LabelOffsetY = {-0.5f, 0.01f, 1.25f};
  r.TimeZoneDigit = '3';
  r.CityMapFlag = 'Y';
  r.LevelDigit = '2';
  r.KindLetter = 'C';
  for (int16_t i = 0; i < 10; ++i) {
    const size_t k = static_cast<size_t>(i);
    r.LinkRecordsNear[k] = static_cast<int16_t>(100 + i);
    r.LinkRecordsFar[k] = static_cast<int16_t>(-200 - i);
    r.NeighborRecordsNear[k] = static_cast<int16_t>(3000 + 7 * i);
    r.NeighborRecordsFar[k] = static_cast<int16_t>(32767 - i);
  }
  return r;
}

template <>
HighwaySegmentRecord Sample<HighwaySegmentRecord>() {
  HighwaySegmentRecord r;
  r.reserved_head = {1, 2, 3, 4, 5, 6, 7, 0xFF};
  r.SegmentMiles = 287;
  r.reserved_mid = {0x80, 0, 0x41, 0x20, 0x20};
  r.SegmentSpeed = 65;
  for (size_t i = 0; i < HighwaySegmentRecord::kPoints; ++i) {
    r.SegmentX[i] = static_cast<int16_t>(-4000 + 311 * static_cast<int>(i));
    r.SegmentY[i] = static_cast<int16_t>(2000 - 97 * static_cast<int>(i));
  }
  r.SegmentX[24] = kEndOfPointsX;
  r.LabelX = {-12, 0, 9999, 4};
  r.LabelY = {-34, 0, 0, -5};
  r.SegmentName = {"35I ", "101U", "7S  ", "\xB0\xB1\xB2 "};
  r.reserved_tail = {9, 8, 7, 6, 5, 4, 3, 2};
  return r;
}

template <>
HighwayLinkRecord Sample<HighwayLinkRecord>() {
  return {.LinkFromCode = "TXAU",
          .LinkToCode = "OKOC",
          .LinkSegments = {12, -7, 300, -32768, 32767, 1, -1, 0, 0, 0}};
}

template <>
TripRecord Sample<TripRecord>() {
  TripRecord r;
  for (size_t k = 0; k < TripRecord::kStopSlots; ++k) {
    const int i = static_cast<int>(k);
    r.LocationCode[k] =
        std::string{"AB"} + static_cast<char>('A' + i % 26) + static_cast<char>(0x80 + i);
    r.LocationRoutePoint[k] = static_cast<int16_t>(i % 2 ? -i : i);
    r.LegMiles[k] = static_cast<int16_t>(11 * i);
    r.LegTime[k] = Padded(std::to_string(i % 24) + ":" + std::to_string(10 + i % 50), 5);
    r.LegHighways[k] = Padded("I-35,U-" + std::to_string(i) + ",", 15);
  }
  r.LocationCode[1] = "*UC1";
  r.LocationCode[50] = "****";
  for (size_t p = 0; p < TripRecord::kRouteSlots; ++p) {
    r.RouteX[p] = static_cast<int16_t>(-4990 + 47 * static_cast<int>(p));
    r.RouteY[p] = static_cast<int16_t>(3475 - 29 * static_cast<int>(p));
  }
  r.TripView = {-99, -1711, -1000, 1411, 846, 2};
  return r;
}

template <>
ItineraryRecord Sample<ItineraryRecord>() {
  ItineraryRecord r;
  for (size_t row = 0; row < ItineraryRecord::kRows; ++row) {
    const int i = static_cast<int>(row);
    r.RowCode[row] = row % 3 == 0 ? "DEP" : row % 3 == 1 ? "   " : "ARR";
    r.RowText[row] = Padded(" \x19" + std::to_string(i) + " miles, 02:58", 20);
    r.RowClock[row] = row % 3 == 1 ? -1.0f : 12.0f + 0.25f * static_cast<float>(i);
    r.RowStop[row] = -static_cast<float>(i % 4) + 0.125f;
    r.RowExpense[row] = static_cast<int16_t>(-9999 + 131 * i);
    r.RowNotes[row] = Padded("note \xF8 " + std::to_string(i), 25);
    r.RowDriveHours[row] = 1.0f / static_cast<float>(i + 1);
  }
  return r;
}

template <>
CityRecord Sample<CityRecord>() {
  CityRecord r;
  r.CityKey = "MNMI";
  r.CityName = Padded("Minneapolis", 20);
  r.unused = {0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCD};
  r.CityState = "MN";
  r.CityPopulation = "  429,954";
  r.MetroPopulation = "  3,690,261";
  r.CityElevation = "  830 \xF8  ";
  r.MonthClimate.clear();
  for (int m = 1; m <= 12; ++m) {
    r.MonthClimate += (m < 10 ? " " : "") + std::to_string(m) + "0" + std::to_string(m % 10) +
                      (m % 2 ? "35" : " 9");
  }
  for (size_t k = 0; k < CityRecord::kMapEntries; ++k) {
    r.CityMapX[k] = static_cast<int16_t>(static_cast<int>(k) * 3 - 1500);
    r.CityMapY[k] = static_cast<int16_t>(600 - static_cast<int>(k));
  }
  r.CityMapX[998] = kCityListEndX;
  return r;
}

template <>
PoiRecord Sample<PoiRecord>() {
  PoiRecord r;
  r.PoiCityCode = "MNSP";
  r.unused_after_code = {1, 2, 3, 4};
  r.PoiName = Padded("Caf\x82 du Nord", 21);
  r.unused_after_name = {0xFF, 0xFE, 0xFD, 0xFC};
  r.PoiX = -1;
  r.PoiY = 595;
  r.PoiText1 = Padded("    no first line", 80);
  r.PoiText2 = std::string(79, '\xDB') + ".";
  return r;
}

template <>
SettingsRecord Sample<SettingsRecord>() {
  return {.SpeedPercent = -150, .LabelOption = 'Y', .HighwayOption = 'N', .PrinterKind = 'L'};
}

template <>
HelpLine Sample<HelpLine>() {
  return {.text = Padded("\xC9\xCD Zoom in \x10 doubles the scale", 60)};
}

template <typename R>
class RecordCodecTest : public ::testing::Test {};

using AllRecords =
    ::testing::Types<MapPointRecord, PaintSeedRecord, MapCityRecord, HighwaySegmentRecord,
                     HighwayLinkRecord, TripRecord, ItineraryRecord, CityRecord, PoiRecord,
                     SettingsRecord, HelpLine>;
TYPED_TEST_SUITE(RecordCodecTest, AllRecords);

TYPED_TEST(RecordCodecTest, SampleRoundTrips) {
  const TypeParam sample = Sample<TypeParam>();
  const auto bytes = Encode(sample);
  static_assert(std::is_same_v<decltype(bytes), const std::array<uint8_t, TypeParam::kSize>>);
  const std::optional<TypeParam> back = Decode<TypeParam>(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == sample);
}

// Every byte belongs to some field and is kept as it stands, reserved bytes and float bit
// patterns included, so a trip or data file read and written again is unchanged.
TYPED_TEST(RecordCodecTest, AnyByteImageComesBackUnchanged) {
  std::mt19937 random(static_cast<uint32_t>(TypeParam::kSize));
  for (int round = 0; round < 3; ++round) {
    std::vector<uint8_t> image(TypeParam::kSize);
    for (uint8_t& b : image) b = static_cast<uint8_t>(random() & 0xFFu);
    const std::optional<TypeParam> record = Decode<TypeParam>(image);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(AsVector(Encode(*record)), image);
  }
}

TYPED_TEST(RecordCodecTest, RefusesWrongSize) {
  const std::vector<uint8_t> longer(TypeParam::kSize + 1, 0x20);
  const std::span<const uint8_t> all(longer);
  EXPECT_FALSE(Decode<TypeParam>(all).has_value());
  EXPECT_FALSE(Decode<TypeParam>(all.first(TypeParam::kSize - 1)).has_value());
  EXPECT_FALSE(Decode<TypeParam>(all.first(0)).has_value());
  EXPECT_TRUE(Decode<TypeParam>(all.first(TypeParam::kSize)).has_value());
}

TEST(RecordSizes, MatchTheFiles) {
  EXPECT_EQ(MapPointRecord::kSize, 6u);
  EXPECT_EQ(PaintSeedRecord::kSize, 8u);
  EXPECT_EQ(MapCityRecord::kSize, 132u);
  EXPECT_EQ(HighwaySegmentRecord::kSize, 157u);
  EXPECT_EQ(HighwayLinkRecord::kSize, 28u);
  EXPECT_EQ(TripRecord::kSize, 2240u);
  EXPECT_EQ(ItineraryRecord::kSize, 9114u);
  EXPECT_EQ(CityRecord::kSize, 4139u);
  EXPECT_EQ(PoiRecord::kSize, 197u);
  EXPECT_EQ(SettingsRecord::kSize, 5u);
  EXPECT_EQ(HelpLine::kSize, 60u);
}

TEST(MapLayerRecords, DecodeHandMadeImages) {
  const auto point =
      DecodeImage<MapPointRecord>(Image(6).Bytes(0, {0x34, 0x12, 0x82, 0xEC, 0x93, 0x0D}));
  EXPECT_EQ(point.spare, 0x1234);
  EXPECT_EQ(point.x, -4990);
  EXPECT_EQ(point.y, 3475);

  const auto marker =
      DecodeImage<MapPointRecord>(Image(6).Bytes(0, {0, 0, 0x61, 0x1E, 0x61, 0x1E}));
  EXPECT_EQ(marker.x, kSeedHeaderX);
  EXPECT_EQ(marker.y, kSeedCountOfOne);

  const auto seed = DecodeImage<PaintSeedRecord>(
      Image(8).Bytes(0, {0xFF, 0xFF, 0x2C, 0x01, 0x38, 0xFF, 0x06, 0x00}));
  EXPECT_EQ(seed.spare, -1);
  EXPECT_EQ(seed.x, 300);
  EXPECT_EQ(seed.y, -200);
  EXPECT_EQ(seed.fill_color, 6);
}

TEST(MapCityRecordCodec, DecodesHandMadeImage) {
  Image image(132, 0x00);
  image.Text(0, "WIMI")
      .Text(4, "Milwaukee\x81          ")
      .Text(24, "WI")
      .Bytes(26, {0x64, 0x02})                          // LocationX 612
      .Bytes(28, {0xF7, 0xFB})                          // LocationY -1033
      .Bytes(30, {0xFD, 0xFF, 0x00, 0x00, 0x0C, 0x00})  // -3, 0, 12
      .Bytes(36, {0x00, 0x00, 0x00, 0xBF})              // -0.5
      .Bytes(40, {0x00, 0x00, 0x00, 0x00})              // 0.0
      .Bytes(44, {0x00, 0x00, 0xA0, 0x3F})              // 1.25
      .Text(48, "3Y2C")
      .Bytes(52, {0x01, 0x00, 0x02, 0x00})  // near links 1, 2, then 0
      .Bytes(70, {0xFF, 0x7F})              // near link slot 10: 32767
      .Bytes(72, {0x03, 0x00})              // far link 3
      .Bytes(92, {0x2A, 0x00})              // near neighbour 42
      .Bytes(112, {0x10, 0x27})             // far neighbour 10000
      .Bytes(130, {0x00, 0x80});            // far neighbour slot 10: -32768
  const auto r = DecodeImage<MapCityRecord>(image);
  EXPECT_EQ(r.MapCityCode, "WIMI");
  EXPECT_EQ(r.MapCityName, "Milwaukee\x81          ");
  EXPECT_EQ(r.MapCityState, "WI");
  EXPECT_EQ(r.LocationX, 612);
  EXPECT_EQ(r.LocationY, -1033);
  EXPECT_EQ(r.LabelOffsetX, (std::array<int16_t, 3>{-3, 0, 12}));
  EXPECT_EQ(r.LabelOffsetY, (std::array<float, 3>{-0.5f, 0.0f, 1.25f}));
  EXPECT_EQ(r.TimeZoneDigit, '3');
  EXPECT_EQ(r.CityMapFlag, kCityMapYes);
  EXPECT_EQ(r.LevelDigit, kLevelTwoDigit);
  EXPECT_EQ(r.KindLetter, kCityKindLetter);
  EXPECT_EQ(r.LinkRecordsNear, (MapCityRecord::RecordList{1, 2, 0, 0, 0, 0, 0, 0, 0, 32767}));
  EXPECT_EQ(r.LinkRecordsFar, (MapCityRecord::RecordList{3}));
  EXPECT_EQ(r.NeighborRecordsNear, (MapCityRecord::RecordList{42}));
  EXPECT_EQ(r.NeighborRecordsFar,
            (MapCityRecord::RecordList{10000, 0, 0, 0, 0, 0, 0, 0, 0, -32768}));
}

TEST(HighwaySegmentRecordCodec, DecodesHandMadeImage) {
  Image image(157, 0x00);
  image
      .Bytes(0, {0xA1, 0, 0, 0, 0, 0, 0, 0xA8})  // reserved, kept
      .Bytes(8, {0x1F, 0x01})                    // SegmentMiles 287
      .Bytes(10, {0xB1, 0, 0, 0, 0xB5})          // reserved, kept
      .Bytes(15, {0x41, 0x00})                   // SegmentSpeed 65
      .Bytes(17, {0x82, 0xEC, 0x60, 0xF0})       // points 1, 2: x -4990, -4000
      .Bytes(21, {0x0F, 0x27})                   // point 3: x 9999 ends the list
      .Bytes(65, {0x05, 0x00})                   // point 25: x 5
      .Bytes(67, {0x93, 0x0D, 0xD0, 0x07})       // y 3475, 2000
      .Bytes(115, {0xFB, 0xFF})                  // point 25: y -5
      .Bytes(117, {0xF4, 0xFF, 0x00, 0x00, 0x0F, 0x27, 0x04, 0x00})  // LabelX -12, 0, 9999, 4
      .Bytes(125, {0xDE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00})  // LabelY -34, 0, 0, 7
      .Text(133, "35I 101U7S  \xB0\xB1\xB2 ")
      .Bytes(149, {0xC1, 0, 0, 0, 0, 0, 0, 0xC8});  // reserved, kept
  const auto r = DecodeImage<HighwaySegmentRecord>(image);
  EXPECT_EQ(r.reserved_head, (std::array<uint8_t, 8>{0xA1, 0, 0, 0, 0, 0, 0, 0xA8}));
  EXPECT_EQ(r.SegmentMiles, 287);
  EXPECT_EQ(r.reserved_mid, (std::array<uint8_t, 5>{0xB1, 0, 0, 0, 0xB5}));
  EXPECT_EQ(r.SegmentSpeed, 65);
  EXPECT_EQ(r.SegmentX[0], -4990);
  EXPECT_EQ(r.SegmentX[1], -4000);
  EXPECT_EQ(r.SegmentX[2], kEndOfPointsX);
  EXPECT_EQ(r.SegmentX[24], 5);
  EXPECT_EQ(r.SegmentY[0], 3475);
  EXPECT_EQ(r.SegmentY[1], 2000);
  EXPECT_EQ(r.SegmentY[24], -5);
  EXPECT_EQ(r.LabelX, (std::array<int16_t, 4>{-12, 0, 9999, 4}));
  EXPECT_EQ(r.LabelY, (std::array<int16_t, 4>{-34, 0, 0, 7}));
  EXPECT_EQ(r.SegmentName, (std::array<std::string, 4>{"35I ", "101U", "7S  ", "\xB0\xB1\xB2 "}));
  EXPECT_EQ(r.reserved_tail, (std::array<uint8_t, 8>{0xC1, 0, 0, 0, 0, 0, 0, 0xC8}));
}

TEST(HighwayLinkRecordCodec, DecodesHandMadeImage) {
  Image image(28);
  image.Text(0, "TXAUOKOC").Bytes(8, {0x0C, 0x00, 0xF9, 0xFF, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  const auto r = DecodeImage<HighwayLinkRecord>(image);
  EXPECT_EQ(r.LinkFromCode, "TXAU");
  EXPECT_EQ(r.LinkToCode, "OKOC");
  EXPECT_EQ(r.LinkSegments, (std::array<int16_t, 10>{12, -7, 300, 0, 0, 0, 0, 0, 0, -1}));
}

TEST(TripRecordCodec, DecodesHandMadeImage) {
  Image image(2240, 0x00);
  image
      .Text(0, "TXAU*UC3****")                      // stops 1 to 3
      .Text(200, "ZZZZ")                            // slot 51
      .Bytes(204, {0xFF, 0xFF, 0x05, 0x00})         // LocationRoutePoint -1, 5
      .Bytes(304, {0x39, 0x30})                     // slot 51: 12345
      .Bytes(306, {0x00, 0x00, 0xA3, 0x00})         // LegMiles 0, 163
      .Bytes(406, {0x9C, 0xFF})                     // slot 51: -100
      .Text(408, "12:002:58 ")                      // LegTime 1, 2
      .Text(658, "99:59")                           // slot 51
      .Text(663, "               I-35,U-77,     ")  // LegHighways 1, 2
      .Text(1413, "\xC4\xC4\xC4            ")       // slot 51
      .Bytes(1428, {0x51, 0xF9, 0x0F, 0x27})        // RouteX -1711, 9999
      .Bytes(1826, {0x01, 0x00})                    // RouteX slot 200: 1
      .Bytes(1828, {0x4E, 0x03})                    // RouteY 846
      .Bytes(2226, {0xFE, 0xFF})                    // RouteY slot 200: -2
      .Bytes(2228, {0x07, 0x00, 0x51, 0xF9, 0x18, 0xFC, 0x83, 0x05, 0x4E, 0x03, 0x02, 0x00});
  const auto r = DecodeImage<TripRecord>(image);
  EXPECT_EQ(r.LocationCode[0], "TXAU");
  EXPECT_EQ(r.LocationCode[1], "*UC3");
  EXPECT_EQ(r.LocationCode[2], kEndOfStopsCode);
  EXPECT_EQ(r.LocationCode[3], std::string(4, '\0'));
  EXPECT_EQ(r.LocationCode[50], "ZZZZ");
  EXPECT_EQ(r.LocationRoutePoint[0], -1);
  EXPECT_EQ(r.LocationRoutePoint[1], 5);
  EXPECT_EQ(r.LocationRoutePoint[50], 12345);
  EXPECT_EQ(r.LegMiles[1], 163);
  EXPECT_EQ(r.LegMiles[50], -100);
  EXPECT_EQ(r.LegTime[0], "12:00");
  EXPECT_EQ(r.LegTime[1], "2:58 ");
  EXPECT_EQ(r.LegTime[50], "99:59");
  EXPECT_EQ(r.LegHighways[0], std::string(15, ' '));
  EXPECT_EQ(r.LegHighways[1], "I-35,U-77,     ");
  EXPECT_EQ(r.LegHighways[50], "\xC4\xC4\xC4            ");
  EXPECT_EQ(r.RouteX[0], -1711);
  EXPECT_EQ(r.RouteX[1], kEndOfRouteX);
  EXPECT_EQ(r.RouteX[199], 1);
  EXPECT_EQ(r.RouteY[0], 846);
  EXPECT_EQ(r.RouteY[199], -2);
  EXPECT_EQ(r.TripView, (std::array<int16_t, 6>{7, -1711, -1000, 1411, 846, 2}));
  EXPECT_EQ(r.TripView[kTripViewX1], -1711);
  EXPECT_EQ(r.TripView[kTripViewLevel], 2);
}

TEST(ItineraryRecordCodec, DecodesHandMadeImage) {
  Image image(9114, 0x00);
  image
      .Text(0, "DEP   ARR")               // rows 1 to 3
      .Text(438, "ARR")                   // row 147
      .Text(441, "Austin, TX          ")  // row 1
      .Text(461,
            " \x19"
            "163 miles, 02:58  ")                     // row 2
      .Text(3361, "Dallas, TX          ")             // row 147
      .Bytes(3381, {0x00, 0x00, 0x40, 0x41})          // RowClock 1: 12.0
      .Bytes(3385, {0x00, 0x00, 0x80, 0xBF})          // RowClock 2: -1.0
      .Bytes(3965, {0x00, 0x00, 0x5C, 0x41})          // RowClock 147: 13.75
      .Bytes(3977, {0x00, 0x00, 0x00, 0xC0})          // RowStop 3: -2.0
      .Bytes(4553, {0x00, 0x00, 0x40, 0xC0})          // RowStop 147: -3.0
      .Bytes(4557, {0xE7, 0xFF})                      // RowExpense 1: -25
      .Bytes(4849, {0x0F, 0x27})                      // RowExpense 147: 9999
      .Text(4851, "I-35,                    ")        // RowNotes 1
      .Text(8501, "home \xAE\xAF                  ")  // RowNotes 147
      .Bytes(8530, {0x00, 0x00, 0x20, 0x40})          // RowDriveHours 2: 2.5
      .Bytes(9110, {0x00, 0x00, 0x80, 0x3F});         // RowDriveHours 147: 1.0
  const auto r = DecodeImage<ItineraryRecord>(image);
  EXPECT_EQ(r.RowCode[0], kDepartureRowCode);
  EXPECT_EQ(r.RowCode[1], kTravelRowCode);
  EXPECT_EQ(r.RowCode[2], kArrivalRowCode);
  EXPECT_EQ(r.RowCode[3], std::string(3, '\0'));  // never filled
  EXPECT_EQ(r.RowCode[146], "ARR");
  EXPECT_EQ(r.RowText[0], "Austin, TX          ");
  EXPECT_EQ(r.RowText[1],
            " \x19"
            "163 miles, 02:58  ");
  EXPECT_EQ(r.RowText[146], "Dallas, TX          ");
  EXPECT_EQ(r.RowClock[0], 12.0f);
  EXPECT_EQ(r.RowClock[1], kNoClockTime);
  EXPECT_EQ(r.RowClock[146], 13.75f);
  EXPECT_EQ(r.RowStop[2], kOvernightPending);
  EXPECT_EQ(r.RowStop[146], kOvernightApplied);
  EXPECT_EQ(r.RowExpense[0], -25);
  EXPECT_EQ(r.RowExpense[146], 9999);
  EXPECT_EQ(r.RowNotes[0], "I-35,                    ");
  EXPECT_EQ(r.RowNotes[146], "home \xAE\xAF                  ");
  EXPECT_EQ(r.RowDriveHours[1], 2.5f);
  EXPECT_EQ(r.RowDriveHours[146], 1.0f);
}

TEST(CityRecordCodec, DecodesHandMadeImage) {
  const std::string climate =
      " 422 8 727 7"
      "1939 2"
      "3456 3"
      "4769 4"
      "5878 4"
      "6383 4"
      "6181 4"
      "5173 3"
      "3958 3"
      "2541 2"
      "-529 9";
  Image image(4139, 0x00);
  image.Text(0, "MNMIMinneapolis         ")
      .Bytes(24, {0xAB})
      .Bytes(35, {0xCD})
      .Text(36, "MN  429,954  3,690,261      830")
      .Text(67, climate)
      .Bytes(139, {0x00, 0x00, 0x2C, 0x01})   // entries 1, 2: x 0, 300
      .Bytes(143, {0xA7, 0xE4})               // entry 3: x -7001, a label
      .Bytes(2137, {0x0F, 0x27})              // entry 1000: x 9999
      .Bytes(2139, {0x09, 0x00, 0x58, 0x02})  // y 9, 600
      .Bytes(2143, {0x23, 0x00})              // label number 35
      .Bytes(4137, {0xF1, 0xFF});             // entry 1000: y -15
  const auto r = DecodeImage<CityRecord>(image);
  EXPECT_EQ(r.CityKey, "MNMI");
  EXPECT_EQ(r.CityName, "Minneapolis         ");
  EXPECT_EQ(r.unused, (std::array<uint8_t, 12>{0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCD}));
  EXPECT_EQ(r.CityState, "MN");
  EXPECT_EQ(r.CityPopulation, "  429,954");
  EXPECT_EQ(r.MetroPopulation, "  3,690,261");
  EXPECT_EQ(r.CityElevation, "      830");
  EXPECT_EQ(r.MonthClimate, climate);
  EXPECT_EQ(r.MonthClimate.substr(11 * kMonthClimateGroupWidth, 6), "-529 9");
  EXPECT_EQ(r.CityMapX[0], 0);
  EXPECT_EQ(r.CityMapX[1], 300);
  EXPECT_EQ(r.CityMapX[2], kCityLabelX - kInterstateLabelKind);
  EXPECT_EQ(r.CityMapX[999], kCityListEndX);
  EXPECT_EQ(r.CityMapY[0], 9);
  EXPECT_EQ(r.CityMapY[1], 600);
  EXPECT_EQ(r.CityMapY[2], 35);
  EXPECT_EQ(r.CityMapY[999], -15);
}

TEST(PoiRecordCodec, DecodesHandMadeImage) {
  const std::string text1 = "    " + std::string(76, ' ');
  const std::string text2 = Padded("Gothic \x8A glise on the hill", 80);
  Image image(197, 0x00);
  image.Text(0, "MNSP")
      .Bytes(4, {0x01, 0x02, 0x03, 0x04})
      .Text(8, "Cathedral of St Paul ")
      .Bytes(29, {0x55, 0x66, 0x77, 0x88})
      .Bytes(33, {0x38, 0x01, 0xC3, 0x01})  // 312, 451
      .Text(37, text1)
      .Text(117, text2);
  const auto r = DecodeImage<PoiRecord>(image);
  EXPECT_EQ(r.PoiCityCode, "MNSP");
  EXPECT_EQ(r.unused_after_code, (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(r.PoiName, "Cathedral of St Paul ");
  EXPECT_EQ(r.unused_after_name, (std::array<uint8_t, 4>{0x55, 0x66, 0x77, 0x88}));
  EXPECT_EQ(r.PoiX, 312);
  EXPECT_EQ(r.PoiY, 451);
  EXPECT_EQ(r.PoiText1, text1);
  EXPECT_EQ(r.PoiText1.substr(0, 4), kNoFirstLinePrefix);
  EXPECT_EQ(r.PoiText2, text2);
}

TEST(SettingsRecordCodec, DecodesHandMadeImage) {
  const auto r = DecodeImage<SettingsRecord>(Image(5).Bytes(0, {0x55, 0x00, 'Y', 'N', 'L'}));
  EXPECT_EQ(r.SpeedPercent, 85);
  EXPECT_EQ(r.LabelOption, kOptionOn);
  EXPECT_EQ(r.HighwayOption, kOptionOff);
  EXPECT_EQ(r.PrinterKind, kLaserPrinter);
}

TEST(HelpLineCodec, DecodesHandMadeImage) {
  Image image(60, ' ');
  image.Text(0, "\xC9\xCD Zoom in").Bytes(59, {0xBB});
  const auto r = DecodeImage<HelpLine>(image);
  EXPECT_EQ(r.text, "\xC9\xCD Zoom in" + std::string(49, ' ') + "\xBB");
}

// Texts are padded on the right with blanks and cut at the field's width; bytes above 127
// pass unchanged.
TEST(RecordTexts, ArePaddedWithBlanksAndCutAtTheWidth) {
  MapCityRecord city;
  city.MapCityCode = "TX";
  city.MapCityName = "Fort Worth and Dallas, Texas";
  city.MapCityState = "\x8E";
  const auto city_bytes = Encode(city);
  EXPECT_EQ(std::string(city_bytes.begin(), city_bytes.begin() + 26),
            std::string("TX  Fort Worth and Dalla\x8E "));

  TripRecord trip;
  trip.LegTime[0] = "2:58";
  trip.LegTime[1] = "123:456";
  const auto trip_bytes = Encode(trip);
  EXPECT_EQ(std::string(trip_bytes.begin() + 408, trip_bytes.begin() + 418), "2:58 123:4");
  EXPECT_EQ(std::string(trip_bytes.begin() + 418, trip_bytes.begin() + 423), "     ");

  ItineraryRecord itinerary;
  itinerary.RowNotes[146] = std::string(24, 'n') + "XY";
  const auto itinerary_bytes = Encode(itinerary);
  EXPECT_EQ(std::string(itinerary_bytes.begin() + 8501, itinerary_bytes.end() - 588),
            std::string(24, 'n') + "X");
  const auto decoded = Decode<ItineraryRecord>(itinerary_bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->RowNotes[146], std::string(24, 'n') + "X");
  EXPECT_EQ(decoded->RowNotes[0], std::string(25, ' '));
}

// An itinerary file that was never filled holds zero bytes, and saving such a record keeps
// its texts zero rather than turning them into blanks.
TEST(ItineraryRecordCodec, NeverFilledRecordStaysZero) {
  const std::vector<uint8_t> zeros(ItineraryRecord::kSize, 0);
  const auto record = Decode<ItineraryRecord>(zeros);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->RowText[0], std::string(20, '\0'));
  EXPECT_EQ(record->RowClock[0], 0.0f);
  EXPECT_EQ(AsVector(Encode(*record)), zeros);
}

}  // namespace
}  // namespace zrv::records
