// The rig manager: creation on the headset, configuration and controller-mode changes with their
// events, the comfort and posture options, the Touch controllers' presence, the cameras and the
// logging of a rig without its head or hands.
#include "game/vr_input/vr_mode/vr_mode_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/quality_settings.h"
#include "game/core/options/options_test_support.h"
#include "game/core/startup/pre_startup.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::xr::Controller;
using platform::xr::HeadsetRuntime;
using platform::xr::TrackingOrigin;
using M = VRModeManager;

// Carries no behaviour of its own: the manager only switches its enabled flag through
// `fpsBehaviours`, and tests read that flag to see whether first-person mode reached the scene.
class FirstPersonLook : public engine::Behaviour {
  AERIE_COMPONENT(FirstPersonLook, engine::Behaviour)
};

// One configuration's objects: a root (also the teleport root), a head under a head parent with
// the camera, two hands and a tracker.
struct RigObjects {
  // Doubles as the teleport root, so the tests read the player's feet from this transform and the
  // configuration's active state from this object.
  engine::GameObject* root = nullptr;
  engine::Transform* headParent = nullptr;
  engine::Transform* head = nullptr;
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;
  engine::Transform* tracker = nullptr;
  engine::Camera* camera = nullptr;
  // Stands for `otherObjects`. It starts inactive, so finding it active shows that activating the
  // configuration switched it on.
  engine::GameObject* other = nullptr;
};

// Holds the pointers of the latest manager and rigs. Tests that loop call MakeManager once per
// pass, which overwrites them all; they destroy only the manager object between passes, so the
// rigs of earlier passes stay in the world under the same names.
class VRModeManagerTest : public aerie::testing::WorldTest {
 protected:
  // Builds the objects and writes them straight into `config`. This has to happen before the
  // manager wakes, because its creation activates `oculusConfig` and copies it into
  // `activeConfig`.
  RigObjects MakeRig(const std::string& name, M::VRConfig& config, bool withCamera = true) {
    RigObjects r;
    r.root = MakeObject(name);
    r.headParent = MakeObject(name + "HeadParent", r.root)->transform();
    engine::GameObject* head = MakeObject(name + "Head");
    head->transform()->SetParent(r.headParent, false);
    r.head = head->transform();
    if (withCamera) r.camera = head->AddComponent<engine::Camera>();
    r.left = MakeObject(name + "Left", r.root)->transform();
    r.right = MakeObject(name + "Right", r.root)->transform();
    r.tracker = MakeObject(name + "Tracker", r.root)->transform();
    r.other = MakeObject(name + "Other");
    r.other->SetActive(false);
    config.root = r.root->transform();
    config.head = r.head;
    config.leftHand = r.left;
    config.rightHand = r.right;
    config.tracker = r.tracker;
    config.teleportRoot = r.root->transform();
    config.camera = r.camera;
    config.otherObjects = {r.other};
    return r;
  }

  // The manager, built inactive with the two rigs, the shared children, the gamepad hand parents,
  // the object lists and one first-person behaviour, then woken.
  M* MakeManager(bool wake = true) {
    // The object stays inactive while the component is added and its fields are filled. On an
    // active object creation would run inside AddComponent and find empty configurations.
    managerObject = MakeInactiveObject("VRModeManager");
    manager = managerObject->AddComponent<M>();
    // Only these two configurations get objects. `steamConfig` and `PSVRConfig` stay empty unless
    // a test fills them, so activating them also exercises a rig with nothing in it.
    oculus = MakeRig("oculus", manager->oculusConfig);
    noVR = MakeRig("noVR", manager->noVRConfig);
    headChild = MakeObject("headChild")->transform();
    // A non-zero local position makes it visible whether re-parenting under a head keeps local
    // coordinates.
    headChild->SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.25f));
    leftChild = MakeObject("leftChild")->transform();
    rightChild = MakeObject("rightChild")->transform();
    trackerChild = MakeObject("trackerChild")->transform();
    manager->headChildren = {headChild};
    manager->leftHandChildren = {leftChild};
    manager->rightHandChildren = {rightChild};
    manager->trackerChildren = {trackerChild};
    padLeft = MakeObject("padLeft")->transform();
    padRight = MakeObject("padRight")->transform();
    // The gamepad hand parents belong to no rig, so a hand child found under one of them can only
    // have come there through a gamepad mode.
    manager->leftHandGamepad = padLeft;
    manager->rightHandGamepad = padRight;
    motionObject = MakeObject("motionObject");
    gamepadObject = MakeObject("gamepadObject");
    manager->motionControlObjects = {motionObject};
    manager->gamepadControlObjects = {gamepadObject};
    look = MakeObject("look")->AddComponent<FirstPersonLook>();
    manager->fpsBehaviours = {look};
    // With `wake` false the caller can still change configurations or add listeners, and must then
    // activate `managerObject` itself to run the creation.
    if (wake) managerObject->SetActive(true);
    return manager;
  }

  // Options with the comfort slider (-1..1), the posture toggle and the render-scale slider.
  void InstallOptions(int comfort, int posture) {
    // Installs a full definition set, replacing the plain entries for the three options the
    // manager reads. Looping tests call `Options::ResetForTests` first, so that a value set in one
    // pass does not reach the next.
    auto defs = testing::PlainDefinitions();
    defs[Options::VR_COMFORT_CONTROLS] = testing::Slider(-1, 1, comfort);
    defs[Options::VR_POSTURE].defaultValue = posture;
    defs[Options::VR_RENDER_SCALE] = testing::Slider(0, 10, 5);
    // Slider steps 0 to 10 map onto 50 to 150 hundredths: the default 5 gives 100, a scale of 1.0,
    // and 10 gives 150, a scale of 1.5.
    defs[Options::VR_RENDER_SCALE].remapRange = {50, 150};
    Options::SetDefinitions(testing::MakeDefinitions(defs));
  }

  engine::GameObject* managerObject = nullptr;
  M* manager = nullptr;
  RigObjects oculus;
  RigObjects noVR;
  engine::Transform* headChild = nullptr;
  engine::Transform* leftChild = nullptr;
  engine::Transform* rightChild = nullptr;
  engine::Transform* trackerChild = nullptr;
  engine::Transform* padLeft = nullptr;
  engine::Transform* padRight = nullptr;
  engine::GameObject* motionObject = nullptr;
  engine::GameObject* gamepadObject = nullptr;
  FirstPersonLook* look = nullptr;
};

