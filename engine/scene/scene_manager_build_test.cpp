// Scenes larger than one frame's share of building: built over frames out of sight, then
// woken together in one frame.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

// Probes P0 to P<n-1> in groups of five under the first of each, each aiming at the next (the
// last at the first), with a few faults on the way.
std::string ManyProbes(int n) {
  std::string text = "objects:\n";
  for (int i = 0; i < n; ++i) {
    const std::string parent = i % 5 == 0 ? std::string() : fmt::format(", parent: {}", i - i % 5);
    std::string fields = fmt::format("count: {}, target: {{ref: {}}}", i, (i + 1) % n);
    if (i % 97 == 13) fields += ", nonsense: 1";
    if (i % 101 == 50) fields += ", partner: {ref: 100000}";
    text += fmt::format("  - {{id: {}, name: P{}{}, components: [{{type: Probe, fields: {{{}}}}}]}}\n", i, i, parent,
                        fields);
  }
  return text;
}

constexpr int kProbes = 300;

class SceneBuildOverFramesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    AddScene("alpha", "objects:\n  - {id: 1, name: A1, components: [{type: Probe}]}\n");
    AddScene("beta", "objects:\n  - {id: 1, name: B1}\n");
    AddScene("gamma", "objects:\n  - {id: 1, name: G1}\n");
    AddScene("delta", "objects:\n  - {id: 1, name: D1}\n");
    AddScene("big", ManyProbes(kProbes));
  }
  // The probes of the big scene that have woken, and the errors logged, since the last call.
  int NewlyAwake() {
    int n = 0;
    for (const std::string& e : Events()) n += e.rfind("Awake P", 0) == 0 ? 1 : 0;
    Events().clear();
    return n;
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const LogEntry& e : log.Entries()) {
      if (e.type == LogType::Error) out.push_back(e.message);
    }
    log.Clear();
    return out;
  }
  // The big scene's probes, found by a search that includes inactive objects.
  static std::vector<Probe*> BigProbes() {
    std::vector<Probe*> out;
    for (Probe* p : Object::FindObjectsOfType<Probe>(true)) {
      if (p->gameObject()->name().rfind("P", 0) == 0) out.push_back(p);
    }
    return out;
  }
};

TEST_F(SceneBuildOverFramesTest, ALargeSceneIsBuiltOutOfSightAndWakesInOneFrame) {
  Load("alpha");
  Events().clear();
  log.Clear();
  int loadedCalls = 0;
  SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) {
    ++loadedCalls;
    EXPECT_EQ(s->name(), "big");
  });
  auto op = SceneManager::LoadSceneAsync("big", LoadSceneMode::Additive);
  StepFrame();
  ASSERT_FLOAT_EQ(op->progress(), 0.9f);
  int frames = 0;
  while (!op->isDone() && frames < 100) {
    StepFrame();
    ++frames;
    if (op->isDone()) break;
    SCOPED_TRACE(frames);
    // Being built: nothing of it shows, whatever activation says meanwhile.
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(NewlyAwake(), 0);
    EXPECT_EQ(GameObject::Find("P0"), nullptr);
    EXPECT_EQ(Object::FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_FALSE(SceneManager::GetSceneByName("big")->IsValid());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(loadedCalls, 0);
    if (frames == 1) {
      const std::vector<Probe*> built = BigProbes();
      EXPECT_FALSE(built.empty());
      EXPECT_LT(built.size(), static_cast<size_t>(kProbes));
      ASSERT_NE(built[0]->gameObject()->scene(), nullptr);
      EXPECT_TRUE(built[0]->gameObject()->scene()->GetRootGameObjects().empty());
    }
  }
  EXPECT_GE(frames, 3);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(loadedCalls, 1);
  const std::vector<std::string> events = Events();
  EXPECT_EQ(NewlyAwake(), kProbes);
  const std::vector<std::string> errors = Errors();
  EXPECT_EQ(errors.size(), 6u);

  Scene* big = SceneManager::GetSceneByName("big");
  ASSERT_TRUE(big->isLoaded());
  EXPECT_EQ(big->rootCount(), kProbes / 5);
  GameObject* p7 = Find(big, "P7");
  ASSERT_NE(p7, nullptr);
  EXPECT_EQ(p7->transform()->parent()->gameObject()->name(), "P5");
  EXPECT_EQ(p7->GetComponent<Probe>()->target->name(), "P8");
  EXPECT_EQ(Find(big, "P299")->GetComponent<Probe>()->target->name(), "P0");

  // A load of the same scene in one frame wakes the same objects in the same order, with the
  // same messages.
  ASSERT_TRUE(SceneManager::LoadScene("big", LoadSceneMode::Additive));
  StepFrame();
  EXPECT_EQ(Events(), events);
  EXPECT_EQ(Errors(), errors);
}

