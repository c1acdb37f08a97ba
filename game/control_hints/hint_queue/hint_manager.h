#pragma once
// The minimal hint queue that start-up initialises, the quit flow stops and gameplay asks for
// prompts. It records every request, stop and clear instead of showing anything; every hint
// counts as still to be learned unless a test marks it learned in `learned`. The control-hints subsystem
// replaces it with the queue, its displays and its saved enable mask.

#include <cstdint>
#include <vector>

#include "engine/object/world.h"

namespace game {

class HintManager {
 public:
  // One bit per hint. The declaration order is not the order of the values.
  enum Hints : int32_t {
    TELEPORT = 0x1,
    ROTATEINPLACE = 0x100,
    WHISTLE = 0x2,
    STROKEANDFEED = 0x400,
    BIRDPOINTER = 0x4,
    JABSWITCH = 0x8,
    HITSTUFF = 0x10,
    WHIP = 0x200,
    GENERALINTERACT = 0x20,
    OPENPOUCH = 0x40,
    CONVOPICK = 0x80,
    MAP = 0x800,
    BABYHAT = 0x1000,
    NEEDLEPULL = 0x2000,
    BIRDBOMB = 0x4000,
    BIRDITEMGRAB = 0x8000,
    BIRDITEMDROP = 0x10000,
    WHIPEXTRA = 0x20000,
  };

  struct Request {
    Hints hint;
    bool forced;
    bool operator==(const Request&) const = default;
  };

  // The one manager (its instance operations are asked through it).
  static HintManager& instance() {
    static HintManager manager;
    return manager;
  }

  static void Initialize() { initialized = true; }
  // Empties the queue and stops every display's hint.
  static void StopAllHints() { ++stops; }
  // Asks for a hint; `forced` shows it even when it has been learned.
  static void RequestHint(Hints hint, bool forced) {
    lastRequested = hint;
    requests.push_back({hint, forced});
  }
  // Withdraws a hint.
  static void StopHint(Hints hint) { stopped.push_back(hint); }

  // The player has learned the hint (recorded only).
  void ClearHint(Hints hint) { cleared.push_back(hint); }
  // The hint is still to be learned.
  bool IsEnabled(Hints hint) const { return (learned & static_cast<uint32_t>(hint)) == 0; }

  static inline bool initialized = false;
  static inline int stops = 0;
  // The last requested hint (0 before any request).
  static inline int32_t lastRequested = 0;
  static inline std::vector<Request> requests;
  static inline std::vector<Hints> stopped;
  static inline std::vector<Hints> cleared;
  // The bits of the hints that count as learned.
  static inline uint32_t learned = 0;

 private:
  static inline const int resetHook = engine::World::AddResetHook([] {
    lastRequested = 0;
    requests.clear();
    stopped.clear();
    cleared.clear();
    learned = 0;
  });
};

}  // namespace game
