#pragma once
// AnimEventAudio: the sounds of an animated creature or prop, raised by its animation clips'
// events. The handlers play named sounds at the emitter, footsteps chosen by the surface under
// a foot, sounds picked from a collection, and bell sounds while the bird wears its bell.
//
// The surface under a foot comes, in this order, from the creature's leg raycasts (the kind
// recorded for that foot, unless it hit nothing marked), from the kind the movement code set
// (when there are no leg raycasts), or from the terrain's splat weights at the foot.
//
// With a range above 0 the emitter switches its animator's events off while the player's
// camera is outside the box of that half-size around it; AnimEventAudioManager runs the
// checks a few emitters per frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/enemies/creature_anim/leg_contact_animator.h"
#include "game/presentation/audio/anim_events/sound_collection.h"
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"

namespace game {

class AnimEventAudio : public engine::Behaviour {
  AERIE_COMPONENT(AnimEventAudio, engine::Behaviour)
 public:
  using TerrainSoundType = TerrainLoadTracker::TerrainSoundType;

  static void Describe(engine::TypeBuilder<AnimEventAudio>& t);

  AnimEventAudio();

  // Animation-event handlers. Every sound plays fire-and-forget at volume 1, with the group's
  // own pitch, no delay and no named variation.
  // At the emitter transform.
  void PlaySound(const std::string& soundGroupName);
  // At the emitter transform, following it while it plays.
  void PlaySoundFollow(const std::string& soundGroupName);
  // As PlaySound, only while the bird wears its bell.
  void PlaySoundIfBell(const std::string& soundGroupName);
  // The walk, run and shuffle sound of the surface under the foot, at the foot.
  void PlayFootstep(int footIndex);
  void PlayRunFootstep(int footIndex);
  void PlayShuffle(int footIndex);
  // The collection's entry, played as PlaySound, PlaySoundFollow and PlaySoundIfBell.
  void PlaySoundFromCollection(int soundIndex);
  void PlaySoundFromCollectionFollow(int soundIndex);
  void PlaySoundFromCollectionIfBell(int soundIndex);
  // The transistor toy's tune: its speed, number and start time as global shader values, for
  // the toy's speaker shader (tunes 0 to 2; any other number does nothing).
  void TransistorToyAudio(int index);
  // Hurts the player by `amount`, with the pain reaction.
  void DamagePlayer(float amount);

  // The first-person movement's surface kind, used when there are no leg raycasts.
  void SetSurfaceTypeOverride(TerrainSoundType type) { overrideSoundType = type; }
  void ClearSurfaceTypeOverride() { overrideSoundType = TerrainLoadTracker::NONE; }

  // The terrain surface under a world point: DEFAULT where there is no terrain.
  static TerrainSoundType GetSoundType(engine::Vector3 point);
  // The surface kind under a foot (see the top of this file).
  TerrainSoundType GetSoundTypeInternal(int footIndex);

  // The range check: switches the animator's events on while the camera of the active rig is
  // inside the box, off while it is outside. The box compares x and the vertical y only: the
  // distance along z is never looked at, so a camera anywhere along z from the emitter counts
  // as inside.
  void CheckRange();

  // The three tune speeds of the transistor toy.
  static constexpr float kTransistorSpeeds[3] = {1.1428572f, 1.4084507f, 1.0615711f};

  std::vector<std::string> footstepSounds;
  std::vector<std::string> runFootstepSounds;
  std::vector<std::string> shuffleFootstepSounds;
  // For the editor only.
  std::string emitterName;
  std::vector<std::string> footNames;
  engine::Ref<engine::Transform> emitterTransform;
  // One per foot; when empty the component's own transform stands for every foot.
  std::vector<engine::Ref<engine::Transform>> footTransforms;
  engine::Ref<LegContactAnimator> legContactAnimator;
  engine::Ref<SoundCollection> soundCollection;
  // Half-size of the box around the emitter inside which events fire; 0 or less: no check.
  float maxEventAABSRange = 0.0f;
  engine::Ref<engine::Animator> anim;
  bool firing = false;
  TerrainSoundType overrideSoundType = TerrainLoadTracker::NONE;

  // Set while the bird wears its bell.
  static inline bool BellsOn = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Which authoring errors have been logged, so that each is logged once per component.
  enum LoggedProblem : uint32_t {
    kLoggedFootsteps = 1u << 0,
    kLoggedRunFootsteps = 1u << 1,
    kLoggedShuffles = 1u << 2,
    kLoggedFoot = 1u << 3,
    kLoggedCollection = 1u << 4,
  };

  void PlayFootstepOf(const std::vector<std::string>& sounds, const char* arrayName, LoggedProblem problem,
                      int footIndex);
  // The foot's transform, or null (logged once) for a foot that has none.
  engine::Transform* FootTransform(int footIndex);
  const SoundCollection* Collection();
  bool LogOnce(LoggedProblem problem);

  int audioIndexId_ = 0;
  int audioSpeedId_ = 0;
  int audioStartId_ = 0;
  uint32_t logged_ = 0;
};

}  // namespace game
