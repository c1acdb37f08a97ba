/*
 * Turns a YAML text into engine-wide layer names and a 32-row collision matrix of bit masks, one
 * bit per layer. The text is parsed and its root checked before anything is touched; then the
 * names are reset, the new ones are set one by one, and the rows are built and handed to the
 * physics in one call. Names must come before rows, because a row looks its layers up in the
 * engine's name table, the state both steps share. A bad entry is logged and skipped without
 * stopping the load.
 */
#include "game/top/game_layers.h"

#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics.h"
#include "engine/scene/content_library.h"

namespace game {

namespace {

std::string Text(const YAML::Node& n) {
  if (n.IsScalar()) return n.Scalar();
  if (n.IsSequence()) return "a list";
  if (n.IsMap()) return "a record";
  return "nothing";
}

// Decoding reports failure through its result instead of throwing, so text such as 'x' gives no
// value.
std::optional<int> Integer(const YAML::Node& n) {
  int v = 0;
  if (!n.IsScalar() || !YAML::convert<int>::decode(n, v)) return std::nullopt;
  return v;
}

// The layer a row names, by number or by name; nothing (logged) when there is none.
std::optional<int> LayerOf(const YAML::Node& n, std::string_view source, const std::string& field) {
  // A number is tried first and needs no name: 20 is accepted even when layer 20 is unnamed, while
  // 40 is refused here and never looked up as a name.
  if (std::optional<int> index = Integer(n)) {
    if (*index >= 0 && *index < GameLayers::kLayerCount) return index;
    engine::Debug::LogError(fmt::format("{}: {}: layer {} is outside 0 to 31; left out", source, field, *index));
    return std::nullopt;
  }
  if (n.IsScalar()) {
    const int layer = engine::LayerMask::NameToLayer(n.Scalar());
    if (layer >= 0) return layer;
  }
  engine::Debug::LogError(fmt::format("{}: {}: '{}' is no layer; left out", source, field, Text(n)));
  return std::nullopt;
}

void ReadNames(const YAML::Node& list, std::string_view source) {
  if (!list) return;
  if (!list.IsSequence()) {
    engine::Debug::LogError(fmt::format("{}: layers: a list of layers is needed", source));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node e = list[i];
    const std::string where = fmt::format("layers[{}]", i);
    if (!e.IsMap()) {
      engine::Debug::LogError(fmt::format("{}: {}: a layer is a record of index and name; left out", source, where));
      continue;
    }
    // A missing key on a const node gives an invalid node whose type queries throw, so presence is
    // tested before Integer or Text sees it.
    const std::optional<int> index = e["index"] ? Integer(e["index"]) : std::nullopt;
    if (!index || *index < GameLayers::kFirstGameLayer || *index >= GameLayers::kLayerCount) {
      engine::Debug::LogError(fmt::format("{}: {}.index: '{}' is not a layer of the game (8 to 31); left out", source,
                                          where, e["index"] ? Text(e["index"]) : "nothing"));
      continue;
    }
    const YAML::Node name = e["name"];
    if (!name || !name.IsScalar() || name.Scalar().empty()) {
      engine::Debug::LogError(fmt::format("{}: {}.name: a layer needs a name; left out", source, where));
      continue;
    }
    // Each accepted name is set at once, so this check and the next catch clashes with earlier
    // entries as well as with the engine's names; the first entry wins.
    if (!engine::LayerMask::LayerToName(*index).empty()) {
      engine::Debug::LogError(fmt::format("{}: {}.index: layer {} is named already ('{}'); left out", source, where,
                                          *index, engine::LayerMask::LayerToName(*index)));
      continue;
    }
    if (const int other = engine::LayerMask::NameToLayer(name.Scalar()); other >= 0) {
      engine::Debug::LogError(
          fmt::format("{}: {}.name: '{}' names layer {} already; left out", source, where, name.Scalar(), other));
      continue;
    }
    engine::LayerMask::SetLayerName(*index, name.Scalar());
  }
}

// The layers a row lists, as a mask; entries that name no layer are left out.
uint32_t MaskOf(const YAML::Node& list, std::string_view source, const std::string& field) {
  // [Ground, Ghost] on layers 8 and 20 gives 0x100100; a repeated layer sets the same bit again,
  // and an empty list gives 0.
  uint32_t mask = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (std::optional<int> layer = LayerOf(list[i], source, fmt::format("{}[{}]", field, i)))
      mask |= 1u << static_cast<unsigned>(*layer);
  }
  return mask;
}

std::array<uint32_t, GameLayers::kLayerCount> ReadRows(const YAML::Node& list, std::string_view source) {
  std::array<uint32_t, GameLayers::kLayerCount> rows;
  rows.fill(~0u);
  if (!list) return rows;
  if (!list.IsSequence()) {
    engine::Debug::LogError(fmt::format("{}: collisions: a list of rows is needed", source));
    return rows;
  }
  // A full row may be the default or a given one, so rows already read are tracked apart from the
  // masks.
  std::array<bool, GameLayers::kLayerCount> seen{};
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node e = list[i];
    const std::string where = fmt::format("collisions[{}]", i);
    if (!e.IsMap() || !e["layer"]) {
      engine::Debug::LogError(
          fmt::format("{}: {}: a row is a record of a layer and its collisions; left out", source, where));
      continue;
    }
    const std::optional<int> layer = LayerOf(e["layer"], source, where + ".layer");
    if (!layer) continue;
    if (seen[static_cast<size_t>(*layer)]) {
      engine::Debug::LogError(fmt::format("{}: {}.layer: layer {} has a row already; left out", source, where, *layer));
      continue;
    }
    const YAML::Node with = e["collidesWith"];
    const YAML::Node without = e["ignores"];
    if ((with && without) || (!with && !without)) {
      engine::Debug::LogError(
          fmt::format("{}: {}: a row gives either collidesWith or ignores; left out", source, where));
      continue;
    }
    const YAML::Node& given = with ? with : without;
    const char* key = with ? "collidesWith" : "ignores";
    if (!given.IsSequence()) {
      engine::Debug::LogError(fmt::format("{}: {}.{}: a list of layers is needed; left out", source, where, key));
      continue;
    }
    // Marked only after the shape checks, so a malformed row does not keep a later good one for
    // the same layer out.
    seen[static_cast<size_t>(*layer)] = true;
    const uint32_t mask = MaskOf(given, source, where + "." + key);
    // Ignoring layers 4 and 12 gives the mask 0x1010, stored as 0xFFFFEFEF. A misspelt name
    // therefore leaves its layer colliding under ignores and not colliding under collidesWith.
    rows[static_cast<size_t>(*layer)] = with ? mask : ~mask;
  }
  return rows;
}

}  // namespace

bool GameLayers::Load(std::string_view yamlText, std::string_view source) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yamlText));
  } catch (const std::exception& e) {
    engine::Debug::LogError(fmt::format("{}: malformed layers: {}", source, e.what()));
    return false;
  }
  // Empty text parses to a null node, which is no map, and is refused here too.
  if (!root.IsMap()) {
    engine::Debug::LogError(fmt::format("{}: the layers file is a record of layers and collisions", source));
    return false;
  }
  for (const auto& kv : root) {
    const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
    if (key != "layers" && key != "collisions")
      engine::Debug::LogError(fmt::format("{}: '{}' is not a field of the layers file; ignored", source, key));
  }
  // Without the reset, loading the same file twice would refuse its names as taken. It waits until
  // both refusals above are past, so a failed load keeps the old names.
  engine::LayerMask::ResetLayerNames();
  ReadNames(root["layers"], source);
  const auto rows = ReadRows(root["collisions"], source);
  engine::Physics::SetLayerCollisionMatrix(rows);
  return true;
}

bool GameLayers::LoadFromContent() {
  std::optional<std::string> text = engine::ContentLibrary::ReadText(kFile);
  if (!text) return false;
  return Load(*text, kFile);
}

}  // namespace game
