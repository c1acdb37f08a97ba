/*
 * Checks that trigger volumes turn contact events into calls on their enter and exit lists. Most
 * cases dispatch the event straight to the component, and the last one lets the physics engine
 * produce it from a moving body. Targets are recorders that append to a log owned by the fixture,
 * so one comparison shows which targets ran, in what order and with what integer.
 */
#include "game/core/exec/generic_exec_trigger.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/exec/exec_test_support.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using exec_test::ExecRecorder;
using Flags = TriggerEnableFlags;
using Log = std::vector<std::string>;

class ExecTriggerTest : public aerie::testing::WorldTest {
 protected:
  // The recorders write through a static pointer to a member of this fixture, so TearDown clears
  // it before the member is destroyed.
  void SetUp() override { ExecRecorder::log = &calls; }
  void TearDown() override { ExecRecorder::log = nullptr; }
  ExecRecorder* Target(const char* name) { return MakeComponent<ExecRecorder>(name); }
  static void Contact(engine::Component* volume, engine::TriggerEvent e) { volume->DispatchTrigger(e, nullptr); }

  Log calls;
};

TEST_F(ExecTriggerTest, EnterAndExitRunTheirOwnLists) {
  auto* volume = MakeComponent<GenericExecTrigger>("volume");
  // The plain object offers nothing to execute and the third entry is null; both are passed over
  // without ending the run, so in2 is still called.
  volume->enterExecs = {Target("in1"), MakeObject("plain"), nullptr, Target("in2")};
  volume->exitExecs = {Target("out")};
  Contact(volume, engine::TriggerEvent::Enter);
  EXPECT_EQ(calls, (Log{"in1", "in2"}));
  calls.clear();
  Contact(volume, engine::TriggerEvent::Stay);
  EXPECT_EQ(calls, Log{});
  Contact(volume, engine::TriggerEvent::Exit);
  EXPECT_EQ(calls, Log{"out"});
}

TEST_F(ExecTriggerTest, IntVolumeCallsAsFarAsTheShorterListReaches) {
  auto* volume = MakeComponent<GenericExecTriggerInt>("volume");
  volume->enterExecs = {Target("a"), Target("b"), Target("c")};
  // Two integers for three targets: c has no partner and is not called.
  volume->enterInts = {7, -3};
  // Pairing is by index, so the plain object at index 1 uses up the 2 and y receives 3, not 2. The
  // fourth integer has no target.
  volume->exitExecs = {Target("x"), MakeObject("plain"), Target("y")};
  volume->exitInts = {1, 2, 3, 4};
  Contact(volume, engine::TriggerEvent::Enter);
  EXPECT_EQ(calls, (Log{"a:7", "b:-3"}));
  calls.clear();
  Contact(volume, engine::TriggerEvent::Exit);
  EXPECT_EQ(calls, (Log{"x:1", "y:3"}));
}

TEST_F(ExecTriggerTest, EnableFlagsAdmitContactsByControllerFamily) {
  enum class Mode { None, Motion, Gamepad };
  struct Case {
    Flags flags;
    Mode mode;
    bool counts;
  };
  const Case cases[] = {
      {Flags::ALL, Mode::Motion, true},
      {Flags::ALL, Mode::Gamepad, true},
      {Flags::MOTIONCONTROLS, Mode::Motion, true},
      {Flags::MOTIONCONTROLS, Mode::Gamepad, false},
      {Flags::MOTIONCONTROLS, Mode::None, true},  // without a rig manager: motion controllers
      {Flags::GAMEPADCONTROLS, Mode::Motion, false},
      {Flags::GAMEPADCONTROLS, Mode::Gamepad, true},
      {Flags::GAMEPADCONTROLS, Mode::None, false},
      {Flags::NONE, Mode::Motion, false},
      {Flags::NONE, Mode::Gamepad, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << static_cast<int>(c.flags) << " mode " << static_cast<int>(c.mode));
    // A manager made for the previous case must not survive, or the Mode::None rows would still
    // find one.
    engine::World::Reset();
    calls.clear();
    if (c.mode != Mode::None) {
      auto* vr = MakeComponent<FakeVRModeManager>("vr");
      vr->controllerMode = c.mode == Mode::Gamepad ? FakeVRModeManager::GAMEPADVR : FakeVRModeManager::MOTIONTELEPORT;
    }
    auto* plain = MakeComponent<GenericExecTrigger>("plain");
    plain->enableFlags = c.flags;
    plain->enterExecs = {Target("plain in")};
    plain->exitExecs = {Target("plain out")};
    auto* ints = MakeComponent<GenericExecTriggerInt>("ints");
    ints->enableFlags = c.flags;
    ints->enterExecs = {Target("int in")};
    ints->enterInts = {1};
    // The casts give the braced list a single element type; without them the two pointer types
    // could not be deduced.
    for (engine::Component* v : {static_cast<engine::Component*>(plain), static_cast<engine::Component*>(ints)}) {
      Contact(v, engine::TriggerEvent::Enter);
      Contact(v, engine::TriggerEvent::Exit);
    }
    // The integer volume has no exit list, so an admitted pair of contacts logs three entries
    // rather than four.
    EXPECT_EQ(calls, c.counts ? (Log{"plain in", "plain out", "int in:1"}) : Log{});
  }
}

// A body driven through a trigger box by the physics steps of the frame loop.
TEST_F(ExecTriggerTest, PhysicsContactsOfTheVolumeRunItsLists) {
  auto* volumeObject = MakeObject("volume");
  auto* box = volumeObject->AddComponent<engine::BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetIsTrigger(true);
  auto* volume = volumeObject->AddComponent<GenericExecTrigger>();
  volume->enterExecs = {Target("enter")};
  volume->exitExecs = {Target("exit")};

  auto* ball = MakeObject("ball");
  ball->transform()->SetPosition({-5, 0, 0});
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* body = ball->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);

  // The box reaches from x = -1 to 1 and the ball has radius 0.5. At -2 its edge is at -1.5, still
  // outside; at 0 it is inside; at 5 it has left. That gives one enter and one exit.
  for (float x : {-2.0f, 0.0f, 5.0f}) {
    body->MovePosition({x, 0, 0});
    engine::Physics::Simulate(0.02f);
  }
  EXPECT_EQ(calls, (Log{"enter", "exit"}));
}

}  // namespace
}  // namespace game
