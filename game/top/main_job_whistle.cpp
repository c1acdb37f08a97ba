// The main job's watch on the whistle during play: it unlocks the whistle and its pointer once
// the player has spawned (as the unlock item will in the full game), then records each blow
// as a call to the glove or a command elsewhere, how long the bird sat on the glove, the
// perched bird's head lock and each toss that launched it off the hand.
#include <cstdio>
#include <string>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/bird/companion/bird_tools/player_whistle.h"
#include "game/bird/companion/perching/head_lock.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/player_state/player_spawning.h"
#include "game/top/main_job.h"

namespace game {

namespace {

const char* LockStateName(HeadLock::LockState s) {
  switch (s) {
    case HeadLock::LockState::None: return "None";
    case HeadLock::LockState::TransitionIn: return "TransitionIn";
    case HeadLock::LockState::Locked: return "Locked";
    case HeadLock::LockState::TransitionOut: return "TransitionOut";
  }
  return "?";
}

// The fly target announced last and its frame: a blow in the same frame sent the bird there.
struct Announced {
  int frame = -1;
  std::string name;
  bool toGlove = false;
};
Announced announced;

}  // namespace

void MainJob::SampleWhistle() {
  const int frame = engine::Time::frameCount();
  if (whistle_.unlockedFrame < 0 && PlayerSpawning::SpawnSucceeded()) {
    PlayerInventory::instance().Unlock(PlayerInventory::WHISTLE | PlayerInventory::POINTERWHISTLE);
    whistle_.unlockedFrame = frame;
  }
  FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  if (brain == nullptr) return;
  whistle_.sampled = true;
  if (!whistleWatched_) {
    whistleWatched_ = true;
    announced = {};
    FlyingPetBrain::onFlyTargetChanged.Add(+[](FlyToTarget* target) {
      const PlayerWhistle* whistle = PlayerWhistle::left.Get();
      announced.frame = engine::Time::frameCount();
      announced.name = target != nullptr ? target->gameObject()->name() : "none";
      announced.toGlove = whistle != nullptr && target != nullptr &&
                          (target == whistle->HandLandingTarget() || target == whistle->handPrelandTarget.Get());
    });
    PlayerWhistle::OnWhistleBlow.Add([this] {
      const int at = engine::Time::frameCount();
      ++whistle_.blows;
      if (announced.frame != at) return;
      (announced.toGlove ? whistle_.calls : whistle_.commands).push_back({at, announced.name});
    });
  }
  whistle_.counted = PlayerWhistle::ExtraWhistleCount();

  const bool onHand = brain->LandedOnHand();
  if (onHand) whistle_.handSeconds += engine::Time::deltaTime();

  // The head lock's state changes.
  if (const HeadLock* lock = brain->GetComponentInChildren<HeadLock>()) {
    const int state = static_cast<int>(lock->lockState);
    if (state != lastLockState_) {
      lastLockState_ = state;
      whistle_.lockStates.push_back({frame, LockStateName(lock->lockState)});
    }
  }

  // A toss: armed while on the glove, then off it within a second of the last armed frame.
  const auto* perch = dynamic_cast<const LandedBehaviour*>(brain->landedBehaviour.Get());
  if (onHand && perch != nullptr && perch->pendingLaunch) {
    armedFrame_ = frame;
    armedSpeed_ = perch->maxLaunchSpeed;
  } else if (!onHand && armedFrame_ >= 0) {
    if (frame - armedFrame_ <= 72) {
      char speed[32];
      std::snprintf(speed, sizeof speed, "%.1f m/s", armedSpeed_);
      whistle_.tosses.push_back({frame, speed});
    }
    armedFrame_ = -1;
  }
}

}  // namespace game
