/*
 * Runs SceneManager through simulated frames and checks when scenes appear, in what order their
 * objects hear callbacks, and when they go. The fixture lists three small scenes as YAML text
 * before each test. A request only queues work: nothing is read or integrated until a stepped
 * frame reaches the UpdatePreloading step of the loop's EarlyUpdate stage. Probe components write
 * their callbacks into Events(), to which some tests add entries of their own, so one list shows
 * the order across both. Refused requests show as null or false results together with a logged
 * error.
 */
#include <gtest/gtest.h>

#include "engine/loop/frame_loop.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

class SceneManagerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The order of these calls sets the build indices the tests rely on: alpha 0, beta 1, gamma 2.
    // A2 is a child of A1, so alpha has one root, while gamma has two.
    AddScene(
        "alpha",
        "objects:\n  - {id: 1, name: A1, components: [{type: Probe}]}\n  - {id: 2, name: A2, parent: 1, components: [{type: Probe}]}\n");
    AddScene("beta", "objects:\n  - {id: 1, name: B1, components: [{type: Probe}]}\n");
    // No Probe here, so loading gamma adds nothing to Events().
    AddScene("gamma", "objects:\n  - {id: 1, name: G1}\n  - {id: 2, name: G2}\n");
  }
};

TEST_F(SceneManagerTest, AnAsynchronousLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  int completed = 0;
  auto op = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  ASSERT_NE(op, nullptr);
  // Cleared before the first frame runs, so the load gets no chance to activate.
  op->SetAllowSceneActivation(false);
  op->AddCompletedListener([&](AsyncOperation& o) {
    ++completed;
    EXPECT_TRUE(o.isDone());
  });
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  // The first frame takes the load to 0.9; the other four show that it stays there however long it
  // is held.
  for (int i = 0; i < 5; ++i) {
    StepFrame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // A failed lookup gives an invalid Scene rather than null, which is why the result can be used
    // without a null check.
    EXPECT_FALSE(SceneManager::GetSceneByName("alpha")->IsValid());
  }
  // Both objects of alpha carry a Probe, so an empty list proves that none of them woke while the
  // load was held.
  EXPECT_TRUE(Events().empty());
  op->SetAllowSceneActivation(true);
  // One frame is enough, because the reading was over before the hold was lifted.
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(SceneManager::GetSceneByName("alpha")->isLoaded());
  // A listener added after the end is called at once.
  op->AddCompletedListener([&](AsyncOperation&) { ++completed; });
  EXPECT_EQ(completed, 2);
}

// Asynchronous loads are integrated in the order of their requests. Beta is read to 0.9 but has to
// wait behind alpha, although its own activation was never held.
TEST_F(SceneManagerTest, AHeldLoadHoldsBackTheLoadsRequestedAfterIt) {
  auto first = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  auto second = SceneManager::LoadSceneAsync("beta", LoadSceneMode::Additive);
  first->SetAllowSceneActivation(false);
  StepFrames(4);
  EXPECT_FLOAT_EQ(second->progress(), 0.9f);
  EXPECT_FALSE(second->isDone());
  first->SetAllowSceneActivation(true);
  // Releasing the first load lets both finish within this one frame, and the scene indices below
  // follow the request order.
  StepFrame();
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "alpha");
  EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "beta");
}

// One scene is read per frame here. Left alone, alpha would go first as the earlier request; with
// priority 5 beta reaches 0.9 in the first frame while alpha is still at 0, and alpha follows in
// the second.
TEST_F(SceneManagerTest, HigherPriorityLoadsAreReadFirst) {
  auto low = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  auto high = SceneManager::LoadSceneAsync("beta", LoadSceneMode::Additive);
  // Held so that its progress rests at 0.9 once read and can be compared exactly.
  low->SetAllowSceneActivation(false);
  high->SetPriority(5);
  StepFrame();
  EXPECT_FLOAT_EQ(high->progress(), 0.9f);
  EXPECT_FLOAT_EQ(low->progress(), 0.0f);
  StepFrame();
  EXPECT_FLOAT_EQ(low->progress(), 0.9f);
}

