// A world text as content authors it.
#include <gtest/gtest.h>

#include "engine/scene/scene_test_support.h"
#include "engine/ui/text_mesh.h"

namespace engine {
namespace {

class AuthoredTextTest : public scene_test::SceneTest {};

TEST_F(AuthoredTextTest, TextVisibilityAndFontFromTheScene) {
  // The font is added before the scene loads because the text refers to it by name.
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
  // With visible authored false, isShown is false whatever the object's active state.
  EXPECT_FALSE(t->isShown());
  ASSERT_NE(t->font(), nullptr);
  EXPECT_EQ(t->font()->name(), "Barlow");
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(AuthoredTextTest, ColourWithAlphaAndSharedMaterialFromTheScene) {
  AddAsset("Barlow", "type: Font\n");
  AddAsset("BarlowGlow", "type: Material\nfields: {colors: {_GlowColor: [0, 1, 0, 1]}}\n");
  AddScene("label", R"(
objects:
  - id: 1
    name: Answer
    components:
      - type: TextMesh
        fields: {text: "Yes", font: {asset: Barlow}, fontSharedMaterial: {asset: BarlowGlow}, color: [1, 0.5, 0, 0.25]}
  - id: 2
    name: Plain
    components:
      - type: TextMesh
        fields: {text: "No"}
)");
  Scene* scene = Load("label");
  ASSERT_NE(scene, nullptr);
  // On failure this prints the first log entry, whatever its level; the empty check keeps front()
  // off an empty list.
  EXPECT_EQ(log.Count(LogType::Error), 0u) << (log.Entries().empty() ? "" : log.Entries().front().message);
  auto* t = Find(scene, "Answer")->GetComponent<TextMesh>();
  // The authored numbers are red, green, blue and alpha in that order, so 0.25 is the opacity.
  EXPECT_EQ(t->color(), Color(1, 0.5f, 0, 0.25f));
  EXPECT_FLOAT_EQ(t->alpha(), 0.25f);
  // Stops the test on null, since the next lines read through the pointer.
  ASSERT_NE(t->fontSharedMaterial(), nullptr);
  EXPECT_EQ(t->fontSharedMaterial()->name(), "BarlowGlow");
  EXPECT_EQ(t->fontSharedMaterial()->GetColor("_GlowColor"), Color(0, 1, 0, 1));

  // A fade sets the opacity alone.
  t->SetAlpha(0.75f);
  // Alpha goes from 0.25 to 0.75 while 1, 0.5 and 0 stay as authored.
  EXPECT_EQ(t->color(), Color(1, 0.5f, 0, 0.75f));

  auto* plain = Find(scene, "Plain")->GetComponent<TextMesh>();
  EXPECT_EQ(plain->color(), Color(1, 1, 1, 1)) << "unauthored text is opaque white";
  // A text that names no material reports null and does not take one from a font.
  EXPECT_EQ(plain->fontSharedMaterial(), nullptr);
}

}  // namespace
}  // namespace engine
