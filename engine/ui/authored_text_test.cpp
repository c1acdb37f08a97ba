// A world text as content authors it.
#include <gtest/gtest.h>

#include "engine/scene/scene_test_support.h"
#include "engine/ui/text_mesh.h"

namespace engine {
namespace {

class AuthoredTextTest : public scene_test::SceneTest {};

TEST_F(AuthoredTextTest, TextVisibilityAndFontFromTheScene) {
  AddAsset("Barlow", "type: Font\n");
  AddScene("label", R"(
objects:
  - id: 1
    name: Version
    components:
      - type: TextMesh
        fields: {text: "v0.9", visible: false, font: {asset: Barlow}}
)");
  Scene* scene = Load("label");
  ASSERT_NE(scene, nullptr);
  auto* t = Find(scene, "Version")->GetComponent<TextMesh>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "v0.9");
  EXPECT_FALSE(t->isShown());
  ASSERT_NE(t->font(), nullptr);
  EXPECT_EQ(t->font()->name(), "Barlow");
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace engine
