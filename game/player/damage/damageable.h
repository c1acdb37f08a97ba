#pragma once
// Damageable: the damage of enemies, turrets, nests, locks and breakable things. Hits raise a
// damage fraction towards 1; at 1 the object is defeated: it plays its defeat sound, tells its
// listeners, switches objects off and can be remembered as defeated in the save. Beside the
// damage it carries two independent conditions that pause an enemy: a timed stun and a set of
// immobilisers.
//
// The damage display rescales the stored damage on every hit by the baton's step
// s = max(floor(1 / step) * step, 0.5), compounding with each hit, so a per-hit damage that
// does not divide 1 defeats in fewer hits (0.3 defeats on the third). The effect of a hit is
// chosen before that rescaling: a hit that only reaches 1 through it plays the hit effect.
//
// The component is off from its creation until the first stun, whose end its frame step
// watches; a defeat switches it off again.

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <string>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/core/save/save_interfaces.h"
#include "game/enemies/targets/i_take_melee_damage.h"
#include "game/story/trophies/trophy_manager.h"

namespace game {

class DamageableRenderer;
class GetPooledPrefabBase;
class HighlightBase;

// IOnDefeat's operation shares its name with the damageable's OnDefeated event; this base
// takes the call and forwards it under another name.
class DamageableDefeatListener : public IOnDefeat {
 public:
  void OnDefeated() final { OnOtherDefeated(); }

 protected:
  virtual void OnOtherDefeated() = 0;
};

class Damageable : public engine::Behaviour,
                   public GlobalReference::IGlobalReference,
                   public GameSave::IGameSaveMainObjectAuto,
                   public DamageableDefeatListener,
                   public ITakeMeleeDamage {
  AERIE_COMPONENT(Damageable, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<Damageable>& t);

  // The damage step: raises the damage, flashes the highlight, plays the hit or defeat
  // effect, updates the renderers (which rescales the damage) and defeats at 1. Nothing once
  // defeated.
  void AddDamage(float damage);
  void OnBatonHit();
  void OnBirdHit();
  // Shows the damage on the renderers and rescales the stored damage by the baton's step.
  void UpdateDamageRenderers();

  void Stun(float duration);
  // While stunned the stun ends `newDuration` from now (it may shorten).
  void UpdateStunTime(float newDuration);
  void ForceStunDuration(float newDuration);
  // Ends the stun and raises OnEndStunned, stunned or not.
  void UnStun();
  void DebugStun() { Stun(defaultStunDuration); }

  // A source may be added more than once; each addition needs its own release.
  void Immobilize(engine::Object* source);
  void ReleaseImmobilization(engine::Object* source);

  // Counts the destruction value, then defeats.
  void Defeat();
  void DefeatNoDestruction();
  // Undamaged and unstunned again; what the defeat switched off stays off.
  void Reset();

  void Load();
  // Writes "defeated" into the record at once; called when just defeated.
  void Save();

  // IGlobalReference
  engine::Object* Object() override { return this; }
  Guid guid() const override { return guid_.GUID(); }
  // IGameSaveMainObjectAuto
  Guid guidBytes() const override { return guid_.GUID(); }
  std::string guidBase64() const override { return guid_.base64cache; }
  void setGuidBase64(const std::string& text) override { guid_.base64cache = text; }

  bool stunned() const { return stunned_; }
  bool defeated() const { return defeated_; }
  bool immobilized() const { return !immobilizers.empty(); }

  float defaultStunDuration = 5.0f;
  UnityGuidWrapper guid_;
  float destructionValue = 0.0f;
  std::string defeatSound;
  std::string batonHitNoDefeatSound;
  float damagePercentPerBatonHit = 0.25f;
  float damagePercentPerBirdHit = 0.25f;
  engine::Ref<HighlightBase> damageHighlight;
  // Present but possibly empty; `hasDamageableRenderers` false stands for an absent array.
  std::vector<engine::Ref<DamageableRenderer>> damageableRenderers;
  bool hasDamageableRenderers = true;
  TrophyManager::TrophyValues defeatTrophy = TrophyManager::INVALID;
  engine::Ref<engine::GameObject> deactivateOnLoadDefeated;
  std::vector<engine::Ref<engine::GameObject>> deactivateOnDefeated;
  // Each entry must implement IOnDefeat; entries that do not are reported at load and skipped.
  std::vector<engine::Ref<engine::Object>> OnDefeatInterfaces;
  // The bird's idle attack on this object (a BoredBirdActivityAttack; the bird links this
  // module, so it is held as its behaviour): off on defeat, on at reset.
  engine::Ref<engine::Behaviour> boredAttack;
  engine::Ref<GetPooledPrefabBase> OnHitEffect;
  engine::Ref<GetPooledPrefabBase> OnDefeatEffect;

  float damage = 0.0f;
  std::vector<engine::Ref<engine::Object>> immobilizers;
  float stunEndTime = 0.0f;
  float damageHighlightTime = 0.07f;

  engine::CallbackList<Damageable*> OnStunned;
  engine::CallbackList<Damageable*> OnEndStunned;
  engine::CallbackList<Damageable*> OnDefeated;
  engine::CallbackList<Damageable*> OnEndDefeated;
  engine::CallbackList<> OnImmobilized;
  engine::CallbackList<> OnEndImmobilized;

 protected:
  // IOnDefeat: another damageable's defeat brings this one back undamaged.
  void OnOtherDefeated() override { Reset(); }
  // ITakeMeleeDamage: the damage step, then the no-defeat sound.
  void TakeMeleeDamage(float amount) override;
  void Awake() override;
  void Update() override;
  void OnAfterDeserialize() override;
  // Reports the set entries of OnDefeatInterfaces that lack IOnDefeat; true when all are fine.
  bool CheckListeners() const;
  void PlayEffect(GetPooledPrefabBase* spawner);
  void PlayNoDefeatSound();

  // Saved as "defeated".
  bool defeated_ = false;
  bool stunned_ = false;
};

}  // namespace game
