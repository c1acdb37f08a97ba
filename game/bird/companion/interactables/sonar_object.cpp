/*
 * Keeps what the sonar reveals in step with a single in-range flag. Awake hides it and enters the
 * object in the manager's list, whose sweep then drives SetInRange() until the object leaves the
 * list.
 */
#include "game/bird/companion/interactables/sonar_object.h"

#include "game/bird/companion/interactables/sonar_object_manager.h"

namespace game {

void SonarObject::Describe(engine::TypeBuilder<SonarObject>& t) {
  t.Field("activateOnInRange", &SonarObject::activateOnInRange);
  t.Field("pooledPrefabSubobjects", &SonarObject::pooledPrefabSubobjects);
}

void SonarObject::Awake() {
  // SetInRange(false) would return early here, since the flag already starts false, so the object
  // is hidden directly.
  if (engine::GameObject* shown = activateOnInRange.Get()) shown->SetActive(false);
  SonarObjectManager::AddSonarObject(this);
}

void SonarObject::OnDestroy() { SonarObjectManager::RemoveSonarObject(this); }

void SonarObject::SetInRange(bool b) {
  if (inRange == b) return;
  inRange = b;
  for (const engine::Ref<GetPooledPrefabBase>& spawner : pooledPrefabSubobjects) {
    if (GetPooledPrefabBase* s = spawner.Get()) s->SetEnabled(b);
  }
  if (engine::GameObject* shown = activateOnInRange.Get()) shown->SetActive(b);
}

void SonarObject::MakeAlwaysVisible() {
  SetInRange(true);
  SonarObjectManager::RemoveSonarObject(this);
}

void SonarObject::Deactivate() {
  SetInRange(false);
  gameObject()->SetActive(false);
}

}  // namespace game