// The errors logged that contain the text.
int ErrorsWith(const engine::LogCapture& log, std::string_view text) {
  // Counts over the whole capture, so a test that expects 1 proves the message was logged once
  // across everything it did so far, not just in the last step.
  int n = 0;
  for (const engine::LogEntry& e : log.Entries()) {
    if (e.type == engine::LogType::Error && e.message.find(text) != std::string::npos) ++n;
  }
  return n;
}

// Records the order of every event of the manager.
struct EventLog {
  // One list for all three events, since the order between different callback lists is what the
  // tests compare.
  std::vector<std::string> events;
  // The delegates keep the address of this log and of `m`, so both must stay in place for as long
  // as the manager raises events.
  void Listen(M& m) {
    m.OnAnyCameraReset.Add(engine::Delegate<void()>([this] { events.push_back("reset"); }));
    m.OnControllerModeChanged.Add(engine::Delegate<void(M::ControllerModes)>(
        [this](M::ControllerModes mode) { events.push_back("mode " + std::to_string(mode)); }));
    m.OnActiveConfigChanged.Add(engine::Delegate<void(const M::VRConfig*, const M::VRConfig*)>(
        [this, &m](const M::VRConfig* from, const M::VRConfig* to) {
          // Compares addresses with the manager's fields. A pointer to the `activeConfig` copy
          // would come out as "other", as would the steam and PSVR configurations.
          auto name = [&m](const M::VRConfig* c) -> std::string {
            if (c == nullptr) return "none";
            if (c == &m.oculusConfig) return "oculus";
            if (c == &m.noVRConfig) return "noVR";
            return "other";
          };
          events.push_back("config " + name(from) + ">" + name(to));
        }));
  }
};