TEST_F(SceneBuildOverFramesTest, UnloadsAndOtherLoadsDuringABuild) {
  Load("alpha");
  Load("beta");
  auto big = SceneManager::LoadSceneAsync("big", LoadSceneMode::Additive);
  StepFrames(2);  // read, then the build begins
  ASSERT_FALSE(big->isDone());
  ASSERT_FALSE(BigProbes().empty());

  auto gamma = SceneManager::LoadSceneAsync("gamma", LoadSceneMode::Additive);
  auto unload = SceneManager::UnloadSceneAsync("beta");
  ASSERT_NE(unload, nullptr);
  EXPECT_EQ(SceneManager::UnloadSceneAsync("big"), nullptr);  // not loaded yet
  EXPECT_TRUE(LoggedError("Scene \"big\" cannot be unloaded: it is not loaded"));
  EXPECT_TRUE(SceneManager::LoadScene("delta", LoadSceneMode::Additive));
  StepFrame();
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(SceneManager::GetSceneByName("beta")->IsValid());
  EXPECT_TRUE(SceneManager::GetSceneByName("delta")->isLoaded());
  EXPECT_FALSE(big->isDone());
  EXPECT_FLOAT_EQ(gamma->progress(), 0.9f);
  int frames = 0;
  while (!big->isDone() && frames++ < 100) {
    EXPECT_FALSE(gamma->isDone());
    StepFrame();
  }
  ASSERT_TRUE(big->isDone());
  // The next load began with what was left of the frame's share.
  EXPECT_TRUE(gamma->isDone());
  ASSERT_EQ(SceneManager::sceneCount(), 4);
  const char* order[] = {"alpha", "delta", "big", "gamma"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SceneManager::GetSceneAt(i)->name(), order[i]);
}

TEST_F(SceneBuildOverFramesTest, ASingleModeLoadUnloadsTheScenesAsItsBuildBegins) {
  Scene* alpha = Load("alpha");
  GameObject* kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  std::vector<std::string> unloaded;
  SceneManager::sceneUnloaded().Add([&](Scene* s) { unloaded.push_back(s->name()); });
  auto op = SceneManager::LoadSceneAsync("big", LoadSceneMode::Single);
  StepFrame();
  EXPECT_TRUE(alpha->isLoaded());
  StepFrame();
  ASSERT_FALSE(op->isDone());
  EXPECT_EQ(unloaded, std::vector<std::string>{"alpha"});
  EXPECT_FALSE(SceneManager::GetActiveScene()->IsValid());
  while (!op->isDone()) StepFrame();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "big");
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_TRUE(Object::IsAlive(kept));
}

TEST_F(SceneBuildOverFramesTest, ObjectsDestroyedDuringTheBuildAreLeftOutAndAResetEndsIt) {
  Load("alpha");
  auto op = SceneManager::LoadSceneAsync("big", LoadSceneMode::Additive);
  StepFrames(2);
  std::vector<Probe*> built = BigProbes();
  ASSERT_GE(built.size(), 2u);
  // P0 is the parent of P1 to P4 and the target of P299; parents and references are set once
  // every object is built.
  ASSERT_EQ(built[0]->gameObject()->name(), "P0");
  ASSERT_EQ(built[1]->gameObject()->name(), "P1");
  Object::DestroyImmediate(built[0]->gameObject());
  Object::Destroy(built[1]->gameObject());
  Events().clear();
  while (!op->isDone()) StepFrame();
  Scene* big = SceneManager::GetSceneByName("big");
  EXPECT_EQ(Find(big, "P0"), nullptr);
  EXPECT_EQ(Find(big, "P1"), nullptr);
  EXPECT_EQ(NewlyAwake(), kProbes - 2);
  GameObject* p2 = Find(big, "P2");
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p2->transform()->parent(), nullptr);
  EXPECT_EQ(Find(big, "P0"), nullptr);
  EXPECT_EQ(Find(big, "P299")->GetComponent<Probe>()->target.Get(), nullptr);

  // A World reset in the middle of a build takes it away with everything else.
  SceneManager::LoadSceneAsync("big", LoadSceneMode::Additive);
  StepFrames(2);
  ASSERT_TRUE(SceneManager::IsBusy());
  World::Reset();
  StepFrames(3);
  EXPECT_FALSE(SceneManager::IsBusy());
  EXPECT_EQ(SceneManager::sceneCount(), 0);
}

}  // namespace
}  // namespace engine::scene_test
