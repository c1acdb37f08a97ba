// An animator as content authors it.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/scene/scene_test_support.h"

namespace engine {
namespace {

class AuthoredAnimatorTest : public scene_test::SceneTest {};

TEST_F(AuthoredAnimatorTest, ParametersAndEnabledFlagComeFromTheScene) {
  // The typed reads below show how the numeric types load: 1 as a float, 3 as an integer, 4 as a
  // bool and 9 as a trigger. Each default is given in the field that matches its type.
  AddScene("wolf", R"(
objects:
  - id: 1
    name: Wolf
    components:
      - type: Animator
        enabled: false
        fields:
          speed: 1.5
          fireEvents: false
          parameters:
            - {name: run, type: 1, defaultFloat: 0.25}
            - {name: state, type: 3, defaultInt: 2}
            - {name: alert, type: 4, defaultBool: true}
            - {name: bite, type: 9}
)");
  Scene* scene = Load("wolf");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  auto* a = Find(scene, "Wolf")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->enabled());
  EXPECT_FLOAT_EQ(a->speed(), 1.5f);
  EXPECT_FALSE(a->fireEvents());
  EXPECT_EQ(a->parameterCount(), 4);
  EXPECT_FLOAT_EQ(a->GetFloat("run"), 0.25f);
  EXPECT_EQ(a->GetInteger("state"), 2);
  EXPECT_TRUE(a->GetBool("alert"));
  EXPECT_FALSE(a->IsTriggerSet("bite"));
  // An unset trigger reads false, which alone says little about how "bite" was loaded. The
  // deliberate write of the wrong kind makes the warning name the kind that was read.
  a->SetInteger("bite", 1);
  EXPECT_TRUE(log.Contains(LogType::Warning, "'bite' is a Trigger, not a Int"));
}

}  // namespace
}  // namespace engine
