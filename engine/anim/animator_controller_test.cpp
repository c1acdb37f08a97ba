// Animator controllers as content authors them: what is checked on load, and what is left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

class AnimatorControllerTest : public SceneTestFixture {
 protected:
  // The layer text is pasted under "layers:", so it must begin with a list item indented by four
  // spaces. Only "go" is declared, which is what makes "jump" an undeclared parameter. Returns
  // null if the asset is not an AnimatorController.
  AnimatorController* LoadController(const std::string& name, const std::string& layer) {
    AddAsset(name, "type: AnimatorController\nfields:\n  parameters: [{name: go, type: 9}]\n  layers:\n" + layer);
    return dynamic_cast<AnimatorController*>(ContentLibrary::GetAsset(name));
  }
};

// Each row holds a single fault, the error it must log and a check of what is left of the layer
// afterwards.
TEST_F(AnimatorControllerTest, BadStatesClipsAndTransitionsAreLoggedWithTheFileAndLeftOut) {
  struct Case {
    const char* name;
    const char* layer;
    const char* error;
    // Returns void because ASSERT macros need that. A failed ASSERT inside it leaves only the
    // lambda, so the remaining rows still run.
    std::function<void(const AnimatorControllerLayer&)> check;
  };
  const Case cases[] = {
      {"negative_length", "    - states:\n        - {name: run, clip: {name: run_cycle, length: -1, loop: true}}\n",
       "assets/negative_length.yaml: layer \"Base Layer\", state \"run\": clip \"run_cycle\" has a negative length "
       "(-1); the clip is skipped",
       [](const AnimatorControllerLayer& l) {
         // The state itself survives. The clip was authored with a name and loop set to true, so
         // finding neither shows that all of it was reset, not just the length.
         ASSERT_EQ(l.states.size(), 1u);
         EXPECT_TRUE(l.states[0].clip.name.empty());
         EXPECT_FALSE(l.states[0].clip.loop);
       }},
      {"negative_event",
       "    - states:\n        - name: run\n          clip:\n            name: run_cycle\n            length: 1\n"
       "            events: [{time: -0.5, function: Step, argument: 0}, {time: 0.5, function: Step, argument: 1}]\n",
       "assets/negative_event.yaml: layer \"Base Layer\", state \"run\": clip \"run_cycle\": event \"Step\" at a "
       "negative time (-0.5); the event is skipped",
       [](const AnimatorControllerLayer& l) {
         // The valid event beside the bad one must survive, and its time tells which of the two
         // was kept.
         ASSERT_EQ(l.states[0].clip.events.size(), 1u);
         EXPECT_FLOAT_EQ(l.states[0].clip.events[0].time, 0.5f);
       }},
      {"unnamed_event", "    - states:\n        - {name: run, clip: {name: c, length: 1, events: [{time: 0.5}]}}\n",
       "state \"run\": clip \"c\": an event at 0.5 names no function; the event is skipped",
       [](const AnimatorControllerLayer& l) { EXPECT_TRUE(l.states[0].clip.events.empty()); }},
      {"unknown_destination",
       "    - states:\n        - name: idle\n          transitions: [{destination: nowhere, conditions: [{parameter: "
       "go}]}]\n",
       "assets/unknown_destination.yaml: layer \"Base Layer\", state \"idle\", transition to \"nowhere\": the layer "
       "has no such state; left out",
       [](const AnimatorControllerLayer& l) { EXPECT_TRUE(l.states[0].transitions.empty()); }},
      {"never_fires", "    - states:\n        - name: idle\n          transitions: [{destination: idle}]\n",
       "transition to \"idle\": neither conditions nor an exit time, it could never fire; left out",
       [](const AnimatorControllerLayer& l) { EXPECT_TRUE(l.states[0].transitions.empty()); }},
      {"undeclared_parameter",
       "    - states:\n        - {name: idle}\n      anyStateTransitions: [{destination: idle, conditions: "
       "[{parameter: jump}]}]\n",
       "layer \"Base Layer\", any state, transition to \"idle\": condition on parameter \"jump\", which the "
       "controller does not declare; left out",
       [](const AnimatorControllerLayer& l) { EXPECT_TRUE(l.anyStateTransitions.empty()); }},
      {"bad_mode",
       "    - states:\n        - name: idle\n          transitions: [{destination: idle, conditions: [{mode: 5, "
       "parameter: go}]}]\n",
       "condition mode 5 is none of 1, 2, 3, 4, 6, 7; left out",
       [](const AnimatorControllerLayer& l) { EXPECT_TRUE(l.states[0].transitions.empty()); }},
      {"negative_duration",
       "    - states:\n        - name: idle\n          transitions: [{destination: idle, hasExitTime: true, "
       "duration: -2}]\n",
       "state \"idle\", transition to \"idle\": duration -2 is not 0 or more; taken as 0",
       [](const AnimatorControllerLayer& l) {
         // The exit time keeps this transition from being dropped for want of conditions, so only
         // the duration is at fault. The size is asserted first, as indexing an empty list is
         // undefined.
         ASSERT_EQ(l.states[0].transitions.size(), 1u);
         EXPECT_FLOAT_EQ(l.states[0].transitions[0].duration, 0.0f);
       }},
      {"twice", "    - states:\n        - {name: idle, tag: first}\n        - {name: idle, tag: second}\n",
       "state \"idle\": a second state of that name; left out",
       [](const AnimatorControllerLayer& l) {
         // Both states share a name, so the tag is what tells them apart.
         ASSERT_EQ(l.states.size(), 1u);
         EXPECT_EQ(l.states[0].tag, "first");
       }},
      {"unknown_default", "    - defaultState: zz\n      states:\n        - {name: a}\n        - {name: b}\n",
       "layer \"Base Layer\": default state \"zz\" is not a state of the layer; the first state is the default",
       [](const AnimatorControllerLayer& l) { EXPECT_EQ(l.defaultStateIndex, 0); }},
      {"negative_speed", "    - states:\n        - {name: idle, speed: -3}\n",
       "state \"idle\": speed -3 is not 0 or more; taken as 1",
       [](const AnimatorControllerLayer& l) { EXPECT_FLOAT_EQ(l.states[0].speed, 1.0f); }},
  };
  for (const Case& c : cases) {
    // Without this, errors from earlier rows would count towards this one.
    log.Clear();
    AnimatorController* controller = LoadController(c.name, c.layer);
    // Ends the whole test, since the lines below dereference the controller.
    ASSERT_NE(controller, nullptr) << c.name;
    // On failure the first logged entry is printed beside the row's name; the empty test protects
    // the index.
    EXPECT_TRUE(LoggedError(c.error)) << c.name << "\n" << (log.Entries().empty() ? "" : log.Entries()[0].message);
    // Exactly one error means that a fault sets off no further messages: an unknown destination,
    // for instance, is not also reported for its conditions.
    EXPECT_EQ(log.Count(LogType::Error), 1u) << c.name;
    ASSERT_EQ(controller->layers().size(), 1u) << c.name;
    c.check(controller->layers()[0]);
  }
}

