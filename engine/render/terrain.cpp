#include "engine/render/terrain.h"

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

void TerrainData::Describe(TypeBuilder<TerrainData>& t) {
  t.Field("size", &TerrainData::size_);
  t.Field("alphamapWidth", &TerrainData::alphamapWidth_);
  t.Field("alphamapHeight", &TerrainData::alphamapHeight_);
  t.Field("alphamapLayers", &TerrainData::alphamapLayers_);
  t.Field("alphamaps", &TerrainData::alphamaps_);
}

bool TerrainData::SetAlphamaps(int width, int height, int layers, std::vector<float> weights) {
  if (width < 0 || height < 0 || layers < 0 ||
      weights.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layers)) {
    Debug::LogError(fmt::format("Terrain '{}': {} splat weights do not fill a {}x{} grid of {} layers", name(),
                                weights.size(), width, height, layers),
                    this);
    return false;
  }
  alphamapWidth_ = width;
  alphamapHeight_ = height;
  alphamapLayers_ = layers;
  alphamaps_ = std::move(weights);
  return true;
}

std::vector<float> TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
  const size_t needed =
      static_cast<size_t>(std::max(alphamapWidth_, 0)) * std::max(alphamapHeight_, 0) * std::max(alphamapLayers_, 0);
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > alphamapWidth_ || y + height > alphamapHeight_ ||
      alphamaps_.size() != needed) {
    Debug::LogError(fmt::format("Terrain '{}': splat block {}x{} at ({}, {}) is outside its {}x{} grid", name(), width,
                                height, x, y, alphamapWidth_, alphamapHeight_),
                    this);
    return {};
  }
  std::vector<float> out;
  out.reserve(static_cast<size_t>(width) * height * alphamapLayers_);
  for (int row = y; row < y + height; ++row) {
    const size_t start = (static_cast<size_t>(row) * alphamapWidth_ + x) * alphamapLayers_;
    out.insert(out.end(), alphamaps_.begin() + start,
               alphamaps_.begin() + start + static_cast<size_t>(width) * alphamapLayers_);
  }
  return out;
}

}  // namespace engine
