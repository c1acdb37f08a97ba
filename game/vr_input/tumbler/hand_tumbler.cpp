/*
 * Turns the player's input into a wheel angle and, from that, one highlighted entry. Input writes
 * targetRotation, which feeds currentRotation and then smoothRotation; the choice is judged from
 * currentRotation, while the entries are placed by smoothRotation. Adding or removing entries
 * edits the list at once but leaves reparenting and showing or hiding to the next LatePass.
 * Confirming comes before the input in a pass, so it acts on the entry highlighted by the pass
 * before. The list holds plain pointers, so an entry must be removed before it is destroyed.
 */
#include "game/vr_input/tumbler/hand_tumbler.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/tumbler/i_hand_tumbler_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

namespace {

constexpr float kCurrentSmoothTime = 0.1f;
constexpr float kDrawnSmoothTime = 0.35f;
constexpr float kMaxTurnSpeed = 1000.0f;

struct WheelProperties {
  int numEntries = engine::Shader::PropertyToID("_NumEntries");
  int active = engine::Shader::PropertyToID("_Active");
  int startTime = engine::Shader::PropertyToID("_StartTime");
};

const WheelProperties& Properties() {
  static const WheelProperties ids;
  return ids;
}

}  // namespace

void HandTumbler::Describe(engine::TypeBuilder<HandTumbler>& t) {
  t.Field("tumblerObjectParent", &HandTumbler::tumblerObjectParent);
  t.Field("radius", &HandTumbler::radius);
  t.Field("tumbler", &HandTumbler::tumbler);
  t.Field("tumblerParent", &HandTumbler::tumblerParent);
  t.Field("isNonModalTumbler", &HandTumbler::isNonModalTumbler);
  t.Field("interactiveHint", &HandTumbler::interactiveHint);
  t.Field("axisMult", &HandTumbler::axisMult);
  t.Field("mouseMult", &HandTumbler::mouseMult);
  t.Field("touchMult", &HandTumbler::touchMult);
}

HandTumbler::HandTumbler() { tumblerObjects.reserve(8); }

void HandTumbler::AddTumblerObject(IHandTumblerObject* obj) {
  if (obj == nullptr) return;
  if (std::find(tumblerObjects.begin(), tumblerObjects.end(), obj) == tumblerObjects.end()) {
    tumblerObjects.push_back(obj);
  }
  needsSetup = true;
}

void HandTumbler::RemoveTumblerObject(IHandTumblerObject* obj) {
  std::erase(tumblerObjects, obj);
  // A removed entry is no longer told anything (it is being disabled, or destroyed).
  if (selected == obj) selected = nullptr;
  needsSetup = true;
}

// Must agree with SnapRotationToIndex: entry angle plus snap angle has to equal -90 up to whole
// turns. With two entries, 90 + 180 = 270, which is -90.
float HandTumbler::BaseAngle(size_t n) {
  if (n == 1) return 0.0f;
  if (n == 2) return 90.0f;
  return 180.0f;
}

// n must be at least 1. Three entries sit at 180, 300 and 420 degrees.
float HandTumbler::EntryAngle(size_t i, size_t n) {
  return BaseAngle(n) + static_cast<float>(i) * 360.0f / static_cast<float>(n);
}

// From three entries up, the index term cancels the one in EntryAngle: for entry 1 of 3, 300 + 330
// = 630, two turns past -90. Negative indexes count as 0.
float HandTumbler::SnapRotationToIndex(float /*rotation*/, int index) const {
  const size_t n = tumblerObjects.size();
  if (n <= 1) return 270.0f;
  if (n == 2) return index < 1 ? 180.0f : 0.0f;
  return 450.0f - 360.0f / static_cast<float>(n) * static_cast<float>(std::max(index, 0));
}

void HandTumbler::Setup() {
  const bool any = !tumblerObjects.empty();
  if (InteractiveHint* hint = interactiveHint.Get()) {
    if (any) {
      hint->Activate();
      hint->SetInteractive(true);
    } else {
      hint->Deactivate();
    }
  }
  needsSetup = false;
  for (IHandTumblerObject* entry : tumblerObjects) {
    engine::Transform* t = entry->transform();
    if (t == nullptr) continue;
    t->SetParent(tumblerObjectParent.Get(), false);
    t->SetLocalPosition(engine::Vector3::zero);
    t->SetLocalRotation(engine::Quaternion::identity);
  }
  if (engine::GameObject* parent = tumblerParent.Get()) parent->SetActive(any);
  if (!any) {
    lastActiveIndex = -1;
  } else if (const VRModeManager* vr = VRModeManager::instance(); vr != nullptr && !vr->MotionMode()) {
    // Off motion controls the first answer starts at the selection point.
    targetRotation = currentRotation = smoothRotation = SnapRotationToIndex(0);
    // Without this, speed left from an earlier turn would carry the wheel off the answer just
    // snapped to.
    currentVelcity = smoothVelocity = 0.0f;
  }
  delaySelection.Set(kSelectionDelay);
}

