#pragma once
// The minimal base of the trophy back-ends, whose active one start-up initialises. The
// quests subsystem replaces it with the back-ends that unlock the platform achievements.

namespace game {

class TrophyManager {
 public:
  virtual ~TrophyManager() = default;
  // The active back-end; the base when no platform back-end is installed.
  static TrophyManager* instance() {
    static TrophyManager base;
    return active != nullptr ? active : &base;
  }
  static inline TrophyManager* active = nullptr;

  virtual void Init() {}
};

}  // namespace game