TEST_F(VRModeManagerTest, CreationActivatesTheHeadsetRigWithMotionTeleportAndSetsUpTheHeadset) {
  // The VR name stands at indexes 0 and 2, which separates a search that stops at the first match
  // from one that keeps the last.
  engine::QualitySettings::SetLevels({{.name = "VR - Good"}, {.name = "NonVR - Fantastic"}, {.name = "VR - Good"}});
  InstallOptions(1, 1);
  MakeManager(false);
  // Gives the steam configuration a root that starts active, so the check below can see creation
  // switch off a rig it did not choose.
  manager->steamConfig.root = MakeObject("steamRoot")->transform();
  // Placed away from the origin so that the feet's position is telling: (3, 0, 4) minus the offset
  // (0, 0, 1) gives (3, 0, 3).
  managerObject->transform()->SetPosition(engine::Vector3(3.0f, 0.0f, 4.0f));
  manager->oculusConfig.teleportRootToDefaultCameraRootOffset = engine::Vector3(0.0f, 0.0f, 1.0f);
  managerObject->SetActive(true);

  EXPECT_EQ(M::instance(), manager);
  EXPECT_TRUE(M::available());
  EXPECT_EQ(manager->VRQualityLevel, 2) << "a later duplicate name wins";
  EXPECT_EQ(manager->NonVRQualityLevel, 1);
  EXPECT_EQ(manager->CurrentAPIType(), M::OCULUS);
  EXPECT_TRUE(manager->isVR());
  // MOTIONTELEPORT is 1, the one bit that MOTION (9) and TELEPORT (5) share. It has no bit of FPS
  // (10), which is why the first-person behaviour is expected to be off below.
  EXPECT_EQ(manager->controllerMode, M::MOTIONTELEPORT);
  EXPECT_EQ(manager->cachedLoadedDeviceName, "Oculus");
  EXPECT_TRUE(oculus.root->activeSelf());
  EXPECT_FALSE(noVR.root->activeSelf());
  EXPECT_FALSE(manager->steamConfig.root->gameObject()->activeSelf());
  EXPECT_TRUE(oculus.other->activeSelf());
  // The shared children hang under the headset rig, keeping their local coordinates.
  EXPECT_EQ(headChild->parent(), oculus.head);
  EXPECT_EQ(headChild->localPosition(), engine::Vector3(0.0f, 0.0f, 0.25f));
  EXPECT_EQ(leftChild->parent(), oculus.left);
  EXPECT_EQ(rightChild->parent(), oculus.right);
  EXPECT_EQ(trackerChild->parent(), oculus.tracker);
  EXPECT_TRUE(motionObject->activeSelf());
  EXPECT_FALSE(gamepadObject->activeSelf());
  EXPECT_FALSE(look->enabled());
  // The feet stand at the manager minus the offset.
  EXPECT_EQ(oculus.root->transform()->position(), engine::Vector3(3.0f, 0.0f, 3.0f));
  // The headset.
  EXPECT_TRUE(HeadsetRuntime::xrOutputEnabled());
  // The render-scale slider rests at 5, which remaps to 100 hundredths.
  EXPECT_FLOAT_EQ(HeadsetRuntime::renderViewportScale(), 1.0f);
  EXPECT_EQ(HeadsetRuntime::fixedFoveatedLevel(), platform::xr::FixedFoveatedLevel::High);
  EXPECT_TRUE(HeadsetRuntime::dynamicFoveatedEnabled());
  EXPECT_EQ(HeadsetRuntime::trackingOrigin(), TrackingOrigin::FloorLevel);
  EXPECT_EQ(HeadsetRuntime::headTransform(), oculus.head);
  // The PSVR configuration is empty here, so this also shows that missing parts of an inactive rig
  // are not reported.
  EXPECT_FALSE(LoggedError("VRModeManager"));
}

TEST_F(VRModeManagerTest, EachChangeRaisesEachOfItsEventsOnceAndTheResetComesFirst) {
  MakeManager(false);
  // Creation's own changes: the relays are subscribed at creation, before anything else can be.
  managerObject->SetActive(true);
  // Attached after creation, so the creation's own events are not recorded and the first case
  // starts from the headset rig in MOTIONTELEPORT.
  EventLog events;
  events.Listen(*manager);

  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and each gets the
    // manager as its argument.
    void (*change)(M&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"mode to first-person", [](M& m) { m.SetControllerMode(M::MOTIONFPS); }, {"reset", "mode 8"}},
      {"the same mode again", [](M& m) { m.SetControllerMode(M::MOTIONFPS); }, {}},
      {"configuration to no VR", [](M& m) { m.ActivateConfig(m.noVRConfig); }, {"reset", "config oculus>noVR"}},
      {"the active configuration again", [](M& m) { m.ActivateConfig(m.noVRConfig); }, {}},
      {"back to the headset", [](M& m) { m.ActivateConfig(m.oculusConfig); }, {"reset", "config noVR>oculus"}},
      {"mode to gamepad", [](M& m) { m.SetControllerMode(M::GAMEPADVR); }, {"reset", "mode 4"}},
  };
  // The cases run on one manager and build on each other: "the same mode again" repeats the change
  // just before it, and "back to the headset" needs the no-VR rig to be active. Reordering them
  // changes the expected events.
  for (const Case& c : cases) {
    events.events.clear();
    c.change(*manager);
    // Comparing whole lists checks order and count together; an empty list means that setting the
    // current mode or configuration again raises nothing, not even the reset.
    EXPECT_EQ(events.events, c.expected) << c.name;
  }
}

TEST_F(VRModeManagerTest, TheFirstActivationHasNoOldConfiguration) {
  MakeManager(false);
  std::vector<std::string> seen;
  // A listener subscribed before creation hears the creation's activation after the relay's reset.
  manager->OnActiveConfigChanged.Add(engine::Delegate<void(const M::VRConfig*, const M::VRConfig*)>(
      [&](const M::VRConfig* from, const M::VRConfig* to) {
        // The new pointer must be the field itself, not the copy in `activeConfig`. The single
        // entry expected below also shows that creation activates just one configuration.
        seen.push_back(from == nullptr && to == &manager->oculusConfig ? "first" : "other");
      }));
  managerObject->SetActive(true);
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
}

