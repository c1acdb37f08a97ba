#pragma once
// AnimatorWhip: a whip driven by animation events or scene wiring. DoWhip throws the rope's
// end at one of its targets; a target that is a whip target is hooked and held until PullWhip,
// any other is struck and the whip pulls back by itself after impactWaitDuration. The rope is
// redrawn in the late stage from the flying end to the handle.
//
//   - type: AnimatorWhip
//     fields: {whipParent: {ref: 4}, whipHandle: {ref: 5}, targets: [{ref: 9}],
//              whipRope: {ref: 6, component: WhipRope}}

#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/timers/simple_timer.h"
#include "game/player/melee_whip/i_whip_target.h"
#include "game/presentation/audio/sound_player.h"
#include "game/presentation/effects/whip_rope.h"

namespace game {

class AnimatorWhip : public engine::Behaviour {
  AERIE_COMPONENT(AnimatorWhip, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<AnimatorWhip>& t);

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Throws at targets[attach]; nothing without a rope, a handle or a set entry there.
  void DoWhip(int attach);
  // Starts the retraction; only while the whip is out and not already retracting.
  void PullWhip();
  void ShowWhip();
  void HideWhip();
  void StopWhip();

  engine::Ref<engine::GameObject> whipParent;
  engine::Ref<engine::Transform> whipHandle;
  std::vector<engine::Ref<engine::Transform>> targets;
  engine::Ref<WhipRope> whipRope;
  engine::Ref<PooledPrefab> whipImpactEffect;
  engine::Ref<PooledPrefab> whipConnectEffect;
  float whipProjSpeed = 60.0f;
  float whipProjRetractSpeed = 100.0f;
  float impactWaitDuration = 0.25f;
  engine::Ref<engine::Transform> audioPositionTransform;
  engine::Ref<SoundPlayer> loopingSoundPlayer;

  engine::Vector3 whipProjPos;
  bool doWhip = false;
  bool doWhipProj = false;
  bool doWhipProjRetract = false;
  bool doAutoRetract = false;
  engine::Ref<engine::Transform> target;
  IWhipTarget* whipTarget = nullptr;
  SimpleTimer impactWaitTimer;

 private:
  void PlaceEffect(PooledPrefab* prefab);
  void PlayFollowing(const char* sound);
};

}  // namespace game
