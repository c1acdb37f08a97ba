#pragma once
// The timeline's teleport clip: when it starts playing the player's rig goes to the clip's
// target (the bird too, if asked and flying), held still as the clip says until it pauses or
// the graph stops; with RESET the rig then goes back to where the clip found it, once.
//
//   - type: PlayerTeleportPlayable
//     start: 0
//     duration: 4
//     fields: {targetPosition: [10, 0, 5], targetRotation: [0, 0.7071, 0, 0.7071],
//              postPlaybackState: 1, immobilizationType: 2, alsoTeleportBird: true}

#include <cstdint>
#include <memory>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/type_info.h"
#include "engine/timeline/playable.h"

namespace game {

class PlayerTeleportPlayable : public engine::PlayableAsset {
  AERIE_STRUCT(PlayerTeleportPlayable)

 public:
  enum PostPlaybackState : int32_t { LEAVE = 0, RESET = 1 };
  enum ImmobilizationType : int32_t { NONE = 0, ALLOWTURN = 1, FULL = 2 };

  static void Describe(engine::TypeBuilder<PlayerTeleportPlayable>& t);

  std::unique_ptr<engine::PlayableBehaviour> CreateBehaviour(engine::GameObject* owner) const override;

  engine::Vector3 targetPosition;
  engine::Quaternion targetRotation = engine::Quaternion::identity;
  PostPlaybackState postPlaybackState = LEAVE;
  ImmobilizationType immobilizationType = NONE;
  bool alsoTeleportBird = false;
};

class PlayerTeleportPlay : public engine::PlayableBehaviour {
 public:
  // How far above the target a flying bird is placed.
  static constexpr float kBirdHeight = 10.0f;

  void OnBehaviourPlay(const engine::PlayableFrame& frame) override;
  void OnBehaviourPause(const engine::PlayableFrame& frame) override;
  void OnGraphStop(const engine::PlayableFrame& frame) override;

  engine::Vector3 targetPosition;
  engine::Quaternion targetRotation = engine::Quaternion::identity;
  PlayerTeleportPlayable::PostPlaybackState postPlaybackState = PlayerTeleportPlayable::LEAVE;
  PlayerTeleportPlayable::ImmobilizationType immobilizationType = PlayerTeleportPlayable::NONE;
  bool alsoTeleportBird = false;

  // Where the rig was when the clip started; valid from then until it is put back.
  engine::Vector3 originalPosition = engine::Vector3::negativeInfinity;
  engine::Quaternion originalRotation = engine::Quaternion::identity;
  bool originalPosValid = false;

 private:
  void Release();
};

}  // namespace game
