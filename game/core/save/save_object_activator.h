#pragma once
// Keeps one fact about a scene: whether a target object is active. Quests, loot, landmarks
// and scene wiring switch targets by the activator's GUID, also while the activator's scene is
// not loaded: the value then waits in the save's memory (and in the slot file after the next
// save) and the activator applies it when its scene loads.
//
// Its record holds one int field, "TargetActive". A save writes it only when the target's
// state differs from the one it had after the last load, and deletes the record when the state
// is back to the default.

#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/save/save_interfaces.h"

namespace game {

class SaveObjectActivator : public engine::Behaviour,
                            public GlobalReference::IGlobalReference,
                            public GameSave::IGameSaveMainObjectManual,
                            public GameSave::IGameSaveReload {
  AERIE_COMPONENT(SaveObjectActivator, engine::Behaviour)
  static void Describe(engine::TypeBuilder<SaveObjectActivator>& t);

 public:
  static constexpr const char* kTargetActiveField = "TargetActive";

  // Switches the activator registered under the GUID; with none registered (never loaded, or
  // gone with its scene), or when it saves every switch at once, the value is written now.
  static void SetActive(UnityGuidWrapper& myGuid, bool active);
  void SetActiveDirect(bool active);
  // Writes the value now and leaves the scene object as it is.
  void SetActiveSaveDataOnly(bool active);
  // What the editor runs when the component is reset: a target whose state differs from the
  // default is switched to it through SetActiveDirect.
  void Reset();

  engine::Object* Object() override { return this; }
  Guid guid() const override { return guid_.GUID(); }
  bool OnSaveAll(bool isAsync) override;
  void Reload() override;

  engine::GameObject* Target() const { return target.Get(); }
  bool TargetActive() const;
  void SetTargetActive(bool active);
  UnityGuidWrapper& MyGuid() { return guid_; }
  const Guid& guidBytes() const { return guid_.GUID(); }
  const std::string& guidBase64() const { return guid_.base64cache; }
  void setGuidBase64(const std::string& text) { guid_.base64cache = text; }

  UnityGuidWrapper guid_;
  engine::Ref<engine::GameObject> target;
  bool defaultActive = false;
  bool savesOnGameSave = false;
  bool alwaysSaveImmediately = false;
  bool isInPersistentScene = false;
  bool loadedValue = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void WriteNow(UnityGuidWrapper& myGuid, bool active);
  // Reads the record; the default when there is none.
  void LoadState();
};

}  // namespace game
