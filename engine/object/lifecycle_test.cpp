/*
 * Checks which lifecycle callbacks a component type registers and the order in which they run.
 * Recorder appends its id and the callback's name to the shared g_calls list, and the order test
 * compares that list after adding the component and after each StepFrame. The list is cleared
 * between phases, so an expectation covers one phase alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

std::vector<std::string> g_calls;

class Recorder : public Behaviour {
  AERIE_COMPONENT(Recorder, Behaviour)
 public:
  std::string id = "r";
  static void Describe(engine::TypeBuilder<Recorder>& t) { t.Field("id", &Recorder::id); }

 protected:
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
  void OnApplicationQuit() override { g_calls.push_back(id + ".OnApplicationQuit"); }
};

// Overrides Update alone, so its callback mask should equal kCbUpdate with no other bit set.
class OnlyUpdate : public Behaviour {
  AERIE_COMPONENT(OnlyUpdate, Behaviour)
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

class LifecycleTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { g_calls.clear(); }
};

TEST_F(LifecycleTest, MaskHoldsOnlyOverriddenCallbacks) {
  uint32_t m = OnlyUpdate::StaticType().callbackMask();
  EXPECT_EQ(m, engine::kCbUpdate);
  EXPECT_EQ(Recorder::StaticType().callbackMask() & engine::kCbOnTriggerEnter, 0u);
  EXPECT_NE(Recorder::StaticType().callbackMask() & engine::kCbAwake, 0u);
}

TEST_F(LifecycleTest, FirstFramesRunCallbacksInEngineOrder) {
  auto* go = MakeObject("a");
  go->AddComponent<Recorder>();
  // The object is already active, so waking and enabling happen inside AddComponent, while Start
  // waits for the first frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_calls.clear();
  StepFrame();  // 1/72 s: no physics step yet
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
  g_calls.clear();
  StepFrame();  // 2/72 s: one physics step is due
  // Start is gone because it ran in the first frame, and the physics step comes before Update.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

}  // namespace
