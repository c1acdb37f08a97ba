#pragma once
// The minimal registry of animation-event sound components that start-up initialises. The
// audio subsystem replaces it with the manager that plays their sounds.

#include <cstddef>
#include <vector>

namespace game {

class AnimEventAudioManager {
 public:
  static void Init() { initialized = true; }
  static void Add(const void* audio) { registered.push_back(audio); }
  // Swaps with the last entry.
  static void Remove(const void* audio) {
    for (std::size_t i = 0; i < registered.size(); ++i) {
      if (registered[i] != audio) continue;
      registered[i] = registered.back();
      registered.pop_back();
      return;
    }
  }

  static inline bool initialized = false;
  static inline std::vector<const void*> registered;
};

}  // namespace game
