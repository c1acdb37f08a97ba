#include "engine/ui/text_mesh.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class TextMeshTest : public aerie::testing::WorldTest {};

TEST_F(TextMeshTest, KeepsTextWhileHiddenAndShowsOnlyWhenActive) {
  auto* t = MakeComponent<TextMesh>("label");
  EXPECT_TRUE(t->isShown());
  t->SetText("v0.9 beta");
  t->SetVisible(false);
  EXPECT_FALSE(t->isShown());
  EXPECT_EQ(t->text(), "v0.9 beta");
  t->SetVisible(true);
  t->gameObject()->SetActive(false);
  EXPECT_TRUE(t->visible());
  EXPECT_FALSE(t->isShown());
}

TEST_F(TextMeshTest, AuthoredFieldsAreRegistered) {
  const TypeInfo* type = TypeRegistry::Find("TextMesh");
  ASSERT_NE(type, nullptr);
  auto* t = static_cast<TextMesh*>(MakeObject()->AddComponent(*type));
  *static_cast<std::string*>(type->FindField("text")->Address(t)) = "authored";
  *static_cast<bool*>(type->FindField("visible")->Address(t)) = false;
  ASSERT_TRUE(type->FindField("font")->type->setObject(type->FindField("font")->Address(t), new Font()));
  EXPECT_EQ(t->text(), "authored");
  EXPECT_FALSE(t->visible());
  EXPECT_NE(t->font(), nullptr);
}

}  // namespace
}  // namespace engine
