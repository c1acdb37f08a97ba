#pragma once
// The minimal leg-contact animator of a creature that the footstep sounds ask for the surface
// under each foot. The enemies subsystem replaces it with the component whose batched leg
// raycasts place the feet and, while `TrackSoundTypes` is set, record what each foot hit.
//
// Here a foot's hit is given by `RecordHit` (what a raycast pass would report), or its kind
// set directly.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"
#include "game/presentation/audio/anim_events/walkable_object.h"

namespace game {

class LegContactAnimator : public engine::Behaviour {
  AERIE_COMPONENT(LegContactAnimator, engine::Behaviour)
 public:
  using TerrainSoundType = TerrainLoadTracker::TerrainSoundType;

  static void Describe(engine::TypeBuilder<LegContactAnimator>& t) {
    t.Field("footCount", &LegContactAnimator::footCount);
  }

  bool TrackSoundTypes() const { return trackSoundTypes_; }
  void SetTrackSoundTypes(bool value) {
    trackSoundTypes_ = value;
    if (value && soundTypes_.size() < static_cast<size_t>(footCount)) {
      soundTypes_.resize(static_cast<size_t>(footCount), TerrainLoadTracker::DEFAULT);
    }
  }

  // The kind recorded for the foot: DEFAULT before the first pass, NONE for a foot the
  // creature does not have.
  TerrainSoundType GetSoundOverride(int footIndex) const {
    if (footIndex < 0 || static_cast<size_t>(footIndex) >= soundTypes_.size()) return TerrainLoadTracker::NONE;
    return soundTypes_[static_cast<size_t>(footIndex)];
  }

  // A raycast pass's hit for the foot (null: nothing hit). While kinds are tracked it records
  // the hit object's WalkableObject kind, or NONE when it has none.
  void RecordHit(int footIndex, const engine::Collider* hit) {
    if (!trackSoundTypes_ || footIndex < 0 || static_cast<size_t>(footIndex) >= soundTypes_.size()) return;
    const WalkableObject* walkable = hit != nullptr ? hit->gameObject()->GetComponent<WalkableObject>() : nullptr;
    soundTypes_[static_cast<size_t>(footIndex)] =
        walkable != nullptr ? walkable->SoundTypeOverride() : TerrainLoadTracker::NONE;
  }
  // Sets a foot's recorded kind directly.
  void SetSoundOverride(int footIndex, TerrainSoundType type) {
    if (footIndex < 0 || static_cast<size_t>(footIndex) >= soundTypes_.size()) return;
    soundTypes_[static_cast<size_t>(footIndex)] = type;
  }

  // The creature's feet (legs and arms that touch the ground).
  int footCount = 4;

 private:
  bool trackSoundTypes_ = false;
  std::vector<TerrainSoundType> soundTypes_;
};

}  // namespace game
