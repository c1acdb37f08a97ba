#pragma once
// GameLayers: the game's layers, read from content ("layers.yaml") at start-up before any
// scene: their names (which scene files may use in place of numbers) and the layer collision
// matrix of the physics.
//
//   layers:                                  # 8 to 31; 0 to 7 are the engine's
//     - {index: 8, name: Ground}
//     - {index: 9, name: Invisible}
//   collisions:                              # rows of the collision matrix
//     - {layer: Invisible, collidesWith: []}  # or `ignores: [Bird, 12]`
//
// A layer without a row collides with every layer; `collidesWith` lists the layers a row's
// layer collides with (names or numbers), `ignores` the layers it does not. A pair collides
// only when both rows say so, so an empty `collidesWith` keeps a layer out of every contact.
//
// The engine's names stay (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
// 5 "UI"). A bad entry (an index outside 8 to 31, no name, an index or a name given twice, a
// row of a layer without a name, an unknown layer in a row) is logged with the file and the
// field and left out; the rest is read. A file that cannot be parsed changes nothing.

#include <string_view>

namespace game {

class GameLayers {
 public:
  static constexpr std::string_view kFile = "layers.yaml";
  static constexpr int kFirstGameLayer = 8;
  static constexpr int kLayerCount = 32;

  // Replaces the game's layer names and the collision matrix with those of a YAML text;
  // `source` names it in log lines. False when the text cannot be parsed (nothing changes).
  static bool Load(std::string_view yamlText, std::string_view source);
  // Load on the content file; false (logged) when it cannot be read.
  static bool LoadFromContent();
};

}  // namespace game