TEST_F(VRModeManagerTest, SwitchingConfigurationsHandsTheRigOver) {
  MakeManager();
  manager->oculusConfig.teleportRootToDefaultCameraRootOffset = engine::Vector3(0.0f, 0.0f, 1.0f);
  // `activeConfig` was copied when the manager woke, so an offset written to `oculusConfig` alone
  // would leave the copy with the old value. Both are set to keep them equal.
  manager->activeConfig.teleportRootToDefaultCameraRootOffset = engine::Vector3(0.0f, 0.0f, 1.0f);
  manager->noVRConfig.teleportRootToDefaultCameraRootOffset = engine::Vector3(1.0f, 0.0f, 0.0f);
  // The player has walked: the headset rig's feet stand elsewhere, turned.
  const engine::Quaternion turned = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
  // The hand-over in numbers: the manager goes to feet (5, 0, 5) plus old offset (0, 0, 1), which
  // is (5, 0, 6), and the new feet to that minus (1, 0, 0), which is (4, 0, 6). The offset is not
  // turned with the feet, since a quarter turn would have moved the step from z to x.
  oculus.root->transform()->SetPositionAndRotation(engine::Vector3(5.0f, 0.0f, 5.0f), turned);
  manager->SetUseOcclusionCulling(false);
  // Stops the test if culling was not switched off, because the later check that the old camera
  // culls again would then prove nothing.
  ASSERT_FALSE(oculus.camera->useOcclusionCulling());

  manager->ActivateConfig(manager->noVRConfig);

  EXPECT_EQ(manager->CurrentAPIType(), M::NONE);
  EXPECT_FALSE(manager->isVR());
  // The manager moved to the old feet plus the old offset, with their rotation; the old feet
  // went back to their parent's origin.
  const engine::Transform* own = managerObject->transform();
  EXPECT_EQ(own->position(), engine::Vector3(5.0f, 0.0f, 6.0f));
  EXPECT_TRUE(engine::Quaternion::Angle(own->rotation(), turned) < 0.01f);
  // The root has no parent here, so its local origin is the world origin.
  EXPECT_EQ(oculus.root->transform()->localPosition(), engine::Vector3::zero);
  EXPECT_FALSE(oculus.root->activeSelf());
  EXPECT_FALSE(oculus.other->activeSelf());
  EXPECT_TRUE(oculus.camera->useOcclusionCulling()) << "the old camera culls again";
  // The new rig: active, its feet at the manager minus its offset, the children under it, and
  // the stored culling on its camera.
  EXPECT_TRUE(noVR.root->activeSelf());
  EXPECT_TRUE(noVR.other->activeSelf());
  EXPECT_EQ(noVR.root->transform()->position(), engine::Vector3(4.0f, 0.0f, 6.0f));
  EXPECT_EQ(headChild->parent(), noVR.head);
  EXPECT_EQ(leftChild->parent(), noVR.left);
  EXPECT_EQ(trackerChild->parent(), noVR.tracker);
  EXPECT_FALSE(noVR.camera->useOcclusionCulling());
  EXPECT_EQ(manager->ActiveConfig().camera.Get(), noVR.camera);
}

