// Hints and highlights as content authors them.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/text_mesh.h"
#include "game/vr_input/hints/generic_highlight.h"
#include "game/vr_input/hints/glyphane_highlight.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/hints/mesh_highlight.h"
#include "game/vr_input/hints/skinned_mesh_highlight.h"

namespace game {
namespace {

class AuthoredHintsTest : public engine::SceneTestFixture {};

TEST_F(AuthoredHintsTest, HintsAndHighlightsTakeTheirFieldsFromTheScene) {
  // References go by object id: with a component name they resolve to that component, without one
  // to the object or its transform, as the field needs. The hint's numbers all differ, so a value
  // bound to the wrong field would fail its check.
  AddScene("pump", R"(
objects:
  - id: 1
    name: Hint
    components:
      - type: InteractiveHint
        fields: {hint: {ref: 2, component: Renderer}, pooledTextRoot: {ref: 3}, locString: PUMP_HINT,
                 visibleRange: 7, visibleViewAngle: 60, visibleFacingAngle: 20, interactiveAngle: 5,
                 fadeInTime: 0, fadeOutTime: 1, showTextWhenInRange: true, textInRangeAlpha: 0.5,
                 showInInk: true, interactionType: 2}
  - id: 2
    name: Icon
    parent: 1
    components:
      - type: Renderer
  - {id: 3, name: TextRoot, parent: 1}
  - id: 4
    name: Handle
    components:
      - type: Renderer
      - type: GenericHighlight
        fields: {toggleOn: [{ref: 5}], toggleOff: [{ref: 6}]}
      - type: MeshHighlight
        fields: {renderers: [{ref: 4, component: Renderer}], highlightColor: [0, 1, 1, 1]}
      - type: SkinnedMeshHighlight
        fields: {rend: {ref: 4, component: Renderer}}
  - {id: 5, name: Glow, parent: 4}
  - {id: 6, name: Plain, parent: 4, active: false}
  - id: 7
    name: Answer
    components:
      - type: TextMesh
        fields: {color: [0, 0, 1, 1]}
      - type: GlyphaneHighlight
        fields: {textMesh: {ref: 7, component: TextMesh}, highlightColor: [1, 0, 0, 1]}
)");
  engine::Scene* scene = Load("pump");
  // A failed load ends the test here, since every lookup below needs the scene.
  ASSERT_NE(scene, nullptr);

  auto* hint = Find(scene, "Hint")->GetComponent<InteractiveHint>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->enabled()) << "it has its icon";
  EXPECT_EQ(hint->hint.Get(), Find(scene, "Icon")->GetComponent<engine::Renderer>());
  EXPECT_EQ(hint->pooledTextRoot.Get(), Find(scene, "TextRoot")->transform());
  EXPECT_EQ(hint->locString, "PUMP_HINT");
  EXPECT_FLOAT_EQ(hint->visibleRange, 7.0f);
  EXPECT_FLOAT_EQ(hint->visibleViewAngle, 60.0f);
  EXPECT_FLOAT_EQ(hint->visibleFacingAngle, 20.0f);
  EXPECT_FLOAT_EQ(hint->interactiveAngle, 5.0f);
  EXPECT_FLOAT_EQ(hint->fadeInTime, 0.0f);
  EXPECT_FLOAT_EQ(hint->fadeOutTime, 1.0f);
  EXPECT_TRUE(hint->showTextWhenInRange);
  EXPECT_FLOAT_EQ(hint->textInRangeAlpha, 0.5f);
  EXPECT_TRUE(hint->showInInk);
  // The scene stores the interaction type as a number, and 2 has to load as Whip.
  EXPECT_EQ(hint->interactionType, InteractiveHint::InteractiveHintType::Whip);
  // Nothing in the test writes to the renderer, so the hint itself must have put its visibleRange
  // of 7 into the icon's property block by the time Load returns.
  EXPECT_FLOAT_EQ(hint->hint->propertyBlockValues().GetFloat(engine::Shader::PropertyToID("_FarFadeStart")), 7.0f);

  engine::GameObject* handle = Find(scene, "Handle");
  // Glow is authored active and Plain inactive, which is the highlighted look, so both checks fail
  // unless GenericHighlight's Awake has run SetHighlight(false) and swapped them.
  EXPECT_FALSE(Find(scene, "Glow")->activeSelf()) << "not highlighted at creation";
  EXPECT_TRUE(Find(scene, "Plain")->activeSelf());
  auto* outline = handle->GetComponent<MeshHighlight>();
  ASSERT_EQ(outline->renderers.size(), 1u);
  EXPECT_EQ(outline->highlightColor, engine::Color(0, 1, 1, 1));
  auto* skinned = handle->GetComponent<SkinnedMeshHighlight>();
  ASSERT_NE(skinned, nullptr);
  // Only rend is authored on this component, so the single entry in renderers has to come from it;
  // the load must also log the error checked next.
  EXPECT_EQ(skinned->renderers.size(), 1u) << "the older single renderer, taken in";
  EXPECT_TRUE(LoggedError("Mesh Highlight needs to be updated!"));

  auto* glyphs = Find(scene, "Answer")->GetComponent<GlyphaneHighlight>();
  // The scene gives no normalColor, so this blue has to come from the text mesh's authored color,
  // before highlighting turns the text red.
  EXPECT_EQ(glyphs->normalColor, engine::Color(0, 0, 1, 1));
  glyphs->SetHighlight(true);
  EXPECT_EQ(glyphs->textMesh->color(), engine::Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace game
