#pragma once
// The scene module's own test fixture: the scene fixture with the probes' event record.

#include <string_view>

#include "engine/scene/scene_test_fixture.h"
#include "engine/scene/scene_test_types.h"

namespace engine::scene_test {

class SceneTest : public SceneTestFixture {
 protected:
  void SetUp() override { Events().clear(); }

  Probe* ProbeOf(Scene* scene, std::string_view name) {
    GameObject* go = Find(scene, name);
    return go ? go->GetComponent<Probe>() : nullptr;
  }
};

}  // namespace engine::scene_test