TEST_F(VRModeManagerTest, ControllerModesWireTheHandsObjectsAndFirstPersonBehaviours) {
  MakeManager();
  struct Row {
    M::ControllerModes mode;
    bool motionHands;  // the hand children under the rig's hands (else under the gamepad parents)
    bool motionObjects;
    bool fps;
    // Each flag is the mode masked with a pair of bits: GAMEPAD is 6, MOTION 9, FPS 10 and
    // TELEPORT 5. GAMEPADFPS (2) meets 6 and 10, so it counts as gamepad and first-person;
    // GAMEPADVR (4) meets 6 and 5, so it counts as gamepad and teleport.
    bool gamepad, motion, fpsMode, teleport;
  };
  const Row rows[] = {
      {M::MOTIONFPS, true, true, true, false, true, true, false},
      {M::GAMEPADFPS, false, false, true, true, false, true, false},
      {M::GAMEPADVR, false, false, false, true, false, false, true},
      {M::MOTIONTELEPORT, true, true, false, false, true, false, true},
  };
  for (const Row& r : rows) {
    // Each row differs from the mode before it, starting from MOTIONTELEPORT after creation. A row
    // equal to its predecessor would skip the wiring and test only what was left over.
    manager->SetControllerMode(r.mode);
    SCOPED_TRACE(r.mode);
    EXPECT_EQ(leftChild->parent(), r.motionHands ? oculus.left : padLeft);
    EXPECT_EQ(rightChild->parent(), r.motionHands ? oculus.right : padRight);
    EXPECT_EQ(manager->GetLeftHand(), r.motionHands ? oculus.left : padLeft);
    EXPECT_EQ(manager->GetRightHand(), r.motionHands ? oculus.right : padRight);
    EXPECT_EQ(motionObject->activeSelf(), r.motionObjects);
    // With a mode set, the two object lists are opposites: one is on exactly when the other is
    // off.
    EXPECT_EQ(gamepadObject->activeSelf(), !r.motionObjects);
    EXPECT_EQ(look->enabled(), r.fps);
    EXPECT_EQ(manager->GamepadMode(), r.gamepad);
    EXPECT_EQ(manager->MotionMode(), r.motion);
    EXPECT_EQ(manager->FPSMode(), r.fpsMode);
    EXPECT_EQ(manager->TeleportMode(), r.teleport);
    // Swapping needs motion mode and a rig other than steam. The headset rig is active throughout
    // the table, so the answer equals the motion flag.
    EXPECT_EQ(manager->CanSwapLocomotion(), r.motion);
  }
  // No mode (0): nothing is re-parented, the first-person behaviours are off, no hands.
  manager->SetControllerMode(M::MOTIONFPS);
  manager->SetControllerMode(static_cast<M::ControllerModes>(0));
  EXPECT_EQ(leftChild->parent(), oculus.left);
  EXPECT_FALSE(look->enabled());
  EXPECT_EQ(manager->GetLeftHand(), nullptr);
  EXPECT_EQ(manager->GetRightHand(), nullptr);
  // On the desktop action runtime's rig locomotion cannot be swapped.
  manager->SetControllerMode(M::MOTIONTELEPORT);
  manager->ActivateConfig(manager->steamConfig);
  EXPECT_TRUE(manager->IsSteamVR());
  EXPECT_EQ(manager->CurrentAPIType(), M::STEAM);
  EXPECT_FALSE(manager->CanSwapLocomotion());
  manager->ActivateConfig(manager->PSVRConfig);
  EXPECT_EQ(manager->CurrentAPIType(), M::PSVR);
}