void HandTumbler::LatePass() {
  // Comes before the early return, so that an emptied wheel is hidden even without a VR mode
  // manager.
  if (needsSetup) Setup();
  const VRModeManager* vr = VRModeManager::instance();
  if (tumblerObjects.empty() || vr == nullptr || vr->CurrentAPIType() == VRModeManager::INVALID) return;

  const engine::Transform* hand = vr->ActiveConfig().rightHand.Get();
  PlayerToolHand* rightHand = PlayerToolHand::rightHand.Get();
  HandHandlerBase* h = rightHand != nullptr ? rightHand->handHandler() : nullptr;

  // Confirm.
  if (selected != nullptr && h != nullptr && delaySelection.SetAndFinished()) {
    if (h->ConversationSelectDown() || (!isNonModalTumbler && h->WorldInteractDown())) selected->OnSelected();
    // Choosing usually takes the answers away at once: what is left is set up next pass.
    if (tumblerObjects.empty()) return;
  }
  // Read after confirming, because OnSelected may have removed entries and an older count could
  // index past the end.
  const size_t n = tumblerObjects.size();
  const float nf = static_cast<float>(n);

  // Input.
  const bool motion = h != nullptr && h->IsMotionControls();
  const float dt = engine::Time::deltaTime();
  if (motion) {
    if (hand != nullptr) {
      engine::Vector3 forward = hand->forward();
      engine::Vector3 up = engine::Vector3::up;
      // Makes world up perpendicular to the hand's forward, so pitching the hand does not count as
      // roll. A roll of 30 degrees then gives a target of -90.
      engine::Vector3::OrthoNormalize(forward, up);
      targetRotation = -kWristRollGain * engine::Vector3::SignedAngle(up, hand->up(), forward);
    }
  } else if (h != nullptr) {
    const float y = h->StrafeAxes().y;
    if (!isNonModalTumbler) {
      targetRotation += y * axisMult * dt;
      targetRotation += h->MouseLookY() * mouseMult * dt;
    }
    targetRotation += h->TouchScrollDelta().y * touchMult * dt;
    // A snap replaces whatever the stick, mouse or touch added above. Both steps start from the
    // highlighted index and wrap: of 3 entries, down from 2 gives 0 and up from 0 gives 2.
    if (y > -0.5f && h->MenuDownDown()) {
      targetRotation = SnapRotationToIndex(static_cast<int>((std::max(lastActiveIndex, 0) + 1) % static_cast<int>(n)));
    } else if (y < 0.5f && h->MenuUpDown()) {
      targetRotation = SnapRotationToIndex(lastActiveIndex - 1 < 0 ? static_cast<int>(n) - 1 : lastActiveIndex - 1);
    }
  }

  // Smoothing.
  const float unscaled = engine::Time::unscaledDeltaTime();
  if (motion) {
    currentRotation = targetRotation;
    currentVelcity = 0.0f;
  } else {
    currentRotation = engine::Mathf::SmoothDampAngle(currentRotation, targetRotation, currentVelcity,
                                                     kCurrentSmoothTime, kMaxTurnSpeed, unscaled);
  }
  smoothRotation = engine::Mathf::SmoothDampAngle(smoothRotation, currentRotation, smoothVelocity, kDrawnSmoothTime,
                                                  kMaxTurnSpeed, unscaled);
  const float maxLag = 360.0f / nf * 0.25f;
  // Taken as an angle, since the two may be whole turns apart. With 4 entries the limit is 22.5:
  // judged 170 and drawn 100 give a lag of -70, so drawn becomes 147.5.
  const float lag = engine::Mathf::DeltaAngle(currentRotation, smoothRotation);
  if (std::fabs(lag) > maxLag) smoothRotation = currentRotation + engine::Mathf::Clamp(lag, -maxLag, maxLag);

  // Layout and choice.
  size_t winner = 0;
  float best = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const float a = EntryAngle(i, n);
    if (engine::Transform* t = tumblerObjects[i]->transform()) {
      t->SetLocalPosition(engine::Quaternion::AngleAxis(a + smoothRotation, engine::Vector3::right) *
                          engine::Vector3::up * radius);
    }
    float score = std::fabs(engine::Mathf::DeltaAngle(kSelectionAngle, a + currentRotation));
    if (static_cast<int32_t>(i) == lastActiveIndex) score -= kHysteresis;
    // The first entry seeds best, because the hold bonus can make a score negative. On a tie the
    // lower index wins.
    if (i == 0 || score < best) {
      best = score;
      winner = i;
    }
  }
  const auto winnerIndex = static_cast<int32_t>(winner);
  IHandTumblerObject* chosen = tumblerObjects[winner];
  // Entries are compared, not indexes: when a removal merely shifts the highlighted entry to
  // another index, it is told nothing and no pulse or sound follows.
  if (chosen != selected) {
    if (h != nullptr) h->TriggerHapticPulse(kHighlightPulse);
    platform::audio_middleware::SonavixAudio::PlaySoundAndForget(kRotateSound);
    if (selected != nullptr) selected->OnHighlightChange(false);
    selected = chosen;
    chosen->OnHighlightChange(true);
  }

  // The wheel's own visual.
  if (engine::Transform* wheel = tumbler.Get()) {
    // Set back by half an entry's spacing, 45 degrees with 4 entries. It follows the judged angle,
    // unlike the entries.
    wheel->SetLocalRotation(
        engine::Quaternion::AngleAxis(BaseAngle(n) + currentRotation - 180.0f / nf, engine::Vector3::right));
    if (engine::Renderer* renderer = wheel->GetComponent<engine::Renderer>()) {
      if (!matBlock) matBlock.emplace();
      const WheelProperties& ids = Properties();
      matBlock->SetFloat(ids.numEntries, nf);
      matBlock->SetFloat(ids.active, static_cast<float>(winnerIndex));
      // Compares with the index of the previous pass, so lastActiveIndex may be updated only after
      // this. In other passes the kept block sends the old start time again.
      if (winnerIndex != lastActiveIndex) matBlock->SetFloat(ids.startTime, engine::Time::timeSinceLevelLoad());
      renderer->SetPropertyBlock(&*matBlock);
    }
  }
  lastActiveIndex = winnerIndex;
}

}  // namespace game
