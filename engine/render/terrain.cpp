/*
 * Keeps splat weights in one flat list and derives RGBA textures from it on demand. SetAlphamaps
 * checks the list length, replaces grid and weights together and marks the textures out of date.
 * Textures that already exist are refreshed at once; otherwise the first read through
 * alphamapTextures or GetAlphamapTexture makes them. Weights that arrive through the described
 * fields skip that length check, so GetAlphamaps and the texture update compare list and grid
 * again before indexing.
 */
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
  // Negative sizes are rejected before the casts because unsigned products wrap: -1 x -1 x 1 would
  // come out as 1 and match a single weight. A zero dimension is accepted with an empty list.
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
  texturesCurrent_ = false;
  // Refreshing here lets a holder of a texture see the new weights without asking this object
  // again.
  if (!alphamapTextures_.empty()) UpdateAlphamapTextures();
  return true;
}

std::vector<float> TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
  const size_t needed =
      static_cast<size_t>(std::max(alphamapWidth_, 0)) * std::max(alphamapHeight_, 0) * std::max(alphamapLayers_, 0);
  // A block of zero width or height inside the grid passes and gives an empty list without an
  // error.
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
    // Layers vary fastest, then x, then y. On a grid 3 wide with 2 layers, a block at (1, 1)
    // starts at (1 * 3 + 1) * 2 = 8, and a width of 2 copies floats 8 to 11.
    const size_t start = (static_cast<size_t>(row) * alphamapWidth_ + x) * alphamapLayers_;
    out.insert(out.end(), alphamaps_.begin() + start,
               alphamaps_.begin() + start + static_cast<size_t>(width) * alphamapLayers_);
  }
  return out;
}

const std::vector<Ref<Texture2D>>& TerrainData::alphamapTextures() const {
  UpdateAlphamapTextures();
  return alphamapTextures_;
}

Texture2D* TerrainData::GetAlphamapTexture(int index) const {
  const auto& textures = alphamapTextures();
  if (index < 0 || static_cast<size_t>(index) >= textures.size()) {
    Debug::LogError(fmt::format("Terrain '{}': no splat texture {} (it has {})", name(), index, textures.size()), this);
    return nullptr;
  }
  return textures[index].Get();
}

void TerrainData::UpdateAlphamapTextures() const {
  // A texture destroyed by other code is made again.
  bool lost = false;
  for (const auto& t : alphamapTextures_) lost |= t.Get() == nullptr;
  if (texturesCurrent_ && !lost) return;
  // Set before the length check, so a mismatch is logged once and not on each read, until the
  // weights are set again or a texture is lost.
  texturesCurrent_ = true;
  const int width = std::max(alphamapWidth_, 0);
  const int height = std::max(alphamapHeight_, 0);
  const int layers = std::max(alphamapLayers_, 0);
  const size_t cells = static_cast<size_t>(width) * height;
  // Authored weights that do not fill the grid give empty (all 0) textures.
  const bool filled = alphamaps_.size() == cells * layers;
  if (!filled) {
    Debug::LogError(fmt::format("Terrain '{}': {} splat weights do not fill a {}x{} grid of {} layers", name(),
                                alphamaps_.size(), width, height, layers),
                    this);
  }
  const size_t count = static_cast<size_t>(alphamapTextureCount());
  // A changed count or one lost texture replaces the whole list with new objects. A mere change of
  // grid size keeps the objects and resizes them below.
  if (alphamapTextures_.size() != count || lost) {
    alphamapTextures_.clear();
    for (size_t t = 0; t < count; ++t) {
      auto* tex = new Texture2D(width, height);
      tex->SetName(fmt::format("{} splat {}", name(), t));
      alphamapTextures_.emplace_back(tex);
    }
  }
  for (size_t t = 0; t < count; ++t) {
    Texture2D* tex = alphamapTextures_[t].Get();
    if (tex->width() != width || tex->height() != height) tex->Reinitialize(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        Color c(0, 0, 0, 0);
        if (filled) {
          const size_t cell = (static_cast<size_t>(y) * width + x) * layers;
          for (int ch = 0; ch < 4; ++ch) {
            // With 6 layers, texture 1 takes layers 4 and 5 in red and green; layers 6 and 7 do
            // not exist, so blue and alpha keep their 0.
            const size_t layer = t * 4 + ch;
            if (layer < static_cast<size_t>(layers)) c[ch] = alphamaps_[cell + layer];
          }
        }
        tex->SetPixel(x, y, c);
      }
    }
    tex->Apply();
  }
}

}  // namespace engine
