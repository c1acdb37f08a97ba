#pragma once
// The minimal post-process override service that the loading screen and the panel menu call:
// owners ask for an override and the highest one asked for wins. The presentation subsystem
// replaces it with the camera component that applies the profiles.

#include <cstddef>
#include <vector>

namespace game {

class PostProcessOverrideManager {
 public:
  // A higher value wins.
  enum PostProcessOverride { NONE = 0, MODALUI = 1, OFF = 2 };

  struct PostProcessOverrideData {
    const void* host = nullptr;
    PostProcessOverride type = NONE;
  };

  static void AddPostProcessOverride(const PostProcessOverrideData& data) {
    overriders.push_back(data);
    if (data.type > currentOverride) SetOverride(data.type);
  }
  static void RemovePostProcessOverride(const void* host) {
    for (std::size_t i = 0; i < overriders.size(); ++i) {
      if (overriders[i].host != host) continue;
      PostProcessOverride removed = overriders[i].type;
      overriders[i] = overriders.back();
      overriders.pop_back();
      if (removed == currentOverride && HighestOverride() != currentOverride) SetOverride(HighestOverride());
      return;
    }
  }
  static PostProcessOverride HighestOverride() {
    PostProcessOverride highest = NONE;
    for (const auto& o : overriders) highest = o.type > highest ? o.type : highest;
    return highest;
  }
  static void SetOverride(PostProcessOverride type) { currentOverride = type; }
  static void ResetForTests() {
    overriders.clear();
    currentOverride = NONE;
  }

  static inline PostProcessOverride currentOverride = NONE;
  static inline std::vector<PostProcessOverrideData> overriders;
};

}  // namespace game
