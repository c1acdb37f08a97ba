#pragma once
// A small player rig for the tests of the components around it: a manager with a flat-screen
// and a headset configuration (a root that is also the feet, a head and a camera each), woken on
// the headset rig.

#include <string>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game::testing {

class RigTest : public aerie::testing::WorldTest {
 protected:
  VRModeManager* MakeManager() {
    engine::GameObject* go = MakeInactiveObject("VRModeManager");
    manager = go->AddComponent<VRModeManager>();
    Fill(manager->noVRConfig, "noVR");
    Fill(manager->oculusConfig, "oculus");
    go->SetActive(true);
    return manager;
  }

  VRModeManager* manager = nullptr;

 private:
  void Fill(VRModeManager::VRConfig& config, const std::string& name) {
    engine::GameObject* root = MakeObject(name);
    engine::GameObject* head = MakeObject(name + "Head", root);
    head->transform()->SetLocalPosition(engine::Vector3(0.0f, 1.6f, 0.0f));
    config.root = root->transform();
    config.teleportRoot = root->transform();
    config.head = head->transform();
    config.camera = head->AddComponent<engine::Camera>();
  }
};

}  // namespace game::testing