TEST_F(VRModeManagerTest, TheComfortOptionPicksTheLocomotionOnTheNextFrame) {
  struct Case {
    const char* name;
    // 0 asks for first-person and 1 for teleport, while -1 asks for neither and leaves the current
    // mode as it is.
    int comfort;
    bool noVRActive;
    // A mode that already has the wanted locomotion is kept whole: GAMEPADFPS (2) has a bit of FPS
    // (10), so comfort 0 does not turn it into MOTIONFPS (8).
    M::ControllerModes start;
    M::ControllerModes after;
  };
  const Case cases[] = {
      {"0 turns teleport into first-person", 0, false, M::MOTIONTELEPORT, M::MOTIONFPS},
      {"1 turns first-person into teleport", 1, false, M::MOTIONFPS, M::MOTIONTELEPORT},
      {"1 keeps teleport", 1, false, M::MOTIONTELEPORT, M::MOTIONTELEPORT},
      {"-1 leaves first-person alone", -1, false, M::MOTIONFPS, M::MOTIONFPS},
      {"-1 leaves teleport alone", -1, false, M::MOTIONTELEPORT, M::MOTIONTELEPORT},
      {"0 keeps the gamepad's first-person", 0, false, M::GAMEPADFPS, M::GAMEPADFPS},
      {"without VR nothing changes", 0, true, M::MOTIONTELEPORT, M::MOTIONTELEPORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options::ResetForTests();
    InstallOptions(c.comfort, 1);
    // The Touch controllers are asleep, so only the option moves the mode.
    HeadsetRuntime::SetActiveControllerKind(Controller::None);
    HeadsetRuntime::EndFrame(0.0f);
    MakeManager();
    if (c.noVRActive) manager->ActivateConfig(manager->noVRConfig);
    // Set after the configuration, and just before the frame, so the step begins from this mode
    // whatever creation chose.
    manager->SetControllerMode(c.start);
    StepFrame();
    EXPECT_EQ(manager->controllerMode, c.after);
    // The manager must be gone before the next pass builds another, or two of them would be alive
    // at once.
    engine::Object::DestroyImmediate(managerObject);
  }
}

TEST_F(VRModeManagerTest, ComfortZeroGivesFirstPersonWithItsBehavioursAndEventsOnce) {
  InstallOptions(1, 1);
  MakeManager();
  EventLog events;
  events.Listen(*manager);
  // A first frame with comfort 1 sets the baseline: the mode already fits, so no event may appear
  // before the option changes.
  StepFrame();
  ASSERT_EQ(manager->controllerMode, M::MOTIONTELEPORT);
  ASSERT_TRUE(events.events.empty()) << "nothing changes while nothing changes";
  Options::SetOption(Options::VR_COMFORT_CONTROLS, 0);
  StepFrame();
  EXPECT_EQ(manager->controllerMode, M::MOTIONFPS);
  // The wanted locomotion is stored apart from the mode. The Touch controllers restore the mode
  // from it, so a stale TELEPORT here would undo first-person on a later frame.
  EXPECT_EQ(manager->desiredVRLocomotionMode, M::FPS);
  EXPECT_TRUE(look->enabled());
  EXPECT_EQ(events.events, (std::vector<std::string>{"reset", "mode 8"}));
  // More frames with the option unchanged would reveal the comfort step and the controller step
  // pulling the mode back and forth, each swing adding two events.
  StepFrames(3);
  EXPECT_EQ(events.events.size(), 2u) << "the Touch controllers keep the wanted first-person mode";
}

TEST_F(VRModeManagerTest, TheTouchControllersWithTheUserPresentRestoreTheWantedMode) {
  struct Case {
    const char* name;
    Controller kind;
    bool present;
    M::ControllerModes after;
  };
  const Case cases[] = {
      {"Touch, user present", Controller::Touch, true, M::MOTIONTELEPORT},
      {"Touch, headset off the head", Controller::Touch, false, M::GAMEPADVR},
      {"hand tracking", Controller::Hands, true, M::GAMEPADVR},
      {"one Touch controller", Controller::RTouch, true, M::GAMEPADVR},
      {"nothing", Controller::None, true, M::GAMEPADVR},
  };
  // One manager serves all rows. The test installs no options, so the wanted locomotion stays at
  // its TELEPORT default and the restored mode is MOTIONTELEPORT.
  MakeManager();
  for (const Case& c : cases) {
    HeadsetRuntime::SetActiveControllerKind(c.kind);
    HeadsetRuntime::SetUserPresent(c.present);
    HeadsetRuntime::EndFrame(0.0f);
    // Every row starts from a gamepad mode. Without this, the first row's restored motion mode
    // would carry over and the rows that expect no change would fail.
    manager->SetControllerMode(M::GAMEPADVR);
    StepFrame();
    EXPECT_EQ(manager->controllerMode, c.after) << c.name;
    // The controller kind is recorded on every row, including those where it does not change the
    // mode.
    EXPECT_EQ(manager->lastActiveController, c.kind) << c.name;
  }
}

TEST_F(VRModeManagerTest, ThePostureSetsTheOriginAndTheHeadHeightAndTheSameOneDoesNothing) {
  struct Case {
    int posture;
    TrackingOrigin origin;
    float height;
  };
  const Case cases[] = {{0, TrackingOrigin::EyeLevel, 1.6f}, {1, TrackingOrigin::FloorLevel, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posture);
    Options::ResetForTests();
    InstallOptions(1, c.posture);
    MakeManager(false);
    // The y of 9 is a value neither posture gives, and x and z are non-zero, so the check shows
    // that only the height is replaced.
    oculus.headParent->SetLocalPosition(engine::Vector3(0.3f, 9.0f, -0.2f));
    managerObject->SetActive(true);
    EXPECT_EQ(HeadsetRuntime::trackingOrigin(), c.origin);
    EXPECT_EQ(oculus.headParent->localPosition(), engine::Vector3(0.3f, c.height, -0.2f));
    // The same posture again, from the option or from the all-options notification: nothing.
    oculus.headParent->SetLocalPosition(engine::Vector3(0.3f, 5.0f, -0.2f));
    Options::SetOption(Options::VR_POSTURE, c.posture);
    // `COUNT` is the key of the all-options notification, which reaches the posture listener even
    // though the posture has not changed.
    Options::OnOptionChanged.Invoke(Options::COUNT);
    EXPECT_FLOAT_EQ(oculus.headParent->localPosition().y, 5.0f);
    // The other posture applies at once.
    Options::SetOption(Options::VR_POSTURE, c.posture == 0 ? 1 : 0);
    EXPECT_NE(HeadsetRuntime::trackingOrigin(), c.origin);
    EXPECT_FLOAT_EQ(oculus.headParent->localPosition().y, c.posture == 0 ? 0.0f : 1.6f);
    engine::Object::DestroyImmediate(managerObject);
  }
}

TEST_F(VRModeManagerTest, TheStartupLoadingScreenFollowsThePostureAndComesBackWhenStanding) {
  struct Case {
    const char* name;
    int atCreation;
    // Postures set one after another once the manager runs. Each switch moves the screen by the
    // change in height: seated at creation and then 1, 0, 1 gives +1.6, -1.6, +1.6, -1.6, which
    // ends where it began.
    std::vector<int> later;
    float height;  // above where it was
  };
  const Case cases[] = {
      {"seated at creation", 0, {}, 1.6f},     {"standing at creation", 1, {}, 0.0f},
      {"standing, then seated", 1, {0}, 1.6f}, {"standing, seated, standing", 1, {0, 1}, 0.0f},
      {"seated, then standing", 0, {1}, 0.0f}, {"seated, standing, seated, standing", 0, {1, 0, 1}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options::ResetForTests();
    InstallOptions(1, c.atCreation);
    // Built and woken before the manager, so the loading screen is already in place when creation
    // applies the first posture. It starts inactive for the same reason as the manager: its fields
    // must be set before it wakes.
    engine::GameObject* preObject = MakeInactiveObject("PreStartup");
    auto* pre = preObject->AddComponent<PreStartup>();
    engine::GameObject* screen = MakeObject("loadingScreen");
    screen->transform()->SetPosition(engine::Vector3(0.0f, 1.0f, 2.0f));
    pre->loadingScreen = screen->transform();
    pre->androidCameraTransform = MakeObject("startupCamera")->transform();
    preObject->SetActive(true);
    ASSERT_EQ(PreStartup::instance(), pre);
    MakeManager();
    StepFrames(2);  // the placement back in the start-up camera's space runs here
    for (int posture : c.later) Options::SetOption(Options::VR_POSTURE, posture);
    StepFrames(2);
    // The screen starts at y 1, so a seated case ends at 2.6. The tolerance absorbs the rounding
    // left by repeated steps of 1.6.
    EXPECT_NEAR(screen->transform()->position().y, 1.0f + c.height, 1e-5f);
    EXPECT_FLOAT_EQ(screen->transform()->position().z, 2.0f);
    engine::Object::DestroyImmediate(managerObject);
    engine::Object::DestroyImmediate(preObject);
  }
}

TEST_F(VRModeManagerTest, ConfigurationsWithoutACameraSkipTheCameraSteps) {
  MakeManager(false);
  // The active rig has no camera, so the culling choice made below can only be stored; the no-VR
  // camera receives it when that rig is activated.
  manager->oculusConfig.camera = nullptr;
  auto* psvrCam = MakeObject("psvrCam")->AddComponent<engine::Camera>();
  // A camera in a configuration that is not active, to show that the far clip is set on all
  // configurations and not just on the current one.
  manager->PSVRConfig.camera = psvrCam;
  managerObject->SetActive(true);
  manager->SetUseOcclusionCulling(false);
  EXPECT_FALSE(manager->UseOcclusionCulling());
  manager->SetAllCameraFarClip(42.0f);
  EXPECT_FLOAT_EQ(noVR.camera->farClipPlane(), 42.0f);
  EXPECT_FLOAT_EQ(psvrCam->farClipPlane(), 42.0f);
  manager->ActivateConfig(manager->noVRConfig);
  EXPECT_FALSE(noVR.camera->useOcclusionCulling());
  manager->ActivateConfig(manager->oculusConfig);
  // Leaving a rig gives its camera culling back even though the stored choice is still false and
  // the rig being entered has no camera to receive it.
  EXPECT_TRUE(noVR.camera->useOcclusionCulling());
  EXPECT_EQ(manager->ActiveConfig().camera.Get(), nullptr);
  EXPECT_FALSE(LoggedError("VRModeManager"));
}

TEST_F(VRModeManagerTest, ARigWithoutItsHeadOrHandsLogsEachOnceAndLeavesTheChildren) {
  MakeManager(false);
  manager->oculusConfig.head = nullptr;
  manager->oculusConfig.leftHand = nullptr;
  managerObject->SetActive(true);
  // The child had no parent before creation, and a missing head means it is left that way.
  EXPECT_EQ(headChild->parent(), nullptr);
  EXPECT_EQ(leftChild->parent(), nullptr);
  EXPECT_EQ(rightChild->parent(), oculus.right);
  // Each pass tries the missing left hand twice and the missing head at least once, so a message
  // logged per attempt would push the counts well above 1.
  for (int i = 0; i < 3; ++i) {
    manager->SetControllerMode(M::GAMEPADVR);
    manager->SetControllerMode(M::MOTIONFPS);
    manager->ActivateConfig(manager->noVRConfig);
    manager->ActivateConfig(manager->oculusConfig);
  }
  EXPECT_EQ(ErrorsWith(log, "has no head"), 1);
  EXPECT_EQ(ErrorsWith(log, "has no left hand"), 1);
  EXPECT_EQ(ErrorsWith(log, "has no right hand"), 0);
  // The last pass in steps: GAMEPADVR puts the child under `padLeft`, MOTIONFPS finds no left hand
  // and leaves it there, the no-VR rig takes it under its own hand, and going back to the headset
  // rig again finds none.
  EXPECT_EQ(leftChild->parent(), noVR.left) << "the missing hand leaves it where the last rig put it";
}

TEST_F(VRModeManagerTest, EnableCamerasSwitchesTheHeadsetCameraOnNowOrAtCreation) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "asked before the manager exists" : "asked after");
    // The flag is static and outlives the manager, so each pass has to clear it or the second
    // would start with the first one's request.
    M::ShouldEnableCameras = false;
    MakeManager(false);
    // Both cameras start off, so the headset's coming on is the manager's doing and the no-VR
    // camera's staying off shows that the request is limited to one rig.
    oculus.camera->SetEnabled(false);
    noVR.camera->SetEnabled(false);
    if (before) M::EnableCameras();
    managerObject->SetActive(true);
    EXPECT_EQ(oculus.camera->enabled(), before);
    if (!before) M::EnableCameras();
    EXPECT_TRUE(oculus.camera->enabled());
    EXPECT_FALSE(noVR.camera->enabled()) << "only the headset's camera";
    EXPECT_TRUE(M::ShouldEnableCameras);
    engine::Object::DestroyImmediate(managerObject);
  }
}

