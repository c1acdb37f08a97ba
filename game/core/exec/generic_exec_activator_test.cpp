/*
 * Checks the three components that switch or trigger other things from authored lists. Each test
 * builds its targets in code, fills the lists with usable and unusable entries, runs the component
 * once or twice and reads the state of the targets. The lists deliberately overlap or differ in
 * length, since order and position decide the result.
 */
#include "game/core/exec/generic_exec_activator.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "game/core/exec/exec_test_support.h"
#include "game/core/exec/generic_exec_anim_triggers.h"
#include "game/core/exec/generic_exec_enabler.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using exec_test::ExecRecorder;

class SwitchingTest : public aerie::testing::WorldTest {
 protected:
  // Takes the interface because the enabler and the animator component keep their own Execute
  // private.
  static void Run(IExec* exec) { exec->Execute(); }
};

TEST_F(SwitchingTest, ActivatorDeactivatesFirstThenActivates) {
  auto* activator = MakeComponent<GenericExecActivator>("activator");
  auto* both = MakeObject("both");
  auto* on = MakeObject("on");
  on->SetActive(false);
  auto* off = MakeObject("off");
  engine::Ref<engine::GameObject> gone = MakeObject("gone");
  activator->activate = {nullptr, both, on, gone};
  activator->deactivate = {both, off, nullptr, gone};
  // Destroyed only after both lists were filled, so they hold a reference to a dead object beside
  // the plain null ones.
  engine::Object::DestroyImmediate(gone.Get());
  Run(activator);
  EXPECT_TRUE(both->activeSelf()) << "an object in both lists ends up active";
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(SwitchingTest, EnablerSwitchesBehavioursCollidersAndRenderersOnly) {
  auto* enabler = MakeComponent<GenericExecEnabler>("enabler");
  auto* go = MakeObject("switched");
  auto* behaviour = go->AddComponent<ExecRecorder>();
  auto* collider = go->AddComponent<engine::BoxCollider>();
  auto* renderer = go->AddComponent<engine::Renderer>();
  // The transform is a component that is neither a behaviour nor a renderer, so it takes the path
  // that switches nothing.
  enabler->disable = {behaviour, collider, renderer, go->transform(), nullptr};
  Run(enabler);
  EXPECT_FALSE(behaviour->enabled());
  EXPECT_FALSE(collider->enabled());
  EXPECT_FALSE(renderer->enabled());
  EXPECT_TRUE(go->transform()->IsEnabledSelf()) << "a component without a switch is left alone";

  enabler->enable = {behaviour, collider, renderer};  // in both lists: on wins
  Run(enabler);
  EXPECT_TRUE(behaviour->enabled());
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(renderer->enabled());
}

TEST_F(SwitchingTest, AnimTriggersSetTheTriggerAtTheSamePosition) {
  auto* triggers = MakeComponent<GenericExecAnimTriggers>("anim triggers");
  auto* first = MakeComponent<engine::Animator>("first");
  auto* second = MakeComponent<engine::Animator>("second");
  auto* unnamed = MakeComponent<engine::Animator>("unnamed");
  // Position 1 has a name but no animator, and position 3 an animator but no name. "Close" must
  // still reach the animator at position 2, so skipped entries may not shift the pairing.
  triggers->anims = {first, nullptr, second, unnamed};
  triggers->triggers = {"Open", "Ignored", "Close"};  // one name short of the animators
  Run(triggers);
  EXPECT_TRUE(first->IsTriggerSet("Open"));
  EXPECT_FALSE(first->IsTriggerSet("Close"));
  EXPECT_TRUE(second->IsTriggerSet("Close"));
  EXPECT_EQ(unnamed->writeCount(), 0u) << "an animator without a name at its position is skipped";
}

}  // namespace
}  // namespace game