// Names have to match a listed scene exactly: the cases cover an unlisted name, a difference in
// case alone, no name at all and a path in place of a name.
TEST_F(SceneManagerTest, UnknownNamesAreRefusedWithoutAnOperation) {
  struct Case {
    const char* name;
  } cases[] = {{"delta"}, {"Alpha"}, {""}, {"../alpha"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_EQ(SceneManager::LoadSceneAsync(c.name), nullptr);
    EXPECT_FALSE(SceneManager::LoadScene(c.name));
    EXPECT_TRUE(capture.Contains(LogType::Error, fmt::format("Scene \"{}\" cannot be loaded", c.name)));
  }
  // With three scenes listed the valid indices are 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(SceneManager::LoadSceneAsync(3), nullptr);
  EXPECT_EQ(SceneManager::LoadSceneAsync(-1), nullptr);
  EXPECT_TRUE(LoggedError("build index 3 cannot be loaded"));
  // Frames are run after the refusals to show that none of them left a load queued.
  StepFrames(3);
  EXPECT_EQ(SceneManager::sceneCount(), 0);
}

TEST_F(SceneManagerTest, ASynchronousLoadCompletesInTheNextFrameWithTheEnginesCallbackOrder) {
  std::vector<std::string> seen;
  // Pushes into the same list as the probes, which places the notification among their callbacks.
  SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode mode) {
    Events().push_back("sceneLoaded " + s->name());
    EXPECT_EQ(mode, LoadSceneMode::Additive);
  });
  // A step placed after the preloading step sees the scene integrated already.
  FrameLoop loop = FrameLoop::Default();
  loop.Find(StageKind::EarlyUpdate)->InsertAfter("UpdatePreloading", FrameStep{"Probe", [] {
                                                                                 Events().push_back("after preloading");
                                                                               }});
  // The step was inserted into a local loop, so it takes effect only once that loop is set on the
  // world.
  world().SetFrameLoop(loop);

  ASSERT_TRUE(SceneManager::LoadScene("alpha", LoadSceneMode::Additive));
  // Even a synchronous load only queues the scene; it is integrated in the next frame.
  EXPECT_FALSE(SceneManager::GetSceneByName("alpha")->IsValid());
  StepFrame();
  // The parent gets Awake and OnEnable before its child gets either. The notification comes once
  // the whole scene is awake, and Start waits until preloading is over, then runs for both objects
  // before the first Update.
  const std::vector<std::string> expected = {"Awake A1",          "OnEnable A1",      "Awake A2", "OnEnable A2",
                                             "sceneLoaded alpha", "after preloading", "Start A1", "Start A2",
                                             "Update A1",         "Update A2"};
  EXPECT_EQ(Events(), expected);
}

TEST_F(SceneManagerTest, ASynchronousLoadDoesNotWaitForAHeldAsynchronousOne) {
  auto held = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  held->SetAllowSceneActivation(false);
  // Lets alpha be read and come to rest at its hold before the synchronous request is made.
  StepFrame();
  std::vector<std::string> loaded;
  SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
  ASSERT_TRUE(SceneManager::LoadScene(1, LoadSceneMode::Additive));
  StepFrame();
  // Beta overtakes the held alpha, which an asynchronous request could not do.
  EXPECT_EQ(loaded, std::vector<std::string>{"beta"});
  EXPECT_FALSE(held->isDone());
  held->SetAllowSceneActivation(true);
  StepFrame();
  EXPECT_EQ(loaded, (std::vector<std::string>{"beta", "alpha"}));
}

TEST_F(SceneManagerTest, ALoadRequestedDuringTheLoadedNotificationRunsInALaterFrame) {
  SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) {
    // The handler hears beta's load too; without the name check it would request beta again each
    // time.
    if (s->name() == "alpha") SceneManager::LoadScene("beta", LoadSceneMode::Additive);
  });
  Load("alpha");
  EXPECT_FALSE(SceneManager::GetSceneByName("beta")->IsValid());
  StepFrame();
  EXPECT_TRUE(SceneManager::GetSceneByName("beta")->isLoaded());
}

// Without the step even reading does not begin: progress is still 0 after five frames. The request
// is kept, though, and completes once the default loop is back.
TEST_F(SceneManagerTest, LoadsAreIntegratedOnlyWhereTheLoopHasThePreloadingStep) {
  FrameLoop loop = FrameLoop::Default();
  ASSERT_TRUE(loop.Find(StageKind::EarlyUpdate)->RemoveStep("UpdatePreloading"));
  world().SetFrameLoop(loop);
  auto op = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  StepFrames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  world().SetFrameLoop(FrameLoop::Default());
  StepFrames(2);
  EXPECT_TRUE(op->isDone());
}

