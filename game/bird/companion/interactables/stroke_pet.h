#pragma once
// The bird's stroke area: a sphere on its back. A motion-tracked hand inside it drives two
// blend values of the bird's animator (feathers and body lean into the hand) and pulses the
// controller as it moves; a gamepad button held plays weighted stroke animations in turns,
// never the same twice running, each for at least a minimum time, or a feed animation.
// Stroking a hurt bird heals it through a regeneration buff, and 60 s of stroking (pauses
// under 10 s do not restart the count) earn a trophy. Enabled exactly while a stroke runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/core/timers/simple_timer.h"
#include "game/player/damage/buff_definition.h"

namespace game {

class IStrokeTool;

class StrokePet : public engine::Behaviour, public IPetTarget {
  AERIE_COMPONENT(StrokePet, engine::Behaviour)

 public:
  struct StrokeData {
    AERIE_STRUCT(StrokeData)
    static void Describe(engine::TypeBuilder<StrokeData>& t) {
      t.Field("trigger", &StrokeData::trigger);
      t.Field("weight", &StrokeData::weight);
    }
    std::string trigger;  // an animator trigger of the bird
    float weight = 1.0f;
  };

  static constexpr float petTimeForTrophy = 60.0f;
  static constexpr float resetTrophyTime = 10.0f;

  static void Describe(engine::TypeBuilder<StrokePet>& t);

  void Awake() override;
  void Update() override;

  // A stroke starts (a gamepad stroke when the tool is not motion tracked).
  void StartStroke(engine::Vector3 pos, bool isLeft, IStrokeTool* tool, std::string_view strokeTrigger);
  // A gamepad feed starts with the bird's feed animation.
  void StartFeeding(IStrokeTool* tool, std::string_view strokeTrigger);
  // Asks the stroke to stop; a gamepad stroke runs out its minimum time first.
  void StopStroke();
  // Stops at once (the bird is leaving).
  void AbortStroke();
  void StartTrophyTime();
  void StopTrophyTime();
  // The next stroke animation, never the last one twice running (empty with no entries). When
  // the bird's worn gear changed, the list is first rebuilt from `strokeData` with the gear's
  // additions and exclusions.
  const std::string& ChooseStrokeTrigger();
  // A weighted feed animation (empty with no entries).
  const std::string& ChooseFeedTrigger();

  bool stroking() const { return isStroking; }
  bool strokeFeeding() const { return isStrokeFeeding; }
  IStrokeTool* StrokeTool() const;

  // As a target of the bird's interest.
  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::currentAction; }
  engine::Transform* transform() const override { return strokeInterestTarget.Get(); }
  float noticeRange() const override { return 1000.0f; }
  float ignoreRange() const override { return 1100.0f; }
  bool AllowImmediateFixedTurn() const override { return true; }
  bool AllowTurn() const override { return true; }

  engine::Ref<engine::Animator> petAnimator;
  engine::Ref<engine::SphereCollider> strokeCenter;
  float speed = 1.0f;
  int requiredConsecutiveFrames = 0;
  engine::Ref<engine::Transform> strokeInterestTarget;
  float minimumGamepadStrokeTime = 1.0f;
  float petHealMinDamage = 0.5f;
  BuffDefinition healBuffDefinition;
  float toolMultiplier = 1.0f;  // 0 counts as 1
  float hapticPulseDist = 0.05f;
  int hapticPulseDuration = 500;  // an unsigned 16-bit pulse length, clamped to it
  float oculusPulseAmp = 0.5f;
  float oculusPulseFreq = 0.5f;
  float oculusPulseInterval = 0.05f;
  int oculusPulseFrameInterval = 2;

  float currentPetTimeForTrophy = 0.0f;
  SimpleTimer resetTrophyTimer;
  bool addStrokeTrophyTime = false;
  bool buffApplied = false;
  engine::Vector3 hapticPulseStartPos;
  SimpleTimerReal hapticMinTimer;
  int hapticFrameCount = 0;

  std::vector<StrokeData> strokeData;
  std::vector<StrokeData> feedingLinkupData;
  std::vector<StrokeData> currentStrokeData;  // room for 16, reserved at creation
  int lastStrokeIndex = -1;
  float totalWeight = 0.0f;
  float totalFeedWeight = 0.0f;
  engine::Vector2 currentValues;
  engine::Ref<engine::Component> strokeTool;  // the IStrokeTool stroking now
  float lastLen = 0.0f;
  int consecutiveFrames = 0;
  bool usingStrokeInterestTarget = false;
  SimpleTimer minimumGamepadStrokeTimer;
  bool shouldStop = false;
  bool isStroking = false;
  bool isStrokeFeeding = false;
  bool isMotionStroke = false;

 private:
  FlyingPetBrain* Brain() const;
  IPerch* Perch() const;
  float BirdDamage() const;
  void RemoveHealBuff();
  void CountTrophyTime();
  void RefreshStrokeData();
  void TrackHand(IStrokeTool* tool);
};

}  // namespace game
