#pragma once
// WhistleTargetBase: something the whistle's pointer can select and send the bird to. Every
// enabled target is listed (in order of enabling) for the pointer to aim through; targets that
// have a hint and need something of the bird (a dig ability, a full or empty beak, ...) are
// listed again so that their hints follow the bird's state. While the pointer rests on a valid
// target its highlights are on and its hint is interactive. The target last blown on is
// remembered and shows its marker until it is cleared.
//
// The bird's state changes reach the targets through FlyingPetBrain::hooks, which the top
// module points at UpdateAllRequirements.

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "game/core/guid_refs/global_references.h"

namespace game {

class Damageable;
class GetPooledPrefabBase;
class HighlightBase;
class InteractiveHint;

class WhistleTargetBase : public engine::Behaviour {
  AERIE_COMPONENT(WhistleTargetBase, engine::Behaviour)

 public:
  // What the bird must be able to do or carry; a target's `requirements` holds the bits
  // (1 shifted left by the value).
  enum class RequirementTypes : int32_t { CANDIG = 0, SHOCKPROOF = 1, BOMB = 2, DAMAGEBEAK = 3, NOTHINGHELD = 4 };
  static constexpr int32_t Bit(RequirementTypes r) { return int32_t{1} << static_cast<int32_t>(r); }

  static void Describe(engine::TypeBuilder<WhistleTargetBase>& t);

  // The bird can be sent here now: enabled, and every required ability holds for the current
  // bird. A target that requires something is never valid without a bird.
  virtual bool IsValidTarget() const;
  // The point the pointer aims at: the centre of the collider's bounds, else the object's
  // position.
  virtual engine::Vector3 position() const;
  // Lists the target and brings its hint up to date; subclasses that override it call it.
  virtual void OnTargetEnabled();
  // The whistle was blown on this target: the previous target is cleared, this one shows its
  // marker and becomes the current one.
  virtual void OnWhistleBlow();
  // Hides the marker. The record of the current target stays.
  virtual void ClearTarget();

  // Shows the hint while the target is valid; with `alwaysShowHint` restarts it and keeps it
  // non-interactive while the target is not valid.
  void UpdateRequirements();
  void SetAlwaysShowHint(bool showHint);
  // Re-checks every listed target with requirements, in list order.
  static void UpdateAllRequirements();

  // Switches the local and remote highlights; a highlight that is not active and enabled is
  // switched off whatever `val` is.
  void SetHighlight(bool val);
  void OnWhistleAimAt();
  void OnWhistleAimAway();

  // Clears the current target (its ClearTarget), if it is alive.
  static void ClearCurrentWhistleTarget();

  // Handlers for a damageable's defeat and end of defeat (attack targets subscribe them).
  void OnDefeated(Damageable* damageable);
  void OnEndDefeated(Damageable* damageable);

  // For scene wiring and tests: as if the whistle was blown on this target.
  void DebugBlow() { OnWhistleBlow(); }

  bool HasRequirement(RequirementTypes r) const { return (requirements & Bit(r)) != 0; }

  engine::Ref<GetPooledPrefabBase> displayOnWhistleBlow;
  engine::Ref<InteractiveHint> interactiveHint;
  std::vector<engine::Ref<HighlightBase>> highlights;
  std::vector<GlobalReference::GlobalReferenceField> remoteHighlights;
  int32_t requirements = 0;
  bool alwaysShowHint = false;

  static inline engine::Ref<WhistleTargetBase> currentWhistleTarget;
  static inline std::vector<engine::Ref<WhistleTargetBase>> allWhistleTargets;
  static inline std::vector<engine::Ref<WhistleTargetBase>> whistleTargetsWithRequirements;

 protected:
  void OnEnable() override { OnTargetEnabled(); }
  void OnDisable() override;

 private:
  static inline const int registryResetHook = engine::World::AddResetHook([] {
    currentWhistleTarget.Reset();
    allWhistleTargets.clear();
    whistleTargetsWithRequirements.clear();
  });
};

}  // namespace game
