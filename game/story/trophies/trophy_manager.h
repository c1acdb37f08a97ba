#pragma once
// The minimal base of the trophy back-ends, whose active one start-up initialises. The
// quests subsystem replaces it with the back-ends that unlock the platform achievements.

#include <algorithm>
#include <cstdint>
#include <vector>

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

  // The achievements the game awards; INVALID is none.
  enum TrophyValues : int32_t {
    INVALID = -1,
    DEFEATSENTRY = 8,
    DESTROYSPIDERSPAWNERWITHSPIDER = 10,
    COLLECTALLSEEDS = 15,
    BIRDFEDCRAFTEDFOOD = 19,
    DEFEATSANDWOLF = 22,
    PETBIRDFORTIME = 26,
    BIRDGRABFROMHAND = 27,
  };

  // Hands the trophy to the active back-end, which records it once.
  static void AwardTrophy(TrophyValues trophy) { instance()->Award(trophy); }

  virtual void Init() {}
  virtual void Award(TrophyValues trophy) {
    if (trophy != INVALID && !Awarded(trophy)) awarded.push_back(trophy);
  }
  bool Awarded(TrophyValues trophy) const { return std::find(awarded.begin(), awarded.end(), trophy) != awarded.end(); }

  // The trophies recorded so far, in the order first awarded.
  std::vector<TrophyValues> awarded;
};

}  // namespace game
