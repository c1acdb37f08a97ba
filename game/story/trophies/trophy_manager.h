#pragma once
// The minimal base of the trophy back-ends, whose active one start-up initialises. The
// quests subsystem replaces it with the back-ends that unlock the platform achievements.
//
// Awards go to the active back-end; the base records each trophy once, in the order awarded,
// until the World is reset.

#include <cstdint>
#include <vector>

namespace game {

class TrophyManager {
 public:
  // The trophies awarded by name. INVALID is no trophy.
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

  virtual ~TrophyManager() = default;
  // The active back-end; the base when no platform back-end is installed.
  static TrophyManager* instance() {
    static TrophyManager base;
    return active != nullptr ? active : &base;
  }
  static inline TrophyManager* active = nullptr;

  // Hands the trophy to the active back-end. INVALID does nothing; any other negative value
  // is not a trophy and is logged.
  static void AwardTrophy(TrophyValues trophy);

  virtual void Init() {}
  // Records the trophy once (the platform achievement of the same name is unlocked once).
  virtual void Award(TrophyValues trophy);

  bool IsAwarded(TrophyValues trophy) const;
  // The trophies recorded, first awarded first.
  const std::vector<TrophyValues>& awarded() const { return awarded_; }
  void ClearAwards() { awarded_.clear(); }

 private:
  std::vector<TrophyValues> awarded_;
};

}  // namespace game