TEST_F(VRModeManagerTest, XROutputSwitchedOffIsRestoredWithTheVRQualityLevel) {
  // The VR level stands second here, so the index 1 checked below differs from the first entry.
  engine::QualitySettings::SetLevels({{.name = "NonVR - Fantastic"}, {.name = "VR - Good"}});
  InstallOptions(1, 1);
  MakeManager();
  std::vector<std::pair<bool, bool>> quality;
  manager->OnQualityChange.Add(
      engine::Delegate<void(bool, bool)>([&](bool before, bool vr) { quality.emplace_back(before, vr); }));
  // With the output on, a frame must not apply the quality level again; the restoring runs only
  // once the output is found off.
  StepFrame();
  EXPECT_TRUE(quality.empty());
  HeadsetRuntime::SetXROutputEnabled(false);
  // Foveation is cleared as well, because creation had already set it to High and the final check
  // would otherwise pass without any restoring.
  HeadsetRuntime::SetFixedFoveatedLevel(platform::xr::FixedFoveatedLevel::Off);
  StepFrame();
  // One application raises the event twice, first with `before` true and then false, and `vr` is
  // true both times. A second application would add another pair.
  EXPECT_EQ(quality, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_TRUE(HeadsetRuntime::xrOutputEnabled());
  EXPECT_EQ(HeadsetRuntime::fixedFoveatedLevel(), platform::xr::FixedFoveatedLevel::High);
  EXPECT_EQ(manager->CurrentAPIType(), M::OCULUS);
}

TEST_F(VRModeManagerTest, TheRenderScaleIsTheRemappedOptionInHundredths) {
  EXPECT_FLOAT_EQ(M::WindowsVRRenderScale(), 1.0f) << "before the options are installed";
  InstallOptions(1, 1);
  // Changed before the manager exists, because the last check reads the scale that creation hands
  // to the headset.
  Options::SetOption(Options::VR_RENDER_SCALE, 10);
  EXPECT_FLOAT_EQ(M::WindowsVRRenderScale(), 1.5f);
  MakeManager();
  EXPECT_FLOAT_EQ(HeadsetRuntime::renderViewportScale(), 1.5f);
}

TEST_F(VRModeManagerTest, FixedResetPoseIsRecordedFromTheHeadAndFeet) {
  MakeManager();
  const engine::Quaternion turned = engine::Quaternion::Euler(0.0f, 45.0f, 0.0f);
  // The root turns before the head is placed. In the other order the turn would swing the head, a
  // descendant of the root, away from the position checked below.
  oculus.root->transform()->SetRotation(turned);
  oculus.head->SetPosition(engine::Vector3(1.0f, 1.7f, 2.0f));
  manager->SetFixedResetPositionCurrent();
  EXPECT_TRUE(manager->hasFixedResetPosition);
  EXPECT_LT((manager->fixedResetPosition - engine::Vector3(1.0f, 1.7f, 2.0f)).magnitude(), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(manager->fixedResetRotation, turned), 0.01f);
  // Clearing drops only the flag; the recorded position and rotation keep their values.
  manager->ClearFixedResetPosition();
  EXPECT_FALSE(manager->hasFixedResetPosition);
}

TEST_F(VRModeManagerTest, SteadyFramesAllocateNothing) {
  InstallOptions(1, 1);
  MakeManager();
  // Lets first-time work, such as a buffer growing to its size, finish before counting starts.
  StepFrames(3);
  aerie::testing::AllocationCounter steady;
  // Calls the manager's own step rather than the fixture's, so the count covers this component and
  // not the rest of the world's frame.
  for (int i = 0; i < 200; ++i) manager->StepFrame();
  EXPECT_EQ(steady.Count(), 0);
}

}  // namespace
}  // namespace game