TEST_F(SceneManagerTest, SingleLoadsReplaceTheLoadedScenesButKeepObjectsKeptAcrossLoads) {
  std::vector<std::string> unloaded;
  SceneManager::sceneUnloaded().Add([&](Scene* s) { unloaded.push_back(s->name()); });
  Scene* alpha = Load("alpha", LoadSceneMode::Single);
  // Load without a mode adds the scene, so alpha stays loaded and remains the active one.
  Load("beta");
  EXPECT_EQ(SceneManager::GetActiveScene(), alpha);
  GameObject* kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  EXPECT_EQ(kept->scene(), SceneManager::KeptAcrossLoadsScene());
  // A Ref reads as null once its object is destroyed, so it can be checked after the load.
  Ref<GameObject> a1 = Find(alpha, "A1");
  // Moves the level time well past 0.1 seconds, so the check below passes only if the single load
  // restarts it.
  StepSeconds(1.0f);

  Scene* gamma = Load("gamma", LoadSceneMode::Single);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(a1.Get(), nullptr);
  EXPECT_TRUE(Object::IsAlive(kept));
  // The Scene pointer can still be asked after the unload; it then reports itself as invalid.
  EXPECT_FALSE(alpha->IsValid());
  EXPECT_FALSE(alpha->isLoaded());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene(), gamma);
  EXPECT_LT(Time::timeSinceLevelLoad(), 0.1f);
  // New objects go into the active scene.
  EXPECT_EQ(GameObject::Create("fresh")->scene(), gamma);
}

TEST_F(SceneManagerTest, ObjectsOfNoSceneGoWithASingleLoadUnlessKept) {
  // Made before any scene was loaded: they belong to no scene.
  GameObject* loose = GameObject::Create("loose");
  GameObject* kept = GameObject::Create("kept");
  GameObject* child = MakeObject("child", kept);
  Object::DontDestroyOnLoad(child);  // keeps its root
  Ref<GameObject> looseRef = loose;
  Load("alpha", LoadSceneMode::Single);
  EXPECT_EQ(looseRef.Get(), nullptr);
  EXPECT_TRUE(Object::IsAlive(kept));
  EXPECT_TRUE(Object::IsAlive(child));
  Load("beta", LoadSceneMode::Single);
  EXPECT_TRUE(Object::IsAlive(kept));
  // Kept before the manager was first used: it joined the kept-objects scene.
  EXPECT_EQ(kept->scene(), SceneManager::KeptAcrossLoadsScene());
  // Only kept counts: child hangs below it and loose was destroyed by the first load.
  EXPECT_EQ(SceneManager::KeptAcrossLoadsScene()->rootCount(), 1);
}

TEST_F(SceneManagerTest, AListedSceneWithoutAFileLoadsEmptyWithAnError) {
  // Listed without any text, so the name is accepted as a request and the failure comes only when
  // the file is read.
  buildList.push_back("ghost");
  ContentLibrary::SetBuildList(buildList);
  auto op = SceneManager::LoadSceneAsync("ghost", LoadSceneMode::Additive);
  ASSERT_NE(op, nullptr);
  StepFrames(2);
  // A failed read still completes the operation, so code waiting on it does not hang.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(LoggedError("scenes/ghost.yaml: cannot be read"));
  EXPECT_TRUE(SceneManager::GetSceneByName("ghost")->isLoaded());
  EXPECT_EQ(SceneManager::GetSceneByName("ghost")->rootCount(), 0);
}

