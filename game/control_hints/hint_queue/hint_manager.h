#pragma once
// The minimal hint queue that start-up initialises and the quit flow stops. The control-hints
// subsystem replaces it with the queue and its saved enable mask.

#include <cstdint>

namespace game {

class HintManager {
 public:
  enum Hints : uint32_t { GENERALINTERACT = 32 };

  static void Initialize() { initialized = true; }
  // Empties the queue and stops every display's hint.
  static void StopAllHints() { ++stops; }
  static void RequestHint(Hints hint, bool forced) {
    (void)forced;
    lastRequested = hint;
  }

  static inline bool initialized = false;
  static inline int stops = 0;
  static inline uint32_t lastRequested = 0;
};

}  // namespace game
