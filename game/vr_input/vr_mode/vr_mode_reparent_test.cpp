// The components that follow the rig: re-parenting by rig kind, switching by quality level and
// by controller mode.
#include "game/vr_input/vr_mode/vr_mode_reparent.h"

#include <gtest/gtest.h>

#include "game/vr_input/vr_mode/controller_mode_gameobject_toggle.h"
#include "game/vr_input/vr_mode/vr_mode_test_support.h"
#include "game/vr_input/vr_mode/vr_quality_activator.h"

namespace game {
namespace {

using M = VRModeManager;

// Here `testing` finds game::testing from the support header, not gtest's namespace, which is why
// the gtest calls below are written with a leading `::testing`.
class RigFollowersTest : public testing::RigTest {};

TEST_F(RigFollowersTest, ReparentingFollowsTheActiveRigFromTheFirstRun) {
  MakeManager();
  engine::Transform* vrParent = MakeObject("vrParent")->transform();
  engine::Transform* flatParent = MakeObject("flatParent")->transform();
  // The offset tells the two kinds of move apart: keeping the world position would turn the local
  // place (0, 0, 1) into (-10, 0, 1) under this parent.
  flatParent->SetPosition(engine::Vector3(10.0f, 0.0f, 0.0f));
  engine::GameObject* go = MakeObject("hud");
  go->transform()->SetLocalPosition(engine::Vector3(0.0f, 0.0f, 1.0f));
  auto* reparent = go->AddComponent<VRModeReparent>();
  reparent->VRParent = vrParent;
  reparent->NonVRParent = flatParent;
  EXPECT_EQ(go->transform()->parent(), nullptr) << "nothing before the first run";
  StepFrame();
  EXPECT_TRUE(reparent->initialized);
  EXPECT_EQ(go->transform()->parent(), vrParent);

  struct Step {
    M::VRConfig M::*config;
    engine::Transform* parent;
  };
  // MakeManager woke the headset rig, so the first step is a real change. It does not fill
  // steamConfig, so the second step shows that the kind of rig decides, not which headset
  // configuration it is.
  const Step steps[] = {{&M::noVRConfig, flatParent}, {&M::steamConfig, vrParent}, {&M::noVRConfig, flatParent}};
  for (const Step& s : steps) {
    manager->ActivateConfig(manager->*s.config);
    EXPECT_EQ(go->transform()->parent(), s.parent);
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 1.0f)) << "its local place is kept";
  }
  engine::Object::DestroyImmediate(go);
  manager->ActivateConfig(manager->oculusConfig);  // no call on the destroyed component
  EXPECT_FALSE(LoggedException(""));
}

TEST_F(RigFollowersTest, TheQualityActivatorActsAfterEachQualityChange) {
  MakeManager();
  struct Case {
    bool activeForVR;
    bool vrAtStart;  // the rig's kind at the first run
    bool startActive;
    bool flatLevelActive;  // after a flat-screen level was applied
  };
  // The start state is activeForVR == vrAtStart, and the state after the flat level is
  // !activeForVR. Second row: false against true starts off, then false against false switches on.
  const Case cases[] = {
      {true, true, true, false},
      {false, true, false, true},
      {true, false, false, false},
      {false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "activeForVR " << c.activeForVR << " vr " << c.vrAtStart);
    manager->ActivateConfig(c.vrAtStart ? manager->oculusConfig : manager->noVRConfig);
    engine::GameObject* go = MakeObject("vrOnly");
    // The field is set after the component is added but before StepFrame, whose first run reads
    // it.
    go->AddComponent<VRQualityActivator>()->activeForVR = c.activeForVR;
    StepFrame();
    EXPECT_EQ(go->activeSelf(), c.startActive);
    // The flag passed is the opposite of activeForVR, so a handler that acted on it would switch
    // the object off. The rows that start active, the first and the last, would show that.
    manager->OnQualityChange.Invoke(true, !c.activeForVR);  // before a change: ignored
    EXPECT_EQ(go->activeSelf(), c.startActive);
    manager->SetNonVRQualityLevel();
    EXPECT_EQ(go->activeSelf(), c.flatLevelActive);
    manager->SetVRQualityLevel();
    EXPECT_EQ(go->activeSelf(), c.activeForVR) << "an inactive object still hears the change";
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(RigFollowersTest, TheToggleSwitchesItsTargetsWithTheControllerMode) {
  MakeManager();
  struct Case {
    M::ControllerModes enableFlags;
    M::ControllerModes mode;  // at creation
    bool on;
    M::ControllerModes then;  // a change afterwards
    bool thenOn;
  };
  // The flags name groups of modes, and a mode can belong to two: GAMEPADVR counts for GAMEPAD and
  // for TELEPORT, GAMEPADFPS for GAMEPAD and for FPS. The third and fourth rows change the mode
  // without changing the result, once on and once off.
  const Case cases[] = {
      {M::MOTION, M::MOTIONTELEPORT, true, M::GAMEPADVR, false},
      {M::MOTION, M::GAMEPADFPS, false, M::MOTIONFPS, true},
      {M::GAMEPAD, M::GAMEPADFPS, true, M::GAMEPADVR, true},
      {M::GAMEPAD, M::MOTIONFPS, false, M::MOTIONTELEPORT, false},
      {M::FPS, M::GAMEPADFPS, true, M::MOTIONTELEPORT, false},
      {M::TELEPORT, M::MOTIONFPS, false, M::GAMEPADVR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.enableFlags << " mode " << c.mode);
    manager->SetControllerMode(c.mode);
    engine::GameObject* a = MakeObject("a");
    engine::GameObject* b = MakeObject("b");
    // Starts in the opposite of the expected state, so the toggle has to act on this target to
    // pass.
    a->SetActive(!c.on);
    // Created inactive so that the flags and targets are in place before the toggle first applies
    // them.
    engine::GameObject* holder = MakeInactiveObject("toggle");
    auto* toggle = holder->AddComponent<ControllerModeGameobjectToggle>();
    toggle->enableFlags = c.enableFlags;
    // The null entry stands between the two targets: it must be skipped without keeping `b` from
    // being switched.
    toggle->targets = {a, nullptr, b};
    holder->SetActive(true);  // applies the current mode at creation
    EXPECT_EQ(a->activeSelf(), c.on);
    EXPECT_EQ(b->activeSelf(), c.on);
    // No frame is stepped afterwards, so the targets must follow within this call.
    manager->SetControllerMode(c.then);
    EXPECT_EQ(a->activeSelf(), c.thenOn);
    EXPECT_EQ(b->activeSelf(), c.thenOn);
    engine::Object::DestroyImmediate(holder);
  }
  EXPECT_EQ(MakeComponent<ControllerModeGameobjectToggle>()->enableFlags, M::MOTION) << "the default";
}

}  // namespace
}  // namespace game