TEST_F(SceneManagerTest, AnEmptySceneFileLoadsEmptyWithAnError) {
  const char* texts[] = {"", "  \n\t\n", "# nothing here yet\n  # still nothing\n", "---\n", "\xEF\xBB\xBF"};
  for (const char* text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // The same scene name is used for each text, so the engine starts afresh every round. The
    // test's own build list is emptied separately.
    aerie::testing::ResetEngineState();
    buildList.clear();
    LogCapture capture;
    AddScene("blank", text);
    auto op = SceneManager::LoadSceneAsync("blank", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    StepFrames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(capture.Contains(LogType::Error, "scenes/blank.yaml: malformed content: the file is empty"));
    // SceneReader::Parse reports the null document, and Builder::Start then ends quietly on it, so
    // the error appears once.
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_TRUE(SceneManager::GetSceneByName("blank")->isLoaded());
    EXPECT_EQ(SceneManager::GetSceneByName("blank")->rootCount(), 0);
  }
  // An empty objects list is an empty scene written as one: nothing to report.
  log.Clear();
  // This document is a map with a list of length 0, not a null document, so the build runs through
  // its phases with nothing to do.
  AddScene("none", "objects: []\n");
  Load("none");
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SceneManagerTest, LookupsFindLoadedScenesOnly) {
  Scene* alpha = Load("alpha");
  Scene* gamma = Load("gamma");
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetSceneByName("gamma"), gamma);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(2), gamma);
  EXPECT_EQ(SceneManager::GetSceneAt(0), alpha);
  EXPECT_EQ(gamma->buildIndex(), 2);
  EXPECT_EQ(gamma->path(), "scenes/gamma.yaml");
  // Covers a listed scene that is not loaded, by name and by index, a name that differs in case,
  // and a negative index.
  for (Scene* missing : {SceneManager::GetSceneByName("beta"), SceneManager::GetSceneByName("GAMMA"),
                         SceneManager::GetSceneByBuildIndex(1), SceneManager::GetSceneByBuildIndex(-1)}) {
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(missing->buildIndex(), -1);
    EXPECT_EQ(missing->rootCount(), 0);
  }
  EXPECT_FALSE(SceneManager::GetSceneAt(2)->IsValid());
  EXPECT_TRUE(LoggedError("GetSceneAt: index 2 is out of range"));

  // Filled beforehand to show that the call replaces the contents: two roots remain, not six
  // entries.
  std::vector<GameObject*> roots = {nullptr, nullptr, nullptr, nullptr};
  gamma->GetRootGameObjects(roots);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "G1");
  EXPECT_EQ(roots[1]->name(), "G2");
  EXPECT_EQ(alpha->rootCount(), 1);  // A2 is A1's child
}

TEST_F(SceneManagerTest, UnloadingDestroysTheScenesObjectsInTheNextFrame) {
  Scene* alpha = Load("alpha");
  Scene* beta = Load("beta");
  EXPECT_EQ(SceneManager::GetActiveScene(), alpha);
  std::vector<std::string> unloaded;
  SceneManager::sceneUnloaded().Add([&](Scene* s) { unloaded.push_back(s->name()); });
  auto op = SceneManager::UnloadSceneAsync("alpha");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(SceneManager::UnloadSceneAsync(alpha), op);  // the same unload
  EXPECT_FALSE(op->isDone());
  // Requesting the unload changes nothing yet; the scene stays loaded until the next frame.
  EXPECT_TRUE(alpha->isLoaded());
  // Drops the callbacks from loading, so that the front entry is the first one of the unload.
  Events().clear();
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(unloaded, std::vector<std::string>{"alpha"});
  EXPECT_EQ(Events().front(), "OnDestroy A1");
  EXPECT_FALSE(alpha->IsValid());
  EXPECT_EQ(SceneManager::GetActiveScene(), beta);
  // A1 and A2 are gone, which leaves B1's Probe as the only one to find.
  EXPECT_EQ(Object::FindObjectOfType<Probe>()->gameObject()->name(), "B1");

  // Refusals: not loaded, the last loaded scene.
  EXPECT_EQ(SceneManager::UnloadSceneAsync("alpha"), nullptr);
  EXPECT_TRUE(LoggedError("Scene \"alpha\" cannot be unloaded: it is not loaded"));
  EXPECT_EQ(SceneManager::UnloadSceneAsync(beta), nullptr);
  EXPECT_TRUE(LoggedError("it is the last loaded scene"));
  EXPECT_TRUE(beta->isLoaded());
}

