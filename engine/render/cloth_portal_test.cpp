// Cloth and occlusion portals as content authors them: switched off in the scene file, they
// start off; left unset, they simulate and stay open.
#include <gtest/gtest.h>

#include "engine/render/cloth.h"
#include "engine/render/occlusion_portal.h"
#include "engine/scene/scene_test_support.h"

namespace engine {
namespace {

class ClothPortalTest : public scene_test::SceneTest {};

TEST_F(ClothPortalTest, AuthoredFlagsOverrideTheDefaults) {
  AddScene("hut", R"(
objects:
  - id: 1
    name: Curtain
    components:
      - type: Cloth
        fields: {enabled: false}
      - type: OcclusionPortal
        fields: {open: false}
  - id: 2
    name: Flag
    components:
      - type: Cloth
      - type: OcclusionPortal
)");
  Scene* scene = Load("hut");
  GameObject* curtain = Find(scene, "Curtain");
  EXPECT_FALSE(curtain->GetComponent<Cloth>()->enabled());
  EXPECT_FALSE(curtain->GetComponent<OcclusionPortal>()->open());
  GameObject* flag = Find(scene, "Flag");
  EXPECT_TRUE(flag->GetComponent<Cloth>()->enabled());
  EXPECT_TRUE(flag->GetComponent<OcclusionPortal>()->open());
}

}  // namespace
}  // namespace engine
