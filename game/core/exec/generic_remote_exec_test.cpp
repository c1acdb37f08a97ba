/*
 * Tests components that act on objects known only by GUID, whether or not those objects are
 * loaded. Registering an object by hand or waking an activator stands for its scene loading, and
 * destroying the object stands for unloading. Calls are read from the recorder log, and activation
 * state from the target itself or from the save data.
 */
#include "game/core/exec/generic_remote_exec.h"

#include <gtest/gtest.h>

#include "game/core/exec/exec_test_support.h"
#include "game/core/exec/generic_exec_remote_activator.h"
#include "game/core/save/game_save.h"
#include "game/core/save/save_object_activator.h"
#include "game/core/save/save_test_support.h"

namespace game {
namespace {

using exec_test::ExecRecorder;
using GlobalReference::GlobalReferenceField;
using GlobalReference::GlobalReferences;
using Log = std::vector<std::string>;

const Guid kTarget = GuidText::FromText("0b5e1d2c-3f4a-4b6c-8d9e-a1b2c3d4e5f6");
const Guid kOther = GuidText::FromText("7c8d9e0f-1a2b-4c3d-9e4f-5a6b7c8d9e0f");
const Guid kActivatorA = GuidText::FromText("11111111-2222-4333-8444-555555555555");
const Guid kActivatorB = GuidText::FromText("66666666-7777-4888-9999-aaaaaaaaaaaa");

class RemoteWiringTest : public GameSave::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    GameSave::Initialize();
    ExecRecorder::log = &calls;
  }
  void TearDown() override {
    ExecRecorder::log = nullptr;
    SaveFolderTest::TearDown();
  }
  // An activator as its scene creates it: authored inactive, then woken.
  SaveObjectActivator* Activator(const Guid& guid, engine::GameObject* target) {
    // The holder stays inactive until the GUID, target and default are set, because waking it is
    // what makes the activator read them.
    auto* holder = MakeInactiveObject("activator");
    auto* a = holder->AddComponent<SaveObjectActivator>();
    a->guid_.SetGuid(guid);
    a->target = target;
    a->defaultActive = target->activeSelf();
    holder->SetActive(true);
    return a;
  }
  static bool Stored(const Guid& guid, bool fallback) {
    // The fallback comes back when nothing is stored, so a caller passes the opposite of the value
    // it expects.
    bool v = fallback;
    GameSave::LoadField(guid, "", SaveObjectActivator::kTargetActiveField, v, fallback);
    return v;
  }

  Log calls;
};

TEST_F(RemoteWiringTest, RemoteExecRunsTargetsOnceTheyHaveRegistered) {
  auto* remote = MakeComponent<GenericRemoteExec>("remote");
  // The middle reference has an empty GUID and must not stop the loop from reaching the last one.
  remote->remoteExecs = {GlobalReferenceField(kTarget), GlobalReferenceField(), GlobalReferenceField(kOther)};
  IExec* exec = remote;
  exec->Execute();  // the target's scene is not loaded
  EXPECT_EQ(calls, Log{});

  GlobalReferences::Set(kTarget, MakeComponent<ExecRecorder>("target"));
  GlobalReferences::Set(kOther, MakeObject("not an IExec"));
  exec->Execute();
  EXPECT_EQ(calls, Log{"target"});

  // The registry keeps its entry and the field its cache, but both now read as null, so the next
  // run adds no call.
  engine::Object::DestroyImmediate(GlobalReferences::GetObject(kTarget));  // its scene unloads
  exec->Execute();
  EXPECT_EQ(calls, Log{"target"});
}

TEST_F(RemoteWiringTest, RemoteActivatorSwitchesLoadedTargetsAndRecordsUnloadedOnes) {
  auto* shown = MakeObject("shown");
  shown->SetActive(false);
  auto* hidden = MakeObject("hidden");
  auto* both = MakeObject("both");
  both->SetActive(false);
  Activator(kActivatorA, shown);
  Activator(kActivatorB, hidden);
  const Guid kBoth = kTarget;
  Activator(kBoth, both);

  auto* remote = MakeComponent<GenericExecRemoteActivator>("remote");
  remote->activate = {GlobalReferenceField(kActivatorA), GlobalReferenceField(kBoth), GlobalReferenceField(kOther),
                      GlobalReferenceField()};
  // kBoth is in both lists and its target starts inactive. Deactivating first and activating
  // second leaves it active; the opposite order would leave it inactive.
  remote->deactivate = {GlobalReferenceField(kActivatorB), GlobalReferenceField(kBoth)};
  static_cast<IExec*>(remote)->Execute();

  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(both->activeSelf()) << "deactivation runs first";
  EXPECT_TRUE(Stored(kOther, false)) << "an activator that is not loaded gets its state recorded";

  // The unloaded activator's scene loads: it applies the recorded state.
  auto* later = MakeObject("later");
  // Inactive here means the default is inactive too, so only the recorded state can explain the
  // target ending up active.
  later->SetActive(false);
  Activator(kOther, later);
  EXPECT_TRUE(later->activeSelf());
}

}  // namespace
}  // namespace game