TEST_F(SceneManagerTest, ActiveSceneAndMovingObjectsBetweenScenes) {
  Scene* alpha = Load("alpha");
  Scene* beta = Load("beta");
  std::vector<std::pair<std::string, std::string>> changes;
  SceneManager::activeSceneChanged().Add(
      [&](Scene* from, Scene* to) { changes.emplace_back(from->name(), to->name()); });
  EXPECT_TRUE(SceneManager::SetActiveScene(beta));
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"alpha", "beta"}}));
  // Gamma is listed but not loaded, so the lookup gives an invalid scene. It is refused and the
  // active scene stays as it was.
  EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("gamma")));
  EXPECT_EQ(SceneManager::GetActiveScene(), beta);

  GameObject* a1 = Find(alpha, "A1");
  ASSERT_TRUE(SceneManager::MoveGameObjectToScene(a1, beta));
  EXPECT_EQ(a1->scene(), beta);
  EXPECT_EQ(Find(beta, "A2")->scene(), beta);  // children go along
  EXPECT_EQ(alpha->rootCount(), 0);
  // B1 and the moved A1; A2 came along as a child and is not counted.
  EXPECT_EQ(beta->rootCount(), 2);
  EXPECT_FALSE(SceneManager::MoveGameObjectToScene(Find(beta, "A2"), alpha));
  EXPECT_TRUE(LoggedError("only root objects"));
  EXPECT_FALSE(SceneManager::MoveGameObjectToScene(a1, SceneManager::InvalidScene()));
}

TEST_F(SceneManagerTest, ScenesAndTemplatesLoadFromTheContentFolder) {
  // The test scene of the content folder, outside the game's build list.
  ContentLibrary::ClearSources();
  ContentLibrary::SetBuildList({"engine_scene_test"});
  ASSERT_TRUE(SceneManager::LoadScene("engine_scene_test"));
  StepFrame();
  Scene* scene = SceneManager::GetSceneByName("engine_scene_test");
  ASSERT_TRUE(scene->isLoaded());
  EXPECT_FALSE(LoggedError("")) << log.Entries().front().message;
  Probe* keeper = ProbeOf(scene, "Keeper");
  ASSERT_NE(keeper, nullptr);
  GameObject* crate = Find(scene, "Crate");
  ASSERT_NE(crate, nullptr);
  // The builder resolves references by id only after all object entries are built, so the target
  // may stand before or after Keeper in the file.
  EXPECT_EQ(keeper->target.Get(), crate);
  ASSERT_NE(keeper->prefab.Get(), nullptr);
  EXPECT_EQ(keeper->prefab->name(), "Crate");
  EXPECT_EQ(keeper->note->text(), "A crate of seed.\n");
  EXPECT_TRUE(crate->GetComponentInChildren<Probe>() != nullptr);
}

TEST_F(SceneManagerTest, TheGamesBuildListReadsWithoutErrors) {
  // Replaces the fixture's three names with the game's own list.
  ContentLibrary::ReloadBuildList();
  const auto& list = ContentLibrary::BuildList();
  EXPECT_FALSE(LoggedError(""));
  ASSERT_FALSE(list.empty());
  EXPECT_LE(list.size(), ContentLibrary::kMaxBuildScenes);
  EXPECT_EQ(list.front(), "PreStartup");
}

TEST_F(SceneManagerTest, BuildListsDropDuplicatesAndEntriesBeyondIndex63) {
  std::vector<std::string> names;
  for (int i = 0; i < 70; ++i) names.push_back(fmt::format("s{}", i));
  // Makes 71 names with the second s0 at position 1. If it used up an index, s63 would land at 64
  // and be dropped; since it is removed first, s0 to s63 fill indices 0 to 63 and s64 is the first
  // left out.
  names.insert(names.begin() + 1, "s0");
  ContentLibrary::SetBuildList(names);
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 64);
  EXPECT_EQ(ContentLibrary::BuildIndexOf("s63"), 63);
  EXPECT_EQ(ContentLibrary::BuildIndexOf("s64"), -1);
  EXPECT_TRUE(LoggedError("scene \"s0\" is listed twice"));
  EXPECT_TRUE(LoggedError("scene \"s64\" left out"));
}

TEST_F(SceneManagerTest, APreloadingStepMeasuresItsWork) {
  // The test clock moves with every reading, so any measured work takes time.
  SceneManager::LoadScene("alpha");
  StepFrame();
  EXPECT_GT(SceneManager::lastPreloadingTicks(), 0);
}

}  // namespace
}  // namespace engine::scene_test
