#pragma once
// Shared pieces of the pet switcher tests: two birds (grown and hatchling) with needle slots, a
// circle target and a follower that lands at once, a pool of needles and puffs, a switcher over
// them, and components that write down what the birds and the listeners are told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/core/pools/pool_test_support.h"
#include "tests/support/perched_bird.h"

namespace game::pet_test {

// A follower that lands at once when a landing is forced, telling the bird's components as the
// flight model does, and counts the targets it is given.
class LandingFollower : public FlyBehaviourBase {
  AERIE_COMPONENT(LandingFollower, FlyBehaviourBase)

 public:
  void ForceLanding(FlyToTarget* perch) override {
    gameObject()->SendMessage("OnLanded", static_cast<engine::Object*>(perch));
  }
  void SetFollowTarget(FlyToTarget* next, bool /*restart*/) override {
    target = next;
    ++targetsGiven;
  }
  FlyToTarget* FollowTarget() const override { return target.Get(); }

  engine::Ref<FlyToTarget> target;
  int targetsGiven = 0;
};

// Writes "+name" when its bird's object comes on and "-name" when it goes off.
class ActivationJournal : public engine::Behaviour {
  AERIE_COMPONENT(ActivationJournal, engine::Behaviour)

 public:
  static inline std::vector<std::string>* journal = nullptr;

 protected:
  void OnEnable() override { Write("+"); }
  void OnDisable() override { Write("-"); }

 private:
  void Write(const char* what) {
    if (journal != nullptr) journal->push_back(what + gameObject()->name());
  }
};

// A listener of the switch: it writes down its name and the current bird when told.
class SwitchListener : public engine::Behaviour, public PetSwitcher::INotifyPetSwitch {
  AERIE_COMPONENT(SwitchListener, engine::Behaviour)

 public:
  static inline std::vector<std::string>* journal = nullptr;
  void OnPetSwitch() override {
    ++told;
    const FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
    if (journal != nullptr) journal->push_back(name() + " " + (pet != nullptr ? pet->name() : "none"));
  }
  int told = 0;
};

constexpr int kNeedleSlots = 4;

class PetBirdsTest : public pool_test::PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    ActivationJournal::journal = &activations;
    SwitchListener::journal = &told;
    AddTemplate("Needle", "objects:\n  - {id: 1, name: Needle, components: [{type: PooledPrefab}]}\n");
    AddTemplate("Puff", "objects:\n  - {id: 1, name: Puff, components: [{type: PooledPrefab}]}\n");
    pools = MakePools({Entry(Template("Needle"), 12), Entry(Template("Puff"), 1)});
    adult = MakeBird("adult", {10, 0, 0}, true);
    baby = MakeBird("baby", {20, 0, 0}, false);
  }
  void TearDown() override {
    ActivationJournal::journal = nullptr;
    SwitchListener::journal = nullptr;
    PoolTest::TearDown();
    engine::DataFolders::Reset();
  }

  // A bird at `position` with its needle slots, circle target and landing follower; inactive
  // birds wake at their first activation, as the hatchling does in the scene.
  FlyingPetBrain* MakeBird(const char* name, engine::Vector3 position, bool active) {
    engine::GameObject* go = MakeInactiveObject(name);
    go->transform()->SetPosition(position);
    go->AddComponent<LandingFollower>();
    go->AddComponent<ActivationJournal>();
    auto* bird = go->AddComponent<FlyingPetBrain>();
    aerie::testing::PerchingOf(bird).SetEnabled(false);
    for (int i = 0; i < kNeedleSlots; ++i) bird->needleParents.emplace_back(MakeObject("slot", go)->transform());
    bird->needlePrefab = Template("Needle")->gameObject();
    auto* circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->circleTarget = circle;
    if (active) go->SetActive(true);
    return bird;
  }
  // A switcher over both birds, woken (it starts with the grown bird) unless `wake` is false.
  PetSwitcher* MakeSwitcher(bool wake = true) {
    engine::GameObject* go = MakeInactiveObject("PetSwitcher");
    auto* switcher = go->AddComponent<PetSwitcher>();
    switcher->birds = {adult, baby};
    switcher->guid = UnityGuidWrapper(GuidText::FromText(kSwitcherGuid));
    if (wake) go->SetActive(true);
    return switcher;
  }
  // A transform at `position` facing `yaw` degrees about the vertical.
  engine::Transform* Spot(engine::Vector3 position, float yaw = 0.0f) {
    engine::Transform* t = MakeObject("spot")->transform();
    t->SetPositionAndRotation(position, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    return t;
  }
  static bool Active(const FlyingPetBrain* bird) { return bird->gameObject()->activeInHierarchy(); }
  // Hurts the bird to `damage` with `needles` needles stuck in it.
  static void Hurt(FlyingPetBrain* bird, float damage, int needles) { bird->damageable->SetDamage(damage, needles); }
  // The slot each stuck needle of the bird hangs in, oldest first.
  static std::vector<int> NeedleSlots(const FlyingPetBrain* bird) {
    std::vector<int> used;
    for (const auto& n : bird->damageable->currentNeedles) {
      for (size_t s = 0; s < bird->needleParents.size(); ++s) {
        if (n && n->transform()->parent() == bird->needleParents[s].Get()) used.push_back(static_cast<int>(s));
      }
    }
    return used;
  }

  static constexpr const char* kSwitcherGuid = "0d1c9a3e-5b7f-4e21-9a6c-2f8d3b4e5a61";

  engine::TempFolder folder{"aerie-pets"};
  PrefabPools* pools = nullptr;
  FlyingPetBrain* adult = nullptr;
  FlyingPetBrain* baby = nullptr;
  std::vector<std::string> activations;
  std::vector<std::string> told;
};

}  // namespace game::pet_test