TEST_F(AnimatorControllerTest, AStateWhoseClipWasSkippedStillPlaysForOneSecond) {
  AnimatorController* controller =
      LoadController("skipped", "    - states:\n        - {name: run, clip: {name: run, length: -4, loop: true}}\n");
  auto* a = MakeComponent<Animator>("runner");
  a->SetRuntimeAnimatorController(controller);
  a->Advance(0.5f);
  const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("run"));
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
}

TEST_F(AnimatorControllerTest, AControllerEditedInCodeIsCheckedAgainAndItsAnimatorsStartOver) {
  // Made without a content file, so messages fall back on the name set below. The test destroys it
  // at the end.
  auto* controller = new AnimatorController();
  controller->SetName("made");
  AnimatorControllerLayer layer;
  AnimatorState idle;
  idle.name = "idle";
  layer.states.push_back(idle);
  controller->layers().push_back(layer);
  auto* a = MakeComponent<Animator>("runner");
  a->SetRuntimeAnimatorController(controller);  // checked on first use
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // Moves idle away from its start, so that the time of 0 expected later can only come from a
  // restart.
  a->Advance(0.25f);

  AnimatorState run;
  run.name = "run";
  run.clip.length = -1.0f;
  // Inserted in front, so run takes index 0 and idle moves to 1. The layer names no default state,
  // which makes the first one the default. The negative length gives Check something to log.
  controller->layers()[0].states.insert(controller->layers()[0].states.begin(), run);
  // Needed after the edit: it resolves the new state and raises the version by which animators
  // know to rebuild.
  controller->Check();
  EXPECT_TRUE(
      LoggedError("animator controller \"made\": layer \"Base Layer\", state \"run\": clip \"\" has a negative "
                  "length (-1); the clip is skipped"))
      << "a controller made in code is named in place of a file";
  // The controller is not assigned again and no time is advanced in between, so the query alone
  // has to notice the new version.
  const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("run")) << "the new default state";
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
  // The animator still has this controller assigned, so the two queries below must cope with one
  // that is gone: they report a zero hash and no layers.
  Object::DestroyImmediate(controller);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0) << "a destroyed controller plays nothing";
  EXPECT_EQ(a->layerCount(), 0);
}

}  // namespace
}  // namespace engine
