// The main job's watch on the bird's brain during play: the commands it announced, stored
// during a lock-out and replayed, what the bird carried and dropped, and the bored activities
// that sent it somewhere.
#include <string>
#include <variant>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/bored_bird_activity_fly_to.h"
#include "game/bird/flight/brain/bored_bird_activity_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/top/main_job.h"

namespace game {

namespace {

std::string NameOf(const engine::Component* c) { return c != nullptr ? c->gameObject()->name() : "none"; }

}  // namespace

void MainJob::SampleBirdBrain() {
  FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  if (brain == nullptr) return;
  birdBrain_.sampled = true;
  if (watchedBrain_.Get() != brain) {
    watchedBrain_ = brain;
    FlyingPetBrain::onFlyTargetChanged.Add([this](FlyToTarget* target) {
      const int at = engine::Time::frameCount();
      ++birdBrain_.commands;
      birdBrain_.targets.push_back({at, NameOf(target)});
      // The brain clears a boredom that has come due just before it runs a bored activity.
      const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
      SimpleTimer due;
      due.finishTime = boredDue_;
      if (bird == nullptr || bird->boredomTimer.IsSet() || !due.SetAndFinished() || target == nullptr) return;
      for (const engine::Ref<BoredBirdActivityBase>& activity : BoredBirdActivityManager::instance.activities) {
        const auto* flyTo = dynamic_cast<const BoredBirdActivityFlyTo*>(activity.Get());
        if (flyTo != nullptr && flyTo->target.Get() == target) {
          birdBrain_.activities.push_back({at, NameOf(activity.Get()) + " to " + NameOf(target)});
          break;
        }
      }
    });
    FlyingPetBrain::OnHeldObjectChanged.Add([this] {
      const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
      const BirdPickupableObject* held = bird != nullptr ? bird->HeldObject() : nullptr;
      const std::string now = NameOf(held);
      const int at = engine::Time::frameCount();
      // A droppable let go over the brain's drop target fell on that target's linked one.
      if (held == nullptr && heldName_ != "none" && bird != nullptr) {
        const FlyBehaviourBase* follower = bird->flyTo.Get();
        const FlyToTarget* target = follower != nullptr ? follower->FollowTarget() : nullptr;
        if (target != nullptr && target == bird->dropTarget.Get())
          birdBrain_.drops.push_back({at, heldName_ + " over " + NameOf(bird->dropTarget->LinkedTarget())});
      }
      heldName_ = now;
      birdBrain_.held.push_back({at, now});
    });
  }

  // A command kept while the lock-out runs, and whether it was played when the lock-out ended.
  const bool storedNow = !std::holds_alternative<std::monostate>(brain->savedLockoutTarget);
  if (storedNow && !hadStoredCommand_) ++birdBrain_.stored;
  if (!storedNow && hadStoredCommand_ && !brain->LockedOut()) ++birdBrain_.replayed;
  hadStoredCommand_ = storedNow;

  // When the bird will be bored (0: it is not), for telling a bored activity from a command.
  boredDue_ = brain->boredomTimer.finishTime;
}

}  // namespace game
