/*
 * Checks the life of objects and components under a World: the order of callbacks, deferred and
 * immediate destruction, lookup, quitting, and physics dispatch. Small test components either
 * append their calls to one shared log or run a function the test hands them, so that a test can
 * act in the middle of a pass or a destruction. A typical test builds objects, empties the log of
 * the setup calls, steps frames or flushes the pending destroys, and compares the log with the
 * exact sequence expected. Layers, tags and the command line are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/application.h"
#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Object;
using engine::Ref;

// Shared by all recorders, so the order of calls across different components can be compared. It
// outlives each test's world, hence the clearing in SetUp.
std::vector<std::string> g_calls;

// Logs under the id held at the moment of the call: a recorder added to an active object writes
// "r.Awake" and "r.OnEnable" before the test can give it another id.
class Recorder : public Behaviour {
  AERIE_COMPONENT(Recorder, Behaviour)
 public:
  std::string id = "r";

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

// Overrides a single callback, so its type's mask has just one bit. The function in onUpdate lets
// a test change the world while the update pass is walking its list.
class OnlyUpdate : public Behaviour {
  AERIE_COMPONENT(OnlyUpdate, Behaviour)
 public:
  int updates = 0;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
};

// Overrides through an intermediate class still count as overrides.
class Derived : public OnlyUpdate {
  AERIE_COMPONENT(Derived, OnlyUpdate)
};

// Deliberately no engine type: lookups must also work for a plain interface that knows nothing of
// Object.
struct IDamage {
  virtual ~IDamage() = default;
  virtual int Amount() const = 0;
};

// IDamage is a second polymorphic base, so its part of the object normally lies at another address
// than the Spikes pointer. A lookup by interface therefore has to adjust the pointer, not just
// reinterpret it.
class Spikes : public Behaviour, public IDamage {
  AERIE_COMPONENT(Spikes, Behaviour)
 public:
  int Amount() const override { return 3; }
};

// Its function runs inside OnDestroy, while the destruction of the surrounding tree is still under
// way.
class Hooked : public Behaviour {
  AERIE_COMPONENT(Hooked, Behaviour)
 public:
  std::function<void()> onDestroy;

 protected:
  void OnDestroy() override {
    g_calls.push_back("hooked.OnDestroy");
    if (onDestroy) onDestroy();
  }
};

// Counts before it throws, so the second enter is counted even though it fails.
class TriggerWatcher : public Behaviour {
  AERIE_COMPONENT(TriggerWatcher, Behaviour)
 public:
  int enters = 0, exits = 0;

 protected:
  void OnTriggerEnter(engine::Collider*) override {
    ++enters;
    if (enters == 2) throw std::runtime_error("trigger failed");
  }
  void OnTriggerExit(engine::Collider*) override { ++exits; }
};

// An engine object that is no component (an asset).
class Clip : public Object {
  AERIE_OBJECT(Clip, Object)
 public:
  float length = 1.0f;
};

class LifecycleTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { g_calls.clear(); }
  // The id is set after AddComponent has returned. On an active object the wake-up calls are
  // already logged as "r" by then; on an inactive one every call carries the given id.
  Recorder* AddRecorder(GameObject* go, const std::string& id) {
    auto* r = go->AddComponent<Recorder>();
    r->id = id;
    return r;
  }
  // Empties the log as it returns it, so each comparison covers just the calls since the one
  // before.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

// Derived overrides nothing itself, yet must have the bit it inherits from OnlyUpdate; without it,
// its Update would never be run.
TEST_F(LifecycleTest, MaskHoldsOnlyOverriddenCallbacks) {
  EXPECT_EQ(OnlyUpdate::StaticType().callbackMask(), engine::kCbUpdate);
  EXPECT_EQ(Derived::StaticType().callbackMask(), engine::kCbUpdate);
  EXPECT_EQ(Recorder::StaticType().callbackMask() & engine::kCbOnTriggerEnter, 0u);
  EXPECT_NE(Recorder::StaticType().callbackMask() & engine::kCbAwake, 0u);
}

TEST_F(LifecycleTest, FirstFramesRunCallbacksInEngineOrder) {
  auto* go = MakeObject("a");
  go->AddComponent<Recorder>();
  // Awake and OnEnable run within AddComponent itself, whereas Start waits for the next frame.
  EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable"}));
  StepFrame();  // 1/72 s: no physics step due yet
  EXPECT_EQ(Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
  StepFrame();  // 2/72 s: one physics step of 0.02 s is due
  EXPECT_EQ(Take(), (Calls{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsRunInCreationOrderEvenAfterReEnabling) {
  auto* go = MakeObject();
  auto* a = AddRecorder(go, "a");
  AddRecorder(go, "b");
  StepFrame();
  a->SetEnabled(false);
  a->SetEnabled(true);
  // Drops a.OnDisable and a.OnEnable along with the first frame's calls. Start must not show up
  // again below, since a component starts once however often it is switched.
  Take();
  StepFrame();
  EXPECT_EQ(Take(), (Calls{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationParentsFirst) {
  auto* root = MakeInactiveObject("root");
  auto* child = MakeObject("child", root);
  AddRecorder(root, "p");
  AddRecorder(child, "c");
  StepFrame();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  root->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  // Each component is woken and enabled before the walk goes on to the next object; the walk does
  // not wake the whole tree first and enable it afterwards.
  EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  root->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable"}));
  root->SetActive(true);  // woken once only
  EXPECT_EQ(Take(), (Calls{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButStartsOnlyOnceEnabled) {
  auto* go = MakeInactiveObject();
  auto* r = AddRecorder(go, "r");
  // Switched off before it was ever woken. Awake depends on the object being active, OnEnable and
  // Start on the behaviour being enabled too.
  r->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"r.Awake"}));
  StepFrames(3);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"r.OnEnable"}));
  StepFrame();
  Calls c = Take();
  ASSERT_FALSE(c.empty());
  // Only the first entry is compared, so it does not matter whether a physics step falls into this
  // frame.
  EXPECT_EQ(c[0], "r.Start");
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto* go = MakeObject("doomed");
  auto* r = AddRecorder(go, "r");
  Ref<Recorder> ref(r);
  Ref<GameObject> goRef(go);
  StepFrame();
  Take();
  Object::Destroy(go);
  EXPECT_TRUE(go->IsDestroyRequested());
  EXPECT_TRUE(ref);  // still there until the frame ends
  StepFrame();
  // It still ran this frame's callbacks, then went in the frame's last step.
  EXPECT_EQ(Take(), (Calls{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
  // A reference to a destroyed object equals null and an empty reference, but not a reference to a
  // live object.
  EXPECT_TRUE(ref == Ref<Recorder>());
  EXPECT_FALSE(Ref<GameObject>(MakeObject()) == goRef);
  StepFrame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndSkipsOnDestroyOfNeverWokenComponents) {
  auto* root = MakeObject("root");
  auto* child = MakeObject("child", root);
  AddRecorder(root, "p");
  AddRecorder(child, "c");
  auto* sleeper = MakeInactiveObject("sleeper");
  sleeper->transform()->SetParent(root->transform());
  AddRecorder(sleeper, "s");
  Take();
  Ref<GameObject> childRef(child), sleeperRef(sleeper);
  Object::Destroy(root);
  // Flushes the destroys without a frame, so no Start or Update calls mix into the log.
  world().DestroyPending();
  // The whole tree is disabled before the first OnDestroy, so p.OnDestroy comes after c.OnDisable.
  // The sleeper was never woken and logs nothing, though its object goes as well.
  EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(sleeperRef);
}

TEST_F(LifecycleTest, DestroyOfAComponentLeavesItsObject) {
  auto* go = MakeObject();
  auto* r = AddRecorder(go, "r");
  Take();
  Object::DestroyImmediate(r);
  EXPECT_EQ(Take(), (Calls{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  // The one component left is the transform; asking to destroy that on its own logs an error.
  EXPECT_EQ(go->components().size(), 1u);
  Object::Destroy(go->transform());
  EXPECT_TRUE(LoggedError("Transform"));
}

TEST_F(LifecycleTest, DestroyCallbacksThatDestroyOrAddComponentsAreSafe) {
  auto* go = MakeObject();
  auto* hooked = go->AddComponent<Hooked>();
  auto* sibling = AddRecorder(go, "s");
  auto* child = MakeObject("child", go);
  auto* outside = MakeObject("outside");
  hooked->onDestroy = [&] {
    Object::DestroyImmediate(sibling);                    // a sibling the destruction has not reached yet
    go->AddComponent<OnlyUpdate>();                       // and a newcomer
    child->transform()->SetParent(outside->transform());  // refused: the tree is going
  };
  Take();
  Object::Destroy(go);
  StepFrame();
  Calls c = Take();
  // Both the hook and the destruction of the tree reach the sibling, yet it must be disabled and
  // destroyed exactly once.
  EXPECT_EQ(std::count(c.begin(), c.end(), "s.OnDestroy"), 1);
  EXPECT_EQ(std::count(c.begin(), c.end(), "s.OnDisable"), 1);
  EXPECT_TRUE(LoggedError("being destroyed"));
  EXPECT_EQ(outside->transform()->childCount(), 0);
  // Would be higher if the component added midway, or the child that tried to move out, had
  // outlived the tree.
  EXPECT_EQ(world().objectCount(), 2u);  // the outside object and its transform
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  auto* go = MakeObject();
  Ref<GameObject> ref(go);
  Object::Destroy(go, 0.5f);
  // 0.4 s is short of the 0.5 s delay; with the next 0.2 s the clock reaches 0.6 s and the object
  // is gone.
  StepSeconds(0.4f);
  EXPECT_TRUE(ref);
  StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheOthersRun) {
  // Made first, so it throws before the other's turn comes; the other's count of 1 shows that the
  // pass went on.
  auto* a = MakeComponent<OnlyUpdate>("thrower");
  auto* b = MakeComponent<OnlyUpdate>("after");
  a->onUpdate = [] { throw std::runtime_error("update failed"); };
  StepFrame();
  EXPECT_TRUE(LoggedException("update failed"));
  EXPECT_EQ(b->updates, 1);
  auto entries = log.Entries();
  bool named = false;
  // Message and context must match in the same entry: the log has to name the object whose
  // callback failed.
  for (auto& e : entries) named |= e.message == "update failed" && e.context.find("thrower") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(LifecycleTest, ChangesDuringAPassTakeEffectSafely) {
  auto* a = MakeComponent<OnlyUpdate>("a");
  auto* b = MakeComponent<OnlyUpdate>("b");
  OnlyUpdate* added = nullptr;
  a->onUpdate = [&] {
    b->SetEnabled(false);  // a later component switched off: not run in this pass
    if (!added) added = MakeComponent<OnlyUpdate>("late");
    // The function being run belongs to the component destroyed here. It can finish because
    // objects are deleted only once no callback is running.
    Object::DestroyImmediate(a->gameObject());  // itself, mid-pass
  };
  StepFrame();
  EXPECT_EQ(b->updates, 0);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->updates, 0);  // Start comes first, next frame
  StepFrame();
  EXPECT_EQ(added->updates, 1);
}

TEST_F(LifecycleTest, FindAndGetComponentByTypeAndInterface) {
  auto* root = MakeObject("root");
  auto* child = MakeObject("child", root);
  auto* spikes = child->AddComponent<Spikes>();
  EXPECT_EQ(root->GetComponentInChildren<IDamage>()->Amount(), 3);
  EXPECT_EQ(child->GetComponentInParent<engine::Transform>(), child->transform());
  EXPECT_EQ(spikes->GetComponent<IDamage>(), static_cast<IDamage*>(spikes));
  EXPECT_EQ(Object::FindObjectOfType<Spikes>(), spikes);
  EXPECT_EQ(Object::FindObjectOfType<IDamage>(), static_cast<IDamage*>(spikes));
  // Lookup by name searches this object alone; the Spikes sits on the child.
  EXPECT_EQ(root->GetComponent("Spikes"), nullptr);
  // Searches down and up both include the object they start from: root and child make 2 each way.
  EXPECT_EQ(root->transform()->GetComponentsInChildren<engine::Transform>().size(), 2u);
  EXPECT_EQ(child->GetComponentsInParent<engine::Transform>().size(), 2u);
  EXPECT_EQ(child->GetComponent("Spikes"), spikes);

  child->SetActive(false);
  EXPECT_EQ(Object::FindObjectOfType<Spikes>(), nullptr);
  EXPECT_EQ(Object::FindObjectOfType<Spikes>(true), spikes);
  EXPECT_EQ(root->GetComponentInChildren<Spikes>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Spikes>(true), spikes);
  // Active again, so that the null result below can come only from the disabled behaviour.
  child->SetActive(true);
  spikes->SetEnabled(false);
  EXPECT_EQ(Object::FindObjectOfType<Spikes>(), nullptr);
  EXPECT_EQ(GameObject::Find("child"), child);
}

TEST_F(LifecycleTest, AddComponentByNameAndRefusals) {
  auto* go = MakeObject();
  EXPECT_NE(go->AddComponent("Recorder"), nullptr);
  EXPECT_EQ(go->AddComponent("NoSuchType"), nullptr);
  EXPECT_TRUE(LoggedError("NoSuchType"));
  // These three names or types are known but still refused: the plain base class, the transform
  // the object already has, and a type that is no component.
  EXPECT_EQ(go->AddComponent("Behaviour"), nullptr);
  EXPECT_EQ(go->AddComponent(engine::Transform::StaticType()), nullptr);
  EXPECT_EQ(go->AddComponent(GameObject::StaticType()), nullptr);
}

TEST_F(LifecycleTest, QuitCallsQuitThenDestroysEverything) {
  auto* go = MakeObject();
  AddRecorder(go, "r");
  auto* sleeping = MakeInactiveObject();
  AddRecorder(sleeping, "s");
  Take();
  world().Quit();
  // The sleeping recorder gets no quit call and no destroy call, but its object is still counted
  // out below.
  EXPECT_EQ(Take(), (Calls{"r.OnApplicationQuit", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(world().objectCount(), 0u);
}

TEST_F(LifecycleTest, KeepAcrossLoadsMarksTheRootAndCallsTheSceneHook) {
  auto* root = MakeObject("root");
  auto* child = MakeObject("child", root);
  GameObject* kept = nullptr;
  world().SetDontDestroyOnLoadHook([&](GameObject* g) { kept = g; });
  // Called with the child's transform, but the mark and the hook go to the root of its tree.
  Object::DontDestroyOnLoad(child->transform());
  EXPECT_EQ(kept, root);
  EXPECT_TRUE(root->keepAcrossLoads());
}

TEST_F(LifecycleTest, PhysicsCallbacksReachOverridersOfActiveObjectsEvenWhenDisabled) {
  auto* w = MakeComponent<TriggerWatcher>();
  auto* other = MakeComponent<OnlyUpdate>();  // does not override: the dispatch is a no-op
  EXPECT_EQ(TriggerWatcher::StaticType().callbackMask(), engine::kCbOnTriggerEnter | engine::kCbOnTriggerExit);
  // A disabled behaviour still receives physics callbacks; only an inactive object stops them, as
  // the last dispatch shows.
  w->SetEnabled(false);
  w->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);
  // Stay is not overridden, so this does nothing and enters remains 1.
  w->DispatchTrigger(engine::TriggerEvent::Stay, nullptr);
  other->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);
  EXPECT_EQ(w->enters, 1);
  w->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);  // throws: logged
  EXPECT_TRUE(LoggedException("trigger failed"));
  w->gameObject()->SetActive(false);
  w->DispatchTrigger(engine::TriggerEvent::Exit, nullptr);
  EXPECT_EQ(w->exits, 0);
}

TEST_F(LifecycleTest, AssetsAreObjectsToo) {
  // The world takes ownership of an object made with plain new, so the test must not delete it.
  auto* clip = new Clip();
  clip->SetName("whistle");
  EXPECT_EQ(Object::FindObjectOfType<Clip>(), clip);
  EXPECT_EQ(engine::TypeRegistry::Find("Clip"), &Clip::StaticType());
  EXPECT_NE(clip->GetInstanceID(), MakeObject()->GetInstanceID());
  Ref<Clip> ref(clip);
  Object::Destroy(clip);
  world().DestroyPending();
  EXPECT_FALSE(ref);
  auto* kept = new Clip();
  world().Quit();  // quitting destroys assets as well
  EXPECT_EQ(world().objectCount(), 0u);
  (void)kept;
}

TEST_F(LifecycleTest, LayersAndTags) {
  auto* go = MakeObject();
  EXPECT_EQ(engine::LayerMask::NameToLayer("Water"), 4);
  engine::LayerMask::SetLayerName(9, "Bird");
  // Bit 9 for Bird and bit 0 for Default: 512 + 1 = 513.
  EXPECT_EQ(engine::LayerMask::GetMask({"Bird", "Default"}), (1 << 9) | 1);
  go->SetLayer(9);
  EXPECT_EQ(go->layer(), 9);
  // Layer 32 has no bit in a 32-bit mask; it is refused with an error and the object keeps layer
  // 9.
  go->SetLayer(32);
  EXPECT_TRUE(LoggedError("layer"));
  EXPECT_EQ(go->layer(), 9);
  go->SetTag("Expensive");
  EXPECT_EQ(GameObject::FindWithTag("Expensive"), go);
}

TEST_F(LifecycleTest, LayerNamesResetWithTheWorld) {
  // The previous test named layer 9; every test starts from the engine's names.
  EXPECT_EQ(engine::LayerMask::NameToLayer("Bird"), -1);
}

TEST_F(LifecycleTest, CommandLineKeepsProgramPathFirst) {
  const char* argv[] = {"/bin/aerie", "LANG=de", "NOVR"};
  // The cast is needed because the call takes char**, as main receives it, while the literals are
  // const.
  engine::Application::SetCommandLineArgs(3, const_cast<char**>(argv));
  ASSERT_EQ(engine::Application::GetCommandLineArgs().size(), 3u);
  EXPECT_EQ(engine::Application::GetCommandLineArgs()[0], "/bin/aerie");
}

}  // namespace
