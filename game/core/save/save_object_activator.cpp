/*
 * Carries one active flag between a target object and its save record. Waking applies the record
 * or the default, registers the activator and remembers the resulting state; a later save compares
 * the target with that state to decide whether to touch the record. A slot change repeats the load
 * and renews the remembered state.
 */
#include "game/core/save/save_object_activator.h"

#include "game/core/save/game_save.h"

namespace game {

void SaveObjectActivator::Describe(engine::TypeBuilder<SaveObjectActivator>& t) {
  t.Field("guid", &SaveObjectActivator::guid_);
  t.Field("target", &SaveObjectActivator::target);
  t.Field("defaultActive", &SaveObjectActivator::defaultActive);
  t.Field("savesOnGameSave", &SaveObjectActivator::savesOnGameSave);
  t.Field("alwaysSaveImmediately", &SaveObjectActivator::alwaysSaveImmediately);
  t.Field("isInPersistentScene", &SaveObjectActivator::isInPersistentScene);
  // The only member marked as saved. It shares its name with the field WriteNow sets, so immediate
  // writes and full saves meet in the same record entry.
  t.Property(kTargetActiveField, &SaveObjectActivator::TargetActive, &SaveObjectActivator::SetTargetActive,
             GameSave::SaveElement);
}

bool SaveObjectActivator::TargetActive() const {
  engine::GameObject* go = target.Get();
  return go != nullptr && go->activeSelf();
}

void SaveObjectActivator::SetTargetActive(bool active) {
  if (engine::GameObject* go = target.Get()) go->SetActive(active);
}

void SaveObjectActivator::WriteNow(UnityGuidWrapper& myGuid, bool active) {
  // SaveField returns the GUID text to keep, which is why the wrapper is taken by non-const
  // reference.
  myGuid.base64cache = GameSave::SaveField(myGuid.GUID(), myGuid.base64cache, kTargetActiveField, active);
}

void SaveObjectActivator::SetActive(UnityGuidWrapper& myGuid, bool active) {
  SaveObjectActivator* activator = GlobalReference::GlobalReferences::Get<SaveObjectActivator>(myGuid.GUID());
  if (activator == nullptr || activator->alwaysSaveImmediately) WriteNow(myGuid, active);
  if (activator != nullptr) activator->SetTargetActive(active);
}

void SaveObjectActivator::SetActiveDirect(bool active) {
  if (alwaysSaveImmediately) WriteNow(guid_, active);
  SetTargetActive(active);
}

void SaveObjectActivator::SetActiveSaveDataOnly(bool active) { WriteNow(guid_, active); }

void SaveObjectActivator::Reset() {
  if (TargetActive() != defaultActive) SetActiveDirect(defaultActive);
}

void SaveObjectActivator::LoadState() {
  // A successful load switches the target through the property's setter, so only a failed one
  // needs the default applied here.
  if (!GameSave::Load(guid_.GUID(), *this, guid_.base64cache)) SetTargetActive(defaultActive);
}

void SaveObjectActivator::Awake() {
  LoadState();
  GlobalReference::GlobalReferences::Set(guid_.GUID(), this);
  // Must follow LoadState, so that a restored state counts as unchanged. With default off and a
  // record of 1 this becomes true; switching off then differs from it, and the next save deletes
  // the record.
  loadedValue = TargetActive();
  if (savesOnGameSave) GameSave::AddSaveObject(this);
  if (isInPersistentScene) GameSave::AddReload(this);
}

void SaveObjectActivator::OnDestroy() {
  if (savesOnGameSave) GameSave::RemoveSaveObject(this);
  // A reload target that goes away must not be called later.
  if (isInPersistentScene) GameSave::RemoveReload(this);
}

bool SaveObjectActivator::OnSaveAll(bool) {
  bool state = TargetActive();
  if (state == loadedValue) return true;
  if (state == defaultActive) {
    GameSave::DeleteSaveObject(&GetType(), guid_.GUID(), guid_.base64cache);
  } else {
    guid_.base64cache = GameSave::Save(guid_.GUID(), *this, guid_.base64cache);
  }
  return true;
}

void SaveObjectActivator::Reload() {
  LoadState();
  // The state after a slot change is what later saves compare with, so that switching back
  // to the state at creation still reaches the new slot.
  loadedValue = TargetActive();
}

}  // namespace game
