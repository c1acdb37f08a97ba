/*
 * Turns the movement of gripping hands, or one gamepad press, into a handle position, and treats a
 * return to the bottom after the top as a finished stroke. Presses and releases keep
 * handStartPositions and register a per-frame callback. OnUpdateAction then works out the position
 * and hands the ends to SetState, which starts the water, the event and the save. gamepadPumping
 * marks a handle that moves by itself, in gamepad mode and also after a motion release past the
 * auto-complete fraction. While it is set the callback must stay registered, or nothing would end
 * the stroke.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_pump.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/transform.h"
#include "game/bird/companion/interactables/landed_interaction_animate.h"
#include "game/core/save/game_save.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_spawn_point.h"
#include "game/player/player_state/spawn_point_manager.h"
#include "game/presentation/audio/sound_player.h"
#include "game/story/conversation/hud_convo_message_manager.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/minigame_base.h"
#include "platform/audio_middleware/sound_group_variation.h"
#include "platform/localization/localization_manager.h"

namespace game {

namespace {

using platform::audio_middleware::SonavixAudio;

constexpr const char* kHandleParameter = "handleupdown";
constexpr float kWaterAnimSeconds = 3.0f;

}  // namespace

void PlayerHandTriggerPump::Describe(engine::TypeBuilder<PlayerHandTriggerPump>& t) {
  t.Field("simpleLinkedSpawnPoint", &PlayerHandTriggerPump::simpleLinkedSpawnPoint);
  t.Field("anim", &PlayerHandTriggerPump::anim);
  t.Field("handMotionVector", &PlayerHandTriggerPump::handMotionVector);
  t.Field("requiredDelta", &PlayerHandTriggerPump::requiredDelta);
  t.Field("gamepadPumpSpeed", &PlayerHandTriggerPump::gamepadPumpSpeed);
  t.Field("minSaveInterval", &PlayerHandTriggerPump::minSaveInterval);
  t.Field("OnPumpComplete", &PlayerHandTriggerPump::OnPumpComplete);
  t.Field("motionAutoCompleteFrac", &PlayerHandTriggerPump::motionAutoCompleteFrac);
  t.Field("startDownSound", &PlayerHandTriggerPump::startDownSound);
  t.Field("downLoop", &PlayerHandTriggerPump::downLoop);
  t.Field("startUpSound", &PlayerHandTriggerPump::startUpSound);
  t.Field("upLoop", &PlayerHandTriggerPump::upLoop);
  t.Field("motionlessTime", &PlayerHandTriggerPump::motionlessTime);
  t.Field("motionThreshold", &PlayerHandTriggerPump::motionThreshold);
  t.Field("waterSound", &PlayerHandTriggerPump::waterSound);
  t.Field("waterPlane", &PlayerHandTriggerPump::waterPlane);
  t.Field("waterAnim", &PlayerHandTriggerPump::waterAnim);
  t.Field("fountainSystem", &PlayerHandTriggerPump::fountainSystem);
  t.Field("landedInteractionAnimate", &PlayerHandTriggerPump::landedInteractionAnimate);
}

PlayerHandTriggerPump::PlayerHandTriggerPump() {
  handStartPositions.reserve(2);
  // The callback captures this, so OnDisable and OnDestroy must unregister it before the pump goes
  // away.
  onUpdateAction_ = [this] { OnUpdateAction(); };
}

void PlayerHandTriggerPump::Awake() {
  PlayerHandTrigger::Awake();
  Configured();
}

bool PlayerHandTriggerPump::Configured() const {
  // Both divide the handle's travel; `!(x > 0)` also refuses a value that is not a number.
  const bool ok = requiredDelta > 0.0f && gamepadPumpSpeed > 0.0f;
  // CheckInput asks on every call, so the flag keeps a badly set pump to one log entry.
  if (!ok && !reportedBadSetup_) {
    reportedBadSetup_ = true;
    engine::Debug::LogError(fmt::format("Pump '{}': requiredDelta ({}) and gamepadPumpSpeed ({}) must be above 0; the "
                                        "pump is left inert",
                                        name(), requiredDelta, gamepadPumpSpeed),
                            this);
  }
  return ok;
}

bool PlayerHandTriggerPump::GamepadMode() const {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->GamepadMode();
}

PlayerHandTrigger::ControlHintVerbs PlayerHandTriggerPump::ControlHintVerb() const {
  return currentState == PumpState::LAST_AT_TOP || GamepadMode() ? ControlHintVerbs::SAVE
                                                                 : ControlHintVerbs::GENERICINTERACT;
}

void PlayerHandTriggerPump::CheckInput(HandInteraction* h, HandHandlerBase* handler) {
  if (!Configured()) return;
  GrabCheckInput(h, handler);
}

void PlayerHandTriggerPump::SetHintShown(bool shown) {
  if (InteractiveHint* hint = interactiveHint.Get()) hint->gameObject()->SetActive(shown);
}

void PlayerHandTriggerPump::RegisterUpdate() {
  // At most one callback is registered, so callers need not check first. Without an Updater the
  // handle stays invalid and the next call tries again.
  if (updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updateHandle = updater->AddUpdate(onUpdateAction_);
}

void PlayerHandTriggerPump::UnregisterUpdate() {
  if (!updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
  // Invalidated even when the Updater is already gone, so UpdateRegistered does not report a
  // callback that nobody runs.
  updateHandle.Invalidate();
}

void PlayerHandTriggerPump::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  if (!Configured()) return;
  SetHintShown(false);
  if (GamepadMode()) return;  // the gamepad pumps on the press-release
  // A hand that grips takes over a handle that was finishing its half stroke by itself.
  gamepadPumping = false;
  RegisterUpdate();
  if (pth == nullptr) return;
  PlayerHandTool* tool = pth->CurrentTool();
  if (tool != nullptr && dynamic_cast<PlayerToolMelee*>(tool) != nullptr && tool->CanStopTool()) pth->ClearTool();
  const engine::Vector3 here = pth->transform()->position();
  // One entry per hand: the average divides by the number of entries, so a second entry would make
  // this hand weigh twice.
  for (auto& entry : handStartPositions) {
    if (entry.first.Get() == pth) {
      entry.second = here;
      return;
    }
  }
  // Only the first grip fixes the position that displacements are added to. With the handle at 0.4
  // and requiredDelta 0.3, lifting the hand by 0.09 along the axis gives 0.4 + 0.3 = 0.7.
  if (handStartPositions.empty()) startPumpPosition = lastPumpPosition;
  handStartPositions.emplace_back(pth, here);
}

bool PlayerHandTriggerPump::OnHandReleased(PlayerToolHand* pth) {
  const bool released = PlayerHandTrigger::OnHandReleased(pth);
  // In gamepad mode the hint stays hidden here, because the stroke is still to come; SetState
  // shows it when the handle stops.
  if (!GamepadMode()) SetHintShown(true);
  std::erase_if(handStartPositions, [pth](const auto& entry) { return entry.first.Get() == pth; });
  // The share of the half stroke already made, counted from the end reached last. Coming from the
  // top, a handle at 0.2 has made 0.8 and runs on with the default fraction of 0.5; one at 0.7 has
  // made 0.3 and stays.
  const float progress = currentState == PumpState::LAST_AT_TOP ? 1.0f - lastPumpPosition : lastPumpPosition;
  if (progress > motionAutoCompleteFrac) {
    // The handle finishes this half stroke by itself. (It is always registered here in
    // practice; registering makes sure a running handle can never be left without its frame
    // work, which would also refuse every later gamepad press.)
    gamepadPumping = true;
    RegisterUpdate();
    return released;
  }
  // A handle that runs by itself keeps its callback: pressing and releasing again during a gamepad
  // stroke also gets here with no hands listed.
  if (handStartPositions.empty() && updateHandle.IsValid() && !gamepadPumping) {
    UnregisterUpdate();
    StopLoopSound();
  }
  return released;
}

void PlayerHandTriggerPump::OnHandPressRelease(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressRelease(pth);
  if (!Configured() || !GamepadMode() || gamepadPumping) return;
  gamepadPumping = true;
  if (!updateHandle.IsValid()) {
    RegisterUpdate();
    // A handle that was last at the top has only the way down left, so this stroke starts
    // downwards and completes at the bottom.
    if (currentState == PumpState::LAST_AT_TOP) {
      StartDownSounds();
    } else {
      StartUpSounds();
    }
  }
}

void PlayerHandTriggerPump::OnUpdateAction() {
  const float dt = engine::Time::deltaTime();
  const float now = engine::Time::timeSinceLevelLoad();
  float pos;
  if (gamepadPumping) {
    // Heads for the end opposite the one reached last. At a speed of 2 each way takes 0.5 s, and a
    // frame of 0.02 s moves the handle by 0.04.
    const float d = currentState == PumpState::LAST_AT_TOP ? -1.0f : 1.0f;
    pos = lastPumpPosition + d * dt * gamepadPumpSpeed;
    // A gamepad stroke turns at the top by itself: no completion there, straight back down.
    if (GamepadMode() && pos >= 1.0f && currentState == PumpState::LAST_AT_BOTTOM) {
      // The state is written directly because SetState would clear gamepadPumping and unregister
      // the callback, and the handle would stay at the top.
      StopLoopSound();
      StartDownSounds();
      currentState = PumpState::LAST_AT_TOP;
      lastPumpPosition = 1.0f;
      WriteHandle(1.0f);
      return;
    }
  } else {
    // A hand destroyed while gripping has let go: its entry goes before the pass.
    std::erase_if(handStartPositions, [](const auto& entry) { return entry.first.Get() == nullptr; });
    if (handStartPositions.empty()) {
      // No hand moves the handle; it stays where it is.
      pos = lastPumpPosition;
      if (updateHandle.IsValid()) {
        UnregisterUpdate();
        StopLoopSound();
      }
    } else {
      // The count at the start of the pass divides every term, also after a hand let go below.
      const float count = static_cast<float>(handStartPositions.size());
      engine::Vector3 displacement = engine::Vector3::zero;
      // Runs backwards because OnHandReleased erases this hand's entry; only entries already
      // visited move up.
      for (size_t i = handStartPositions.size(); i-- > 0;) {
        PlayerToolHand* hand = handStartPositions[i].first.Get();
        displacement += (hand->transform()->position() - handStartPositions[i].second) / count;
        const HandHandlerBase* handler = hand->handHandler();
        // A grip that ended without the hand interaction seeing its release edge.
        if (handler == nullptr || !handler->GrabHold()) OnHandReleased(hand);
      }
      // The motion vector is given in the pump's own space, so it is turned with the pump before
      // the hands' world movement is projected onto it.
      const engine::Vector3 axis = transform()->TransformDirection(handMotionVector.normalized());
      const engine::Vector3 projected = engine::Vector3::Project(displacement, axis);
      // The signed length along the axis, as a share of requiredDelta. It is left unclamped here:
      // a rise of 0.7 with a requiredDelta of 0.5 gives 1.4, and passing 1 is what tells the code
      // below that the top was reached.
      pos = startPumpPosition +
            engine::Mathf::Sign(engine::Vector3::Dot(projected, axis)) * projected.magnitude() / requiredDelta;
    }

    // Handle travel per second decides the sound. The clamp makes a hand pushing past an end count
    // as no movement, dt above 0 avoids a division by zero, and the handle check keeps a sound
    // from starting in the pass in which the last hand let go.
    if (dt > 0.0f && updateHandle.IsValid() &&
        std::fabs((lastPumpPosition - engine::Mathf::Clamp(pos, 0.0f, 1.0f)) / dt) >= motionThreshold) {
      if (pos > lastPumpPosition) {
        StartUpSounds();
      } else {
        StartDownSounds();
      }
      lastMotionTime = now;
    }
    // The loop outlasts short pauses and stops only after motionlessTime without enough movement.
    if (now - lastMotionTime >= motionlessTime && playingLoopSound) StopLoopSound();
  }

  // Frames spent beyond the same end do nothing more, because SetState returns on an unchanged
  // state; one push below the bottom cannot complete twice.
  if (pos < 0.0f) {
    SetState(PumpState::LAST_AT_BOTTOM);
    StopLoopSound();
    pos = 0.0f;
  } else if (pos > 1.0f) {
    SetState(PumpState::LAST_AT_TOP);
    StopLoopSound();
    pos = 1.0f;
  }
  lastPumpPosition = pos;
  WriteHandle(pos);
}

void PlayerHandTriggerPump::WriteHandle(float pos) {
  if (engine::Animator* a = anim.Get()) a->SetFloat(kHandleParameter, pos);
}

void PlayerHandTriggerPump::SetState(PumpState s) {
  if (s == currentState) return;
  currentState = s;
  // Reached only when coming from the top, since the same state has returned above. A push down
  // from a handle that never got up therefore gives no water and no save.
  if (s == PumpState::LAST_AT_BOTTOM) {
    WaterFlow();
    OnPumpComplete.Invoke();
    AutoSave();
  }
  // A handle running by itself stops at this end. A gripped one keeps its callback, so the same
  // grip can go on into the next stroke.
  if (gamepadPumping) {
    SetHintShown(true);
    gamepadPumping = false;
    UnregisterUpdate();
  }
}

void PlayerHandTriggerPump::WaterFlow() {
  if (SoundPlayer* sound = waterSound.Get()) sound->Play();
  if (engine::ParticleSystem* fountain = fountainSystem.Get()) {
    fountain->gameObject()->SetActive(true);
    fountain->Play();
  }
  if (LandedInteractionAnimate* perch = landedInteractionAnimate.Get()) {
    perch->ignoreLanding = false;
    perch->DoAnimation();
  }
  engine::GameObject* plane = waterPlane.Get();
  // The fill plays only when the plane is first shown; later strokes find it active and leave its
  // animator alone.
  if (plane != nullptr && !plane->activeSelf()) {
    plane->SetActive(true);
    if (engine::Animator* fill = waterAnim.Get()) {
      fill->SetEnabled(true);
      fill->Play("fill");
      TimerManager::AddTimer(kWaterAnimSeconds, this, this);
    }
  }
}

void PlayerHandTriggerPump::OnTimer() {
  if (engine::Animator* fill = waterAnim.Get()) fill->SetEnabled(false);
}

void PlayerHandTriggerPump::AutoSave() {
  const float now = engine::Time::timeSinceLevelLoad();
  // lastSaveTime starts at 0, so the interval also counts from the level load. With the default 10
  // s a stroke at 8 s flows without saving, and one at 10.5 s saves.
  if (!(now - lastSaveTime > minSaveInterval)) return;
  // Comes before CanSave, so a running minigame ends even when the save is then refused.
  if (MinigameBase* minigame = MinigameBase::runningMinigame.Get()) minigame->AbortMinigame();
  if (!GameSave::CanSave()) {
    // The save time stays, so the next completed stroke tries again.
    ShowHudMessage("SAVEFAILMSG");
    return;
  }
  lastSaveTime = now;
  // Set before SaveAll, so the new spawn point is already in place when the save runs.
  if (const PlayerSpawnPoint* spawn = simpleLinkedSpawnPoint.Get()) {
    SpawnPointManager::instance()->SetSpawnPoint(spawn->guid);
  }
  ShowHudMessage("SAVEMSG");
  GameSave::SaveAll(true);
}

void PlayerHandTriggerPump::ShowHudMessage(const char* term) {
  HudConvoMessageManager* hud = HudConvoMessageManager::instance();
  if (hud == nullptr) return;
  std::string text;
  if (!platform::localization::LocalizationManager::TryGetTranslation(term, text)) text = term;
  hud->AddMessage(text, false, {}, nullptr, true, nullptr);
}

void PlayerHandTriggerPump::StartDownSounds() { StartSounds(startDownSound, downLoop); }
void PlayerHandTriggerPump::StartUpSounds() { StartSounds(startUpSound, upLoop); }

void PlayerHandTriggerPump::StartSounds(const std::string& start, const std::string& loop) {
  // One loop at a time: a handle that turns midway keeps its current loop until it rests, is let
  // go or reaches an end.
  if (playingLoopSound) return;
  SonavixAudio::PlaySound3DAtTransformAndForget(start, transform(), 1.0f);
  loopPlayResult = SonavixAudio::PlaySound3DAtTransform(loop, transform(), 1.0f);
  playingLoopSound = true;
}

void PlayerHandTriggerPump::StopLoopSound() {
  if (!playingLoopSound) return;
  if (auto* voice = loopPlayResult.ActingVariation.Get(); voice != nullptr && loopPlayResult.SoundPlayed) {
    voice->FadeOutNow();
  }
  loopPlayResult = {};
  playingLoopSound = false;
}

void PlayerHandTriggerPump::OnDisable() {
  DisableTrigger();
  // Only a handle that was being moved goes back to the bottom; one at rest keeps its position and
  // state. The state is written directly, so disabling never counts as a completed stroke.
  if (updateHandle.IsValid()) {
    UnregisterUpdate();
    gamepadPumping = false;
    lastPumpPosition = 0.0f;
    currentState = PumpState::LAST_AT_BOTTOM;
  }
  // A loop left playing would go on for good: nothing would stop it any more.
  StopLoopSound();
  handStartPositions.clear();
}

void PlayerHandTriggerPump::OnDestroy() {
  UnregisterUpdate();
  // The fill timer may still be running, and it must not call a pump that is gone.
  TimerManager::RemoveTimer(static_cast<const TimerManager::ITimerAction*>(this));
}

}  // namespace game
