#pragma once
// The controller of the first scene, "PreStartup". It brings up the platform services, the
// streaming-assets reader and the save system, waits until the save backend and the
// localisation resources are ready, and then loads the persistent scene "startup". At the
// player's first spawn it hands its remaining objects over to "startup", destroys its temporary
// ones and unloads its own scene.

#include <string>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace game {

class PreStartup : public engine::Behaviour {
  AERIE_COMPONENT(PreStartup, engine::Behaviour)

 public:
  // The application identity handed to the headset platform's services.
  struct PlatformServicesSettings {
    AERIE_STRUCT(PlatformServicesSettings)
    static void Describe(engine::TypeBuilder<PlatformServicesSettings>& t) {
      t.Field("appId", &PlatformServicesSettings::appId);
    }
    std::string appId;
  };

  static void Describe(engine::TypeBuilder<PreStartup>& t);

  // Set from creation until the first spawn.
  static PreStartup* instance();

  // Called at the end of every spawn while the instance is set: the first spawn only.
  void OnSpawn();
  engine::Vector3 GetLoadingScreenPosition() const;
  void SetLoadingScreenPosition(engine::Vector3 position);
  void OffsetLoadingScreen(engine::Vector3 offset);
  engine::Transform* GetAndroidCameraTransform() const { return androidCameraTransform.Get(); }
  // Moves every root object of this scene that carries a camera into the scene "Startup".
  // Nothing calls it; scene wiring may.
  void TryMoveRefProbeCam();

  static inline engine::CallbackList<> OnFinishPreStartup;

  static constexpr const char* kSceneName = "PreStartup";
  static constexpr const char* kLightingScene = "LightingScene";
  static constexpr const char* kStartupScene = "startup";

  engine::Ref<engine::GameObject> lightObject;
  std::vector<engine::Ref<engine::GameObject>> turnOffAndMove;
  std::vector<engine::Ref<engine::GameObject>> objectsToDestroy;
  bool allowContinue = false;
  engine::Ref<engine::Transform> loadingScreen;
  engine::Ref<engine::Transform> androidCameraTransform;
  PlatformServicesSettings platformSettings;
  int32_t checkCount = -2;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
