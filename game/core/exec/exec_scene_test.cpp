// The wiring components as scenes author them: created by type name with their fields.

#include <gtest/gtest.h>

#include "engine/scene/scene_test_fixture.h"
#include "game/core/exec/exec_test_support.h"
#include "game/core/exec/generic_event_dispatcher.h"
#include "game/core/exec/generic_exec_activator.h"
#include "game/core/exec/generic_exec_anim_triggers.h"
#include "game/core/exec/generic_exec_dispatcher.h"
#include "game/core/exec/generic_exec_enabler.h"
#include "game/core/exec/generic_exec_remote_activator.h"
#include "game/core/exec/generic_exec_trigger.h"
#include "game/core/exec/generic_remote_exec.h"

namespace game {
namespace {

using exec_test::ExecRecorder;
using Log = std::vector<std::string>;

// The recorders write through one static pointer, so each test aims it at its own list and clears
// it afterwards. Without the reset a later recorder would write into a list that no longer exists.
class ExecSceneTest : public engine::SceneTestFixture {
 protected:
  void SetUp() override { ExecRecorder::log = &calls; }
  void TearDown() override { ExecRecorder::log = nullptr; }
  Log calls;
};

// Loads one scene that holds the wiring components, lets its dispatcher fire during the load, then
// runs or inspects the others by hand.
TEST_F(ExecSceneTest, SceneAuthoredWiringLoadsAndRuns) {
  // Some references point forward, such as the activator on object 3 naming object 4. The
  // dispatcher's list mixes two entries that offer IExec with a plain object and an empty entry,
  // which the walk has to skip.
  AddScene("wired", R"(objects:
  - id: 2
    name: Door
    components: [{type: ExecRecorder}]
  - id: 3
    name: Switches
    components:
      - type: GenericExecActivator
        fields: {activate: [{ref: 4}], deactivate: [{ref: 2}]}
      - type: GenericExecEnabler
        fields: {disable: [{ref: 2, component: ExecRecorder}]}
      - type: GenericExecAnimTriggers
        fields: {anims: [{ref: 4}], triggers: [Open]}
      - type: GenericEventDispatcher
        fields: {ExecuteOnEnable: false, events: {entries: [{target: {ref: 2}, method: Note}]}}
      - type: GenericRemoteExec
        fields: {remoteExecs: [{guid: {guid: "0b5e1d2c-3f4a-4b6c-8d9e-a1b2c3d4e5f6"}}]}
      - type: GenericExecRemoteActivator
        fields: {activate: [], deactivate: []}
  - id: 4
    name: Lid
    active: false
    components: [{type: Animator}]
  - id: 5
    name: Volume
    components:
      - type: GenericExecTriggerInt
        fields: {enterExecs: [{ref: 2, component: ExecRecorder}], enterInts: [4], exitExecs: [], exitInts: [], enableFlags: 1}
      - type: GenericExecTrigger
        fields: {enterExecs: [{ref: 2, component: ExecRecorder}], exitExecs: [{ref: 2, component: ExecRecorder}], enableFlags: -1}
  - id: 1
    name: OnLoad
    components:
      - type: GenericExecDispatcher
        fields: {execs: [{ref: 2, component: ExecRecorder}, {ref: 3, component: GenericExecActivator}, {ref: 2}, ~], executeOnEnable: true}
)");
  // The content wakes during this call, so the dispatcher has already run when it returns. The
  // event dispatcher on Switches has ExecuteOnEnable off; had it fired as well, the log would also
  // hold "Door noted".
  engine::Scene* scene = Load("wired");
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "")) << "every authored field is known";
  // The dispatcher (woken last) fired as its content woke: the door was executed, then the activator
  // switched the door off and the lid on; the door's object itself offers no IExec.
  EXPECT_EQ(calls, Log{"Door"});
  EXPECT_FALSE(Find(scene, "Door")->activeSelf());
  engine::GameObject* lid = Find(scene, "Lid");
  EXPECT_TRUE(lid->activeSelf());

  engine::GameObject* switches = Find(scene, "Switches");
  // Execute is private in this class, so the call goes through the interface, where it is public.
  static_cast<IExec*>(switches->GetComponent<GenericExecAnimTriggers>())->Execute();
  EXPECT_TRUE(lid->GetComponent<engine::Animator>()->IsTriggerSet("Open"));
  EXPECT_EQ(switches->GetComponent<GenericRemoteExec>()->remoteExecs.size(), 1u);
  EXPECT_FALSE(switches->GetComponent<GenericRemoteExec>()->remoteExecs[0].guid.IsEmpty());

  auto* volume = Find(scene, "Volume")->GetComponent<GenericExecTriggerInt>();
  // The authored number 1 arrives as the enum value.
  EXPECT_EQ(volume->enableFlags, TriggerEnableFlags::MOTIONCONTROLS);
  EXPECT_EQ(volume->enterInts, std::vector<int32_t>{4});
  // Two separate trigger classes sit on the same object. Neither derives from the other, so
  // looking one up by type cannot return its neighbour.
  EXPECT_EQ(Find(scene, "Volume")->GetComponent<GenericExecTrigger>()->exitExecs.size(), 1u);
}

}  // namespace
}  // namespace game
