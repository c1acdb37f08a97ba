#pragma once
// PetSwitcher: switches between the grown bird and the hatchling. One of them is active at a
// time and is the current bird (`FlyingPetBrain::pet`). A switch carries the outgoing bird's
// damage and needles over to the incoming one, may show a puff and a sound where the old bird
// was, and tells the listeners (`petSwitchNotifies`) afterwards. Which bird is active is saved
// under the switcher's GUID as "SaveBirdType" (0 grown, 1 hatchling, 2 neither).
//
// A fresh game starts with the grown bird; `SwitchedOrLoaded` tells the scene wiring whether a
// switch or a load has happened since the switcher woke, so that a new game can start with the
// hatchling instead. A saved type outside 0..2 is damaged data: it is logged and ignored.
//
// The code below the switcher sees only PetSwitcherTypes (the bird types and the
// notification), which needs no link to this module.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "game/bird/companion/equipment/pet_switcher_types.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/save_interfaces.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class FlyingPetBrain;
class FlyToTarget;
class PooledPrefab;

class PetSwitcher : public engine::Behaviour,
                    public PetSwitcherTypes,
                    public GameSave::IGameSaveMainObjectAuto,
                    public GameSave::IGameSaveReload {
  AERIE_COMPONENT(PetSwitcher, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PetSwitcher>& t);

  // The switcher of the running game, set when it wakes.
  static inline engine::Ref<PetSwitcher> instance;
  static inline const int instanceResetHook = engine::World::AddResetHook([] { instance.Reset(); });

  // Makes the bird of `newType` the current bird (MAX: neither) at `position`, landing on
  // `landTarget` when given. `poofBird` shows the disappear effect and sound at the outgoing
  // bird; `keepRotation` gives the incoming bird the outgoing one's rotation. The outgoing
  // bird's damage and needles go to the incoming one; a bird of `newType` that is already
  // active stays, but loses its damage and needles. The listeners are told in every case.
  void SwitchBirdType(BirdType newType, engine::Transform* position, FlyToTarget* landTarget, bool poofBird,
                      bool keepRotation);
  // The first of `birds` whose object is active in the hierarchy; MAX when neither is.
  BirdType CurrentBirdType() const;
  // The bird of that type, or none.
  FlyingPetBrain* Bird(BirdType type) const;

  // The saved bird type: the current one; setting it (a load) switches to it at the grown
  // bird's transform.
  int SaveBirdType() const { return static_cast<int>(CurrentBirdType()); }
  void SetSaveBirdType(int value);
  // A switch or a load has happened since the switcher woke.
  bool SwitchedOrLoaded() const { return switchedOrLoaded; }
  void SetSwitchedOrLoaded(bool value) { switchedOrLoaded = value; }

  // Development command: the next type in order (grown, hatchling, grown), landing the new
  // bird where the old one was perched.
  void DebugSetNextBirdType();

  // IGameSaveMainObjectAuto / IGameSaveReload
  Guid guidBytes() const override { return guid.GUID(); }
  std::string guidBase64() const override { return guid.base64cache; }
  void setGuidBase64(const std::string& text) override { guid.base64cache = text; }
  void Reload() override;

  static constexpr const char* kSaveBirdTypeField = "SaveBirdType";

  // The grown bird and the hatchling, by BirdType.
  std::vector<engine::Ref<FlyingPetBrain>> birds;
  engine::Ref<PooledPrefab> disappearEffectPrefab;
  std::string disappearSound;
  // Objects implementing INotifyPetSwitch; empty entries and others are skipped.
  std::vector<engine::Ref<engine::Object>> petSwitchNotifies;
  UnityGuidWrapper guid;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The switch a fresh game starts with: the grown bird at its own transform.
  void SwitchToGrownBird();
  void Poof(const FlyingPetBrain* outgoing) const;
  void NotifyListeners();

  bool switchedOrLoaded = false;
  bool registeredForSaves = false;
};

}  // namespace game
