#include "shared/records/map_layers.h"

#include "shared/records/fields.h"

namespace zrv::records {
namespace {

using detail::Field;
using detail::Transfer;

namespace point {
constexpr Field kSpare{0, 2};
constexpr Field kX{2, 2};
constexpr Field kY{4, 2};
static_assert(detail::Tiles({kSpare, kX, kY}, MapPointRecord::kSize));
}  // namespace point

namespace seed {
constexpr Field kSpare{0, 2};
constexpr Field kX{2, 2};
constexpr Field kY{4, 2};
constexpr Field kFillColor{6, 2};
static_assert(detail::Tiles({kSpare, kX, kY, kFillColor}, PaintSeedRecord::kSize));
}  // namespace seed

template <typename Io, typename Record>
void TransferMapPoint(Io& io, Record& r) {
  Transfer<point::kSpare>(io, r.spare);
  Transfer<point::kX>(io, r.x);
  Transfer<point::kY>(io, r.y);
}

template <typename Io, typename Record>
void TransferPaintSeed(Io& io, Record& r) {
  Transfer<seed::kSpare>(io, r.spare);
  Transfer<seed::kX>(io, r.x);
  Transfer<seed::kY>(io, r.y);
  Transfer<seed::kFillColor>(io, r.fill_color);
}

}  // namespace

std::array<uint8_t, MapPointRecord::kSize> Encode(const MapPointRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferMapPoint(io, r); });
}

template <>
std::optional<MapPointRecord> Decode<MapPointRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<MapPointRecord>(bytes,
                                              [](auto& io, auto& r) { TransferMapPoint(io, r); });
}

std::array<uint8_t, PaintSeedRecord::kSize> Encode(const PaintSeedRecord& record) {
  return detail::EncodeFields(record, [](auto& io, auto& r) { TransferPaintSeed(io, r); });
}

template <>
std::optional<PaintSeedRecord> Decode<PaintSeedRecord>(std::span<const uint8_t> bytes) {
  return detail::DecodeFields<PaintSeedRecord>(bytes,
                                               [](auto& io, auto& r) { TransferPaintSeed(io, r); });
}

}  // namespace zrv::records
