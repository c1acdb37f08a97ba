/*
 * Runs the bird's strokes and feeds from start to stop. StartStroke and StartFeeding store the
 * tool, restart the minimum timer and enable the component; Update then counts trophy time, picks
 * further gamepad animations or hands a motion-tracked tool to TrackHand. When the hand or the
 * bird moves away, the tool is asked to stop, and StopStroke does the clean-up and disables the
 * component again. The weighted choices rely on totals that must match their lists, so Awake and
 * RefreshStrokeData sum the weights once a list is filled.
 */
#include "game/bird/companion/interactables/stroke_pet.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/random.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/i_bird_equipment_manager.h"
#include "game/bird/flight/brain/i_stroke_tool.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/story/trophies/trophy_manager.h"

namespace game {

namespace {

// The choosers return references, so their empty result needs a string that outlives the call.
const std::string kNoTrigger;

// The sum is the upper bound of the random draw. It has to be taken again whenever a list changes,
// or the draw no longer fits the weights.
float SumWeights(const std::vector<StrokePet::StrokeData>& data) {
  float total = 0.0f;
  for (const StrokePet::StrokeData& d : data) total += d.weight;
  return total;
}

}  // namespace

void StrokePet::Describe(engine::TypeBuilder<StrokePet>& t) {
  t.Field("petAnimator", &StrokePet::petAnimator);
  t.Field("strokeCenter", &StrokePet::strokeCenter);
  t.Field("speed", &StrokePet::speed);
  t.Field("requiredConsecutiveFrames", &StrokePet::requiredConsecutiveFrames);
  t.Field("strokeInterestTarget", &StrokePet::strokeInterestTarget);
  t.Field("minimumGamepadStrokeTime", &StrokePet::minimumGamepadStrokeTime);
  t.Field("petHealMinDamage", &StrokePet::petHealMinDamage);
  t.Field("healBuffDefinition", &StrokePet::healBuffDefinition);
  t.Field("toolMultiplier", &StrokePet::toolMultiplier);
  t.Field("hapticPulseDist", &StrokePet::hapticPulseDist);
  t.Field("hapticPulseDuration", &StrokePet::hapticPulseDuration);
  t.Field("oculusPulseAmp", &StrokePet::oculusPulseAmp);
  t.Field("oculusPulseFreq", &StrokePet::oculusPulseFreq);
  t.Field("oculusPulseInterval", &StrokePet::oculusPulseInterval);
  t.Field("oculusPulseFrameInterval", &StrokePet::oculusPulseFrameInterval);
  t.Field("strokeData", &StrokePet::strokeData);
  t.Field("feedingLinkupData", &StrokePet::feedingLinkupData);
}

void StrokePet::Awake() {
  // A multiplier of 0 would shrink the inner, outer and break distances in TrackHand to the bare
  // sphere radius.
  if (toolMultiplier == 0.0f) toolMultiplier = 1.0f;
  if (strokeData.empty()) {
    engine::Debug::LogError(
        fmt::format("StrokePet on '{}': strokeData is empty; gamepad strokes play no animation", name()));
  }
  if (feedingLinkupData.empty()) {
    engine::Debug::LogError(
        fmt::format("StrokePet on '{}': feedingLinkupData is empty; gamepad feeds play no animation", name()));
  }
  currentStrokeData.reserve(16);
  // Strokes draw from this copy; strokeData itself stays untouched as the base of each rebuild.
  currentStrokeData = strokeData;
  totalWeight = SumWeights(strokeData);
  totalFeedWeight = SumWeights(feedingLinkupData);
  SetEnabled(false);
}

// The reference holds a Component, so the interface is recovered by a cast. The result is null
// while no tool is set, and Update checks for that.
IStrokeTool* StrokePet::StrokeTool() const { return dynamic_cast<IStrokeTool*>(strokeTool.Get()); }

// A brain among the parents wins over the shared pet. Both can be missing, so callers check for
// null.
FlyingPetBrain* StrokePet::Brain() const {
  if (FlyingPetBrain* own = GetComponentInParent<FlyingPetBrain>()) return own;
  return FlyingPetBrain::pet.Get();
}

IPerch* StrokePet::Perch() const {
  const FlyingPetBrain* brain = Brain();
  return brain != nullptr ? brain->Perch() : nullptr;
}

// A bird without a brain or health counts as unhurt: with a threshold of 0.5 it gets no heal buff,
// and a running one is removed by the next Update.
float StrokePet::BirdDamage() const {
  const FlyingPetBrain* brain = Brain();
  const BirdDamageable* health = brain != nullptr ? brain->damageable.Get() : nullptr;
  return health != nullptr ? health->damageTaken() : 0.0f;
}

// Draws r between 0 and the total and subtracts weights until r drops below zero. With weights 1
// and 3 and r = 2.5, the first entry leaves 1.5 and the second -0.5, so the second is taken. If r
// never drops below zero, as with all weights 0, the last entry is the answer.
const std::string& StrokePet::ChooseFeedTrigger() {
  if (feedingLinkupData.empty()) return kNoTrigger;
  float r = engine::Random::Range(0.0f, totalFeedWeight);
  for (const StrokeData& d : feedingLinkupData) {
    r -= d.weight;
    if (r < 0.0f) return d.trigger;
  }
  return feedingLinkupData.back().trigger;
}

void StrokePet::RefreshStrokeData() {
  FlyingPetBrain* brain = Brain();
  IBirdEquipmentManager* gear = brain != nullptr ? brain->EquipmentManager() : nullptr;
  // Without equipment or a change the current list and its total stay as they are.
  if (gear == nullptr || !gear->strokeAnimsDirty()) return;
  // The copy reuses the list's room: the gear's edits stay within the 16 reserved.
  currentStrokeData.assign(strokeData.begin(), strokeData.end());
  // The edits apply to a fresh copy of strokeData, so those of gear taken off earlier do not pile
  // up. The total follows the edits, and the dirty flag is cleared last, once list and total
  // agree.
  gear->ProcessStrokeAnimList(currentStrokeData);
  totalWeight = SumWeights(currentStrokeData);
  gear->setStrokeAnimsDirty(false);
}

// The returned reference points into currentStrokeData, so it holds only until the list is next
// rebuilt.
const std::string& StrokePet::ChooseStrokeTrigger() {
  RefreshStrokeData();
  if (currentStrokeData.empty()) return kNoTrigger;
  float r = engine::Random::Range(0.0f, totalWeight);
  const int count = static_cast<int>(currentStrokeData.size());
  for (int i = 0; i < count; ++i) {
    r -= currentStrokeData[i].weight;
    // The entry played last is passed over but its weight stays subtracted, so r remains negative
    // and the next entry is taken. With weights 1, 1, 8, last index 1 and r = 1.5, the walk gives
    // 0.5, -0.5, -8.5 and picks index 2.
    if (r < 0.0f && i != lastStrokeIndex) {
      lastStrokeIndex = i;
      return currentStrokeData[i].trigger;
    }
  }
  // Reached when the draw lands on the last-played entry at the end of the list, or r never drops
  // below zero. The choice moves on by one and wraps: index 2 of 3 becomes 0. A single entry
  // therefore repeats, and an index left from a longer list comes back into range.
  lastStrokeIndex = lastStrokeIndex + 1 < count ? lastStrokeIndex + 1 : 0;
  return currentStrokeData[lastStrokeIndex].trigger;
}

void StrokePet::StartStroke(engine::Vector3 /*pos*/, bool /*isLeft*/, IStrokeTool* tool,
                            std::string_view strokeTrigger) {
  // The tool is kept as a Component because that is what the reference can hold; a tool that is no
  // Component is stored as null.
  strokeTool = dynamic_cast<engine::Component*>(tool);
  isMotionStroke = tool != nullptr && tool->IsMotionControls();
  engine::Animator* anim = petAnimator.Get();
  if (!isMotionStroke) {
    if (anim != nullptr && !strokeTrigger.empty()) anim->SetTrigger(strokeTrigger);
    if (IPerch* perch = Perch()) perch->ForceQuickTurn(strokeInterestTarget.Get());
  } else {
    if (anim != nullptr) anim->SetBool("stroking", true);
    const engine::Transform* point = tool->StrokeToolTransform();
    const engine::SphereCollider* sphere = strokeCenter.Get();
    if (point != nullptr && sphere != nullptr) {
      // Measured from hand to centre, just as TrackHand measures it, so that the first frame does
      // not take the start position for travel and pulse.
      hapticPulseStartPos = sphere->transform()->TransformPoint(sphere->center()) - point->position();
    }
  }
  isStroking = true;
  SetEnabled(true);
  StartTrophyTime();
  currentValues = {};
  minimumGamepadStrokeTimer.Set(minimumGamepadStrokeTime);
  // Clears the request left by an earlier StopStroke; otherwise Update would end this stroke as
  // soon as the minimum time is over.
  shouldStop = false;
  // The comparison is strict, and Update removes the buff at or below the same value, so damage of
  // exactly the threshold never heals. buffApplied keeps a second start during a running stroke
  // from adding the buff twice.
  if (BirdDamage() > petHealMinDamage && !buffApplied) {
    FlyingPetBrain* brain = Brain();
    if (brain != nullptr) brain->ShowHealOnTouchEffects();
    if (BuffableLocalTimers* buffs = brain != nullptr ? brain->buffable.Get() : nullptr) {
      buffs->AddBuff(BuffDefinition::HEALTHREGEN, healBuffDefinition);
      buffApplied = true;
    }
  }
}

// Shares the gamepad path of Update, including its minimum time, but adds no heal buff. Trophy
// time stops here, so feeding does not count as stroking.
void StrokePet::StartFeeding(IStrokeTool* tool, std::string_view strokeTrigger) {
  strokeTool = dynamic_cast<engine::Component*>(tool);
  isMotionStroke = false;
  if (engine::Animator* anim = petAnimator.Get(); anim != nullptr && !strokeTrigger.empty()) {
    anim->SetTrigger(strokeTrigger);
  }
  if (IPerch* perch = Perch()) perch->ForceQuickTurn(strokeInterestTarget.Get());
  isStroking = true;
  isStrokeFeeding = true;
  SetEnabled(true);
  currentValues = {};
  minimumGamepadStrokeTimer.Set(minimumGamepadStrokeTime);
  shouldStop = false;
  StopTrophyTime();
}

void StrokePet::RemoveHealBuff() {
  if (!buffApplied) return;
  const FlyingPetBrain* brain = Brain();
  if (BuffableLocalTimers* buffs = brain != nullptr ? brain->buffable.Get() : nullptr) {
    buffs->RemoveBuff(BuffDefinition::HEALTHREGEN, healBuffDefinition);
  }
  // Cleared even when the brain or its timers are gone, so removal is not tried again.
  buffApplied = false;
}

void StrokePet::StopStroke() {
  // Set before the early return: a gamepad stroke still inside its minimum time goes on, and
  // Update sees the request when the timer finishes and calls back here.
  shouldStop = true;
  if (!isMotionStroke && minimumGamepadStrokeTimer.SetAndNotFinished()) return;
  RemoveHealBuff();
  if (IPerch* perch = Perch()) perch->SetUseQuickTurn(false);
  if (engine::Animator* anim = petAnimator.Get()) anim->SetBool("stroking", false);
  isStroking = false;
  isStrokeFeeding = false;
  SetEnabled(false);
  strokeTool = nullptr;
  // The flag pairs each AddInterestObject with one removal; motion strokes, which register
  // nothing, skip this.
  if (usingStrokeInterestTarget) {
    FlyingPetBrain::RemoveInterestObject(this);
    usingStrokeInterestTarget = false;
  }
  StopTrophyTime();
}

void StrokePet::AbortStroke() {
  // An unset timer does not count as running, so StopStroke passes its early return even for a
  // gamepad stroke.
  minimumGamepadStrokeTimer = {};
  StopStroke();
}

// Does nothing while time is already being counted. The timer set by StopTrophyTime decides
// whether the old count survives: after 40 s of stroking, a 5 s pause continues from 40, an 11 s
// pause from 0.
void StrokePet::StartTrophyTime() {
  if (addStrokeTrophyTime) return;
  addStrokeTrophyTime = true;
  if (resetTrophyTimer.SetAndFinished()) currentPetTimeForTrophy = 0.0f;
}

void StrokePet::StopTrophyTime() {
  if (!addStrokeTrophyTime) return;
  addStrokeTrophyTime = false;
  resetTrophyTimer.Set(resetTrophyTime);
}

void StrokePet::CountTrophyTime() {
  // The count stays at or above the goal after the award, which keeps the trophy from being
  // awarded again each frame.
  if (!addStrokeTrophyTime || currentPetTimeForTrophy >= petTimeForTrophy) return;
  currentPetTimeForTrophy += engine::Time::deltaTime();
  if (currentPetTimeForTrophy >= petTimeForTrophy) TrophyManager::AwardTrophy(TrophyManager::PETBIRDFORTIME);
}

void StrokePet::Update() {
  if (buffApplied && BirdDamage() <= petHealMinDamage) RemoveHealBuff();

  if (minimumGamepadStrokeTimer.SetAndFinished()) {
    if (shouldStop || StrokeTool() == nullptr) {
      StopStroke();
      return;
    }
    if (!isMotionStroke) {
      // A held button starts another full minimum time with each new animation: with 1 s, a
      // release at 1.4 s ends the stroke at about 2 s.
      minimumGamepadStrokeTimer.Set(minimumGamepadStrokeTime);
      const std::string& trigger = ChooseStrokeTrigger();
      if (!trigger.empty()) {
        if (engine::Animator* anim = petAnimator.Get()) anim->SetTrigger(trigger);
        // The tool was checked for null above. It gets the same trigger as the bird, so glove and
        // bird stay matched.
        StrokeTool()->SetGloveStrokeTrigger(trigger, true);
      }
    }
  }

  IStrokeTool* tool = StrokeTool();
  if (tool == nullptr) return;
  CountTrophyTime();

  if (!isMotionStroke) {
    if (!usingStrokeInterestTarget) {
      FlyingPetBrain::AddInterestObject(this);
      usingStrokeInterestTarget = true;
    }
  } else if (usingStrokeInterestTarget) {
    FlyingPetBrain::RemoveInterestObject(this);
    usingStrokeInterestTarget = false;
  }

  if (isMotionStroke) {
    TrackHand(tool);
  } else {
    const FlyingPetBrain* brain = Brain();
    // A gamepad stroke has no hand distance to break it, so leaving the hand ends it instead. The
    // request goes through the tool, which has its own state to end.
    if (brain == nullptr || !brain->LandedOnHand()) tool->StopStroke();
  }
}

void StrokePet::TrackHand(IStrokeTool* tool) {
  const engine::SphereCollider* sphere = strokeCenter.Get();
  const engine::Transform* point = tool->StrokeToolTransform();
  if (sphere == nullptr || point == nullptr) {
    tool->StopStroke();
    return;
  }
  const engine::Transform* sphereTransform = sphere->transform();
  const engine::Vector3 centre = sphereTransform->TransformPoint(sphere->center());
  const engine::Vector3 o = centre - point->position();
  // Turned into the sphere's own frame, so the blend follows the bird's left/right and up/down
  // however it is turned.
  const engine::Vector3 l = sphereTransform->InverseTransformVector(o);

  // Haptics: a pulse each time the hand has travelled hapticPulseDist.
  const auto duration = static_cast<uint16_t>(std::clamp(hapticPulseDuration, 0, 65535));
  bool counted = false;
  if ((o - hapticPulseStartPos).magnitude() > hapticPulseDist) {
    // Moved even if the Oculus limits below hold the pulse back, so blocked travel is not saved up
    // for later.
    hapticPulseStartPos = o;
    switch (tool->HapticKind()) {
      case IStrokeTool::Haptics::STEAMVR: tool->PulseHand(duration); break;
      case IStrokeTool::Haptics::OCULUS:
        // Both limits must be over: the time since the last pulse and the frame count.
        if (hapticMinTimer.UnsetOrFinished() && hapticFrameCount <= 0) {
          tool->PulseHandEx(duration, oculusPulseFreq, oculusPulseAmp);
          hapticMinTimer.Set(oculusPulseInterval);
          hapticFrameCount = oculusPulseFrameInterval;
          counted = true;
        }
        break;
      case IStrokeTool::Haptics::NONE: break;
    }
  }
  // The pulse's own frame is not counted down. With an interval of 2, a pulse is followed by two
  // blocked frames and the next can come on the third.
  if (!counted && hapticFrameCount > 0) --hapticFrameCount;

  // Blend: inside the inner radius the values move with the hand, outside the outer they
  // move back. The outside run counts frames against the inner radius, as the game always has.
  const engine::Vector2 d = engine::Vector2(l.x, l.y).normalized();
  const float m = l.magnitude();
  const float radius = sphere->radius();
  // The tool's distances are added to the sphere radius: 0.1 with an inner radius of 0.05 and a
  // multiplier of 1 gives 0.15.
  const float inner = radius + tool->StrokeInnerRadius() * toolMultiplier;
  const float outer = radius + tool->StrokeOuterRadius() * toolMultiplier;
  const float step = engine::Time::deltaTime() * speed;
  if (m < inner) {
    consecutiveFrames = lastLen < inner ? consecutiveFrames + 1 : 0;
    // With a required count of 0 the values move from the first frame; a higher count holds them
    // still until the hand has stayed long enough.
    if (consecutiveFrames >= requiredConsecutiveFrames) currentValues = currentValues + d * step;
  } else if (m > outer) {
    consecutiveFrames = lastLen > inner ? consecutiveFrames + 1 : 0;
    if (consecutiveFrames >= requiredConsecutiveFrames) currentValues = currentValues - d * step;
  }
  // Stored after the comparisons, which need the distance of the frame before.
  lastLen = m;
  currentValues.x = std::clamp(currentValues.x, -1.0f, 1.0f);
  currentValues.y = std::clamp(currentValues.y, -1.0f, 1.0f);
  if (engine::Animator* anim = petAnimator.Get()) {
    anim->SetFloat("strokeLR", -currentValues.x);
    anim->SetFloat("strokeUD", -currentValues.y);
  }

  // Comes last because the tool may end the stroke inside this call, which clears strokeTool and
  // the stroking flags.
  if (m > radius + tool->BreakDistance() * toolMultiplier) tool->StopStroke();
}

}  // namespace game
