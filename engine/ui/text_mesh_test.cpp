/*
 * Checks showing and hiding, the fields reachable through the type registry, and the layout
 * bounds. Some tests write members through raw field addresses, so each cast there must match the
 * member's declared type. The bounds test runs one table of texts, each with the default spacing
 * or with a shared font of its own spacing.
 */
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
  // Deactivating the object hides the text but leaves its own flag set, so the two are checked
  // apart.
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
  // The font member is a Ref, so it is set through its type's setObject and not by a cast.
  ASSERT_TRUE(type->FindField("font")->type->setObject(type->FindField("font")->Address(t), new Font()));
  EXPECT_EQ(t->text(), "authored");
  EXPECT_FALSE(t->visible());
  EXPECT_NE(t->font(), nullptr);
}

// The layout counts characters, not bytes, and lines by their breaks (a trailing break opens
// an empty line that still takes its height).
TEST_F(TextMeshTest, BoundsFollowTheLongestLineAndTheLineCount) {
  struct Case {
    const char* text;
    bool withFont;
    Vector3 size;
  };
  // "Gate\nMill road" with the font: the longest line has 9 characters, 9 * 0.25 = 2.25, and 2
  // lines * 1.5 = 3. The last case is 5 bytes but 3 characters, so 3 * 0.5 = 1.5.
  const Case cases[] = {
      {"", false, {0, 0, 0}},
      {"Gate", false, {2.0f, 1.0f, 0}},
      {"Gate", true, {1.0f, 1.5f, 0}},
      {"Gate\nMill road", true, {2.25f, 3.0f, 0}},
      {"Mill\n", true, {1.0f, 3.0f, 0}},
      {"\xC3\xA9t\xC3\xA9", false, {1.5f, 1.0f, 0}},
  };
  auto* font = new Font();
  font->SetAdvance(0.25f);
  font->SetLineHeight(1.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* t = MakeComponent<TextMesh>("sign");
    t->SetText(c.text);
    if (c.withFont) t->SetFont(font);
    const Bounds b = t->bounds();
    EXPECT_EQ(b.center, Vector3(0, 0, 0));
    EXPECT_NEAR(b.size().x, c.size.x, 1e-5f);
    EXPECT_NEAR(b.size().y, c.size.y, 1e-5f);
    EXPECT_EQ(b.size().z, 0.0f);
  }
}

TEST_F(TextMeshTest, FontSpacingIsAuthored) {
  const TypeInfo* type = TypeRegistry::Find("Font");
  ASSERT_NE(type, nullptr);
  auto* font = new Font();
  *static_cast<float*>(type->FindField("advance")->Address(font)) = 0.6f;
  *static_cast<float*>(type->FindField("lineHeight")->Address(font)) = 1.4f;
  // Exact comparison holds because the same float is stored and read back without arithmetic.
  EXPECT_EQ(font->advance(), 0.6f);
  EXPECT_EQ(font->lineHeight(), 1.4f);
}

}  // namespace
}  // namespace engine
