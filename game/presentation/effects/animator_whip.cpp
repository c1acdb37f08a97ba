/*
 * Throws a rope's loose end from a handle to a chosen target and brings it back, as a small state
 * machine of flags that LateUpdate advances. DoWhip sets up flight, LateUpdate moves whipProjPos
 * and handles the landing, and PullWhip, called from outside or by impactWaitTimer, switches to
 * retraction. StopWhip clears doWhip, doWhipProj and doWhipProjRetract, which ends the throw on
 * arrival, on hiding and on disabling.
 */
#include "game/presentation/effects/animator_whip.h"

#include "engine/math/quaternion.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/timers/game_clock.h"
#include "game/presentation/audio/audio_manager.h"

namespace game {

using engine::Vector3;

void AnimatorWhip::Describe(engine::TypeBuilder<AnimatorWhip>& t) {
  t.Field("whipParent", &AnimatorWhip::whipParent);
  t.Field("whipHandle", &AnimatorWhip::whipHandle);
  t.Field("targets", &AnimatorWhip::targets);
  t.Field("whipRope", &AnimatorWhip::whipRope);
  t.Field("whipImpactEffect", &AnimatorWhip::whipImpactEffect);
  t.Field("whipConnectEffect", &AnimatorWhip::whipConnectEffect);
  t.Field("whipProjSpeed", &AnimatorWhip::whipProjSpeed);
  t.Field("whipProjRetractSpeed", &AnimatorWhip::whipProjRetractSpeed);
  t.Field("impactWaitDuration", &AnimatorWhip::impactWaitDuration);
  t.Field("audioPositionTransform", &AnimatorWhip::audioPositionTransform);
  t.Field("loopingSoundPlayer", &AnimatorWhip::loopingSoundPlayer);
  t.Method("DoWhip", &AnimatorWhip::DoWhip);
  t.Method("PullWhip", &AnimatorWhip::PullWhip);
  t.Method("ShowWhip", &AnimatorWhip::ShowWhip);
  t.Method("HideWhip", &AnimatorWhip::HideWhip);
  t.Method("StopWhip", &AnimatorWhip::StopWhip);
}

void AnimatorWhip::Awake() {
  HideWhip();
  SetEnabled(false);
  if (!audioPositionTransform) audioPositionTransform = transform();
  if (whipParent) whipParent->SetActive(false);
}

// Disabling ends the throw, because LateUpdate would no longer run to bring the rope back.
void AnimatorWhip::OnDisable() { StopWhip(); }

void AnimatorWhip::ShowWhip() {
  if (whipParent) whipParent->SetActive(true);
}

void AnimatorWhip::HideWhip() {
  StopWhip();
  if (whipParent) whipParent->SetActive(false);
}

// Leaves the component enabled and whipParent as it is; with doWhip false, LateUpdate draws
// nothing.
void AnimatorWhip::StopWhip() {
  if (whipRope) whipRope->gameObject()->SetActive(false);
  if (loopingSoundPlayer) loopingSoundPlayer->Stop();
  doWhip = false;
  doWhipProj = false;
  doWhipProjRetract = false;
}

void AnimatorWhip::PlayFollowing(const char* sound) {
  if (AudioManager::Exists())
    AudioManager::instance()->PlaySound3DFollowTransformAndForget(sound, audioPositionTransform.Get());
}

void AnimatorWhip::DoWhip(int attach) {
  // The checks come before any state changes, so a refused throw leaves a throw in progress
  // untouched.
  if (!whipRope || !whipHandle || targets.empty() || attach < 0 || attach >= static_cast<int>(targets.size()) ||
      !targets[static_cast<size_t>(attach)])
    return;
  target = targets[static_cast<size_t>(attach)];
  whipTarget = nullptr;
  // Looks only at the target's own object, not its parents or children, and the first component
  // that implements IWhipTarget wins.
  for (engine::Component* c : target->gameObject()->GetComponents<engine::Component>()) {
    if (auto* t = dynamic_cast<IWhipTarget*>(c)) {
      whipTarget = t;
      break;
    }
  }
  // Awake leaves the component disabled, so without this LateUpdate would not move the rope.
  SetEnabled(true);
  if (loopingSoundPlayer) loopingSoundPlayer->PlayIfNotPlaying();
  PlayFollowing("baton_whip_send");
  doWhip = true;
  doWhipProj = true;
  whipProjPos = whipHandle->position();
  doAutoRetract = whipTarget == nullptr;
  // Drops a wait left over from an earlier throw, which would otherwise pull this one back early.
  impactWaitTimer.Clear();
  whipRope->gameObject()->SetActive(true);
  // Both ends start at the handle, so the rope has no length until the first LateUpdate.
  whipRope->SetEndPoints(whipProjPos, whipProjPos);
  whipRope->SetNoiseAmplitudeScale(1.0f, 0.0f);
  whipRope->SetNoiseAmplitudeScale(2.5f, 0.15f);
}

void AnimatorWhip::PullWhip() {
  if (!doWhip || doWhipProjRetract) return;
  PlayFollowing("baton_whip_retract");
  // The direction is a unit vector from the target towards the handle.
  if (whipTarget != nullptr && whipHandle)
    whipTarget->DoWhipPull(PlayerToolWhip::WhipPullDirection::Back,
                           (whipHandle->position() - whipTarget->position()).normalized());
  doWhipProj = false;
  doWhipProjRetract = true;
  if (whipRope) whipRope->SetNoiseAmplitudeScale(0.0f, 0.05f);
}

void AnimatorWhip::PlaceEffect(PooledPrefab* prefab) {
  PrefabPools* pools = PrefabPools::instance();
  if (prefab == nullptr || pools == nullptr) return;
  PooledPrefab* effect = pools->GetInstance(prefab, nullptr, true, false);
  if (effect == nullptr) return;
  // The effect's forward axis is turned along the target's up, or world up when the target is
  // gone.
  const Vector3 up = target ? target->up() : Vector3::up;
  effect->transform()->SetPositionAndRotation(whipProjPos, engine::Quaternion::LookRotation(up));
  effect->gameObject()->SetActive(true);
  effect->SetReturnTimer(2.0f);
}

void AnimatorWhip::LateUpdate() {
  // Runs before the movement below, so the retraction takes its first step in the frame the wait
  // ends. If the whip was already pulled or stopped, PullWhip's guard makes this harmless.
  if (impactWaitTimer.SetAndFinished()) {
    impactWaitTimer.Clear();
    PullWhip();
  }
  if (!whipHandle) return;
  const float dt = clock::DeltaTime();
  if (doWhipProjRetract) {
    const Vector3 handle = whipHandle->position();
    whipProjPos = Vector3::MoveTowards(whipProjPos, handle, whipProjRetractSpeed * dt);
    // Arrival is an equality test, so it relies on MoveTowards ending exactly on its goal. The
    // handle is read anew each frame, so the rope returns to a moving hand.
    if (whipProjPos == handle) {
      if (AudioManager::Exists())
        AudioManager::instance()->PlaySound3DAtTransformAndForget("baton_whip_retract_end",
                                                                  audioPositionTransform.Get());
      StopWhip();
    }
  } else if (doWhipProj) {
    // The aim follows a moving target; if the target is lost in flight, the end counts as landed
    // where it is.
    const Vector3 aim = target ? target->position() : whipProjPos;
    whipProjPos = Vector3::MoveTowards(whipProjPos, aim, whipProjSpeed * dt);
    if (whipProjPos == aim) {
      doWhipProj = false;
      if (whipRope) whipRope->SetNoiseAmplitudeScale(1.0f, 0.1f);
      if (whipTarget != nullptr) {
        whipTarget->DoImpact(nullptr);
        if (whipConnectEffect) PlaceEffect(whipConnectEffect.Get());
      }
      // Only a throw without a whip target gets here: it shows the impact effect and starts the
      // wait, while a hooked target stays held until PullWhip.
      if (doAutoRetract) {
        doAutoRetract = false;
        if (whipTarget == nullptr) PlaceEffect(whipImpactEffect.Get());
        impactWaitTimer.Set(impactWaitDuration);
      }
    }
  } else if (target) {
    // After landing, the end sticks to the target, both while hooked and during the wait.
    whipProjPos = target->position();
  }
  // Tests doWhip again because the retraction above may just have called StopWhip.
  if (doWhip && whipRope) {
    whipRope->SetEndPoints(whipProjPos, whipHandle->position());
    whipRope->DoUpdate();
  }
}

}  // namespace game
