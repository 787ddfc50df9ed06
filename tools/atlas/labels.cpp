#include "tools/atlas/labels.h"

#include <cmath>

namespace zrv::atlas {
namespace {

int64_t CellKey(int64_t cx, int64_t cy) {
  return (cx << 32) ^ (cy & 0xFFFFFFFF);
}

}  // namespace

LevelScale ScaleOfLevel(int level) {
  if (level == 2) return LevelScale{618.0 / 3123.0, 365.0 / 1847.0};
  return LevelScale{618.0 / 1259.0, 365.0 / 755.0};
}

LabelPlacer::LabelPlacer(int level) : scale_(ScaleOfLevel(level)) {}

PixelBox LabelPlacer::MarkerBox(IntPoint at, int radius_units) const {
  const double gx = at.x * scale_.sx, gy = at.y * scale_.sy;
  const double rx = radius_units * scale_.sx + 1, ry = radius_units * scale_.sy + 1;
  return PixelBox{gx - rx, gy - ry, gx + rx, gy + ry};
}

PixelBox LabelPlacer::NameBox(IntPoint at, int length, LabelOffset offset) const {
  const double gx = at.x * scale_.sx, gy = at.y * scale_.sy;
  const double left = gx + 8.0 * offset.x - 2;
  const double right = gx + 8.0 * offset.x + 5 + 8.0 * length;
  const double top = gy + std::round(16.0 * offset.y) - 0.5;
  return PixelBox{left, top, right, top + 17};
}

PixelBox LabelPlacer::HighwayNumberBox(IntPoint at, int length) const {
  // Cells of 16 x 14 units from the label point + (24, -4).
  const double x1 = (at.x + 24) * scale_.sx, y1 = (at.y - 4) * scale_.sy;
  const double x2 = (at.x + 24 + 16 * length) * scale_.sx, y2 = (at.y + 10) * scale_.sy;
  return PixelBox{x1 - 1, y1 - 1, x2 + 1, y2 + 1};
}

void LabelPlacer::ForCells(const PixelBox& box, auto&& visit) const {
  const auto cx1 = static_cast<int64_t>(std::floor(box.x1 / kCell));
  const auto cx2 = static_cast<int64_t>(std::floor(box.x2 / kCell));
  const auto cy1 = static_cast<int64_t>(std::floor(box.y1 / kCell));
  const auto cy2 = static_cast<int64_t>(std::floor(box.y2 / kCell));
  for (int64_t cx = cx1; cx <= cx2; ++cx)
    for (int64_t cy = cy1; cy <= cy2; ++cy) visit(CellKey(cx, cy));
}

bool LabelPlacer::Free(const PixelBox& box) const {
  bool free = true;
  ForCells(box, [&](int64_t key) {
    if (!free) return;
    auto it = grid_.find(key);
    if (it == grid_.end()) return;
    for (size_t i : it->second)
      if (boxes_[i].Overlaps(box)) {
        free = false;
        return;
      }
  });
  return free;
}

void LabelPlacer::Add(const PixelBox& box) {
  const size_t index = boxes_.size();
  boxes_.push_back(box);
  ForCells(box, [&](int64_t key) { grid_[key].push_back(index); });
}

std::optional<LabelOffset> LabelPlacer::FindNamePlace(IntPoint at, int length,
                                                      const PixelBox& own) const {
  // Right of the marker first, then left of it, then above and below, then further out.
  const auto n = static_cast<int16_t>(length);
  const int16_t right = 1, left = static_cast<int16_t>(-n - 1);
  const int16_t above = 0, above_left = static_cast<int16_t>(1 - n);
  const int16_t centred = static_cast<int16_t>(-n / 2);
  const LabelOffset candidates[] = {
      {right, -0.5f},
      {left, -0.5f},
      {right, -1.0f},
      {right, 0.05f},
      {left, -1.0f},
      {left, 0.05f},
      {above, -1.3f},
      {above, 0.4f},
      {above_left, -1.3f},
      {above_left, 0.4f},
      {centred, -1.4f},
      {centred, 0.5f},
      {2, -0.5f},
      {static_cast<int16_t>(left - 1), -0.5f},
      {right, -1.6f},
      {right, 0.6f},
      {left, -1.6f},
      {left, 0.6f},
      {centred, -2.0f},
      {centred, 1.1f},
      {3, -0.5f},
      {static_cast<int16_t>(left - 2), -0.5f},
      {2, -1.6f},
      {2, 0.6f},
      {static_cast<int16_t>(left - 1), -1.6f},
      {static_cast<int16_t>(left - 1), 0.6f},
  };
  for (const LabelOffset& c : candidates) {
    const PixelBox box = NameBox(at, length, c);
    if (!box.Overlaps(own) && Free(box)) return c;
  }
  return std::nullopt;
}

}  // namespace zrv::atlas
