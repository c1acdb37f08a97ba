#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_reader.h"

namespace engine {

namespace {

// A load's scene file, read and parsed by a worker job from the request on. The job owns it
// until it completes; the main thread then takes the parsed content and logs the messages.
struct ParseJob {
  ContentLibrary::OffThreadRead read;
  ParsedContent content;
  std::vector<std::string> errors;  // what the read and the parse would have logged, in order

  void Run() {
    try {
      ContentLibrary::FinishRead(read);
      if (read.text) {
        content = SceneReader::Parse(read.relativePath, *read.text, errors);
        read.text.reset();
      }
    } catch (const std::exception& e) {
      // Out of memory, most likely: the scene loads empty, as a malformed one does.
      content = ParsedContent();
      errors.push_back(fmt::format("{}: cannot be parsed: {}", read.relativePath, e.what()));
    }
  }
};

struct LoadRequest {
  AsyncOperationPtr op;
  std::string name;
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool sync = false;
  uint64_t order = 0;
  uint64_t requestedAtStep = 0;
  bool read = false;
  uint64_t readAtStep = 0;
  std::shared_ptr<ParseJob> parse;  // shared with the job only while it runs
  JobHandle parsing;
  ParsedContent content;
  // Once its activation has begun: the scene, out of the loaded scenes until it is built.
  Scene* scene = nullptr;
  std::unique_ptr<SceneBuild> build;
};

struct UnloadRequest {
  AsyncOperationPtr op;
  Scene* scene = nullptr;
  uint64_t requestedAtStep = 0;
};

struct Task {
  std::function<void()> fn;
  uint64_t requestedAtStep = 0;
};

struct State {
  int attachedGeneration = -1;
  std::vector<std::unique_ptr<Scene>> scenes;  // every scene of this World, for its whole life
  std::vector<Scene*> loaded;                  // regular loaded scenes, in load order
  Scene* active = nullptr;
  std::unique_ptr<Scene> invalid = std::make_unique<Scene>(Scene::Kind::Invalid, "", -1, 0);
  std::unique_ptr<Scene> kept;
  std::deque<LoadRequest> loads;
  std::vector<UnloadRequest> unloads;
  std::vector<Task> tasks;
  CallbackList<Scene*, LoadSceneMode> sceneLoaded;
  CallbackList<Scene*> sceneUnloaded;
  CallbackList<Scene*, Scene*> activeSceneChanged;
  ThreadPriority priority = ThreadPriority::Normal;
  uint64_t step = 0;
  uint64_t nextOrder = 0;
  int nextHandle = 1;
  int64_t lastTicks = 0;
};

int g_generation = 0;

State& S() {
  static State* s = new State();
  return *s;
}

// A fresh World starts without scenes: the scene state goes with the old one.
const bool kResetRegistered = (World::AddResetHook([] {
                                 State& s = S();
                                 s.~State();
                                 new (&s) State();
                                 ++g_generation;
                               }),
                               true);

void Preload();

State& Attached() {
  SceneManager::Attach();
  return S();
}

void SetActive(State& s, Scene* scene) {
  if (s.active == scene) return;
  Scene* previous = s.active;
  s.active = scene;
  World::Current().SetActiveScene(scene);
  try {
    s.activeSceneChanged.Invoke(previous ? previous : s.invalid.get(), scene ? scene : s.invalid.get());
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

void DestroyRootsOf(Scene* scene) {
  std::vector<GameObject*> roots;
  scene->GetRootGameObjects(roots);
  for (GameObject* go : roots) Object::DestroyImmediate(go);
}

void FinishUnload(State& s, Scene* scene) {
  DestroyRootsOf(scene);
  scene->SetLoaded(false);
  // Its geometry leaves the navigation meshes; the tiles it touched are built again.
  NavMeshBuilder::OnSceneUnloaded(scene);
  std::erase(s.loaded, scene);
  if (s.active == scene) SetActive(s, s.loaded.empty() ? nullptr : s.loaded.front());
  try {
    s.sceneUnloaded.Invoke(scene);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

// Before a single-mode load: every loaded scene goes, with the objects of no scene, except
// what is kept across loads and the templates.
void UnloadAllForSingle(State& s) {
  std::vector<GameObject*> loose;
  World::Current().ForEachObject([&](Object* o) {
    auto* go = dynamic_cast<GameObject*>(o);
    if (go != nullptr && go->scene() == nullptr && go->transform()->parent() == nullptr && !go->keepAcrossLoads())
      loose.push_back(go);
  });
  for (GameObject* go : loose) Object::DestroyImmediate(go);
  std::vector<Scene*> scenes = s.loaded;
  for (Scene* scene : scenes) FinishUnload(s, scene);
}

// Freeing a parsed file's YAML tree takes a while (it goes a node at a time), and so does
// freeing what a large scene's build kept, so a worker does it; the tree and the build are the
// job's alone from here on. Without workers they go at once (a job would wait for someone to
// run it, holding them).
void ReleaseParsed(ParsedContent& content, std::unique_ptr<SceneBuild> build = nullptr) {
  if ((content.doc().IsNull() && build == nullptr) || JobSystem::IsManual()) {
    build.reset();  // first: it holds parts of the tree
    content = ParsedContent();
    return;
  }
  JobSystem::Schedule(
      [build = std::move(build), owned = std::make_unique<ParsedContent>(std::move(content))]() mutable {
        build.reset();
        owned.reset();
      });
}

// The start of a load's activation: a single-mode load unloads the loaded scenes, and the new
// scene's build begins. Until it is done the scene is not loaded, and its objects are inactive.
void BeginBuild(State& s, LoadRequest& r) {
  if (r.mode == LoadSceneMode::Single) UnloadAllForSingle(s);
  s.scenes.push_back(std::make_unique<Scene>(Scene::Kind::Regular, r.name, r.buildIndex, s.nextHandle++));
  r.scene = s.scenes.back().get();
  r.build = std::make_unique<SceneBuild>(r.scene->path(), r.content, r.scene);
}

// Builds on with up to `work` units of the frame's share; true once the scene is built.
bool ContinueBuild(LoadRequest& r, size_t& work) {
  const size_t before = r.build->workDone();
  const bool done = r.build->Step(work);
  const size_t used = r.build->workDone() - before;
  work = used >= work ? 0 : work - used;
  return done;
}

// The end of a load: the built scene joins the loaded scenes and its objects wake.
void FinishLoad(State& s, LoadRequest& r) {
  Scene* scene = r.scene;
  BuiltObjects built = r.build->Take();
  ReleaseParsed(r.content, std::move(r.build));
  scene->SetLoaded(true);
  s.loaded.push_back(scene);
  if (r.mode == LoadSceneMode::Single || s.active == nullptr) SetActive(s, scene);
  if (r.mode == LoadSceneMode::Single) Time::OnLevelLoaded();
  // The scene's navigation tiles start building on the workers before any of its objects wake.
  NavMeshBuilder::OnSceneLoaded(scene);
  SceneReader::Activate(built);
  try {
    s.sceneLoaded.Invoke(scene, r.mode);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
  r.op->Complete();
}

// A synchronous load is built whole.
void Integrate(State& s, LoadRequest& r) {
  BeginBuild(s, r);
  r.build->Step(SIZE_MAX);
  FinishLoad(s, r);
}

std::string SceneFile(std::string_view name) { return fmt::format("scenes/{}.yaml", name); }

// Starts reading and parsing the scene's file on a worker.
void StartParse(LoadRequest& r) {
  r.parse = std::make_shared<ParseJob>();
  r.parse->read = ContentLibrary::BeginRead(SceneFile(r.name));
  r.parsing = JobSystem::Schedule([job = r.parse] { job->Run(); });
}

// Takes the parsed file of the load, which reaches 0.9: false, leaving the load as it is,
// when the parse job is still running and `wait` is false. With no worker threads the job
// runs here.
bool Read(LoadRequest& r, bool wait) {
  if (!r.parsing.IsCompleted()) {
    if (!wait && !JobSystem::IsManual()) return false;
    r.parsing.Complete();
  }
  ParseJob& job = *r.parse;
  const std::string file = SceneFile(r.name);
  if (job.read.refused) {
    // ReadText reports the name; the scene loads empty.
    if (auto text = ContentLibrary::ReadText(file)) r.content = SceneReader::Parse(file, *text);
  } else {
    // A scene whose file cannot be read loads empty: the error names the file.
    if (!job.read.error.empty()) Debug::LogError(job.read.error);
    for (const std::string& e : job.errors) Debug::LogError(e);
    r.content = std::move(job.content);
  }
  r.parse.reset();
  r.parsing = JobHandle();
  r.read = true;
  r.readAtStep = S().step;
  r.op->SetProgress(0.9f);
  return true;
}

void Preload() {
  State& s = S();
  Stopwatch watch = Stopwatch::StartNew();
  const uint64_t step = ++s.step;

  // Unloads requested before this step.
  for (size_t i = 0; i < s.unloads.size();) {
    if (s.unloads[i].requestedAtStep >= step) {
      ++i;
      continue;
    }
    UnloadRequest u = s.unloads[i];
    s.unloads.erase(s.unloads.begin() + static_cast<std::ptrdiff_t>(i));
    if (u.scene->isLoaded()) FinishUnload(s, u.scene);
    u.op->Complete();
  }

  // Synchronous loads, in request order.
  for (size_t i = 0; i < s.loads.size();) {
    if (!s.loads[i].sync || s.loads[i].requestedAtStep >= step) {
      ++i;
      continue;
    }
    LoadRequest r = std::move(s.loads[i]);
    s.loads.erase(s.loads.begin() + static_cast<std::ptrdiff_t>(i));
    Read(r, /*wait=*/true);
    Integrate(s, r);
  }

  // Asynchronous loads: one file read, highest priority first. While time is simulated the
  // load waits here for its parse job, so that runs repeat; in real time it stays where it is
  // until the job is done.
  LoadRequest* next = nullptr;
  for (LoadRequest& r : s.loads) {
    if (r.read || r.requestedAtStep >= step) continue;
    if (next == nullptr || r.op->priority() > next->op->priority()) next = &r;
  }
  if (next != nullptr) Read(*next, /*wait=*/Time::mode() == TimeMode::Simulated);

  // Then activation, strictly in request order: scenes are built with the frame's share of
  // work, over as many frames as they need, and then woken; a load whose build has begun goes
  // on, whatever its allowSceneActivation says now.
  size_t work = SceneManager::kBuildWorkPerFrame;
  while (!s.loads.empty()) {
    LoadRequest& head = s.loads.front();
    if (!head.build) {
      if (!head.read || head.readAtStep >= step || !head.op->allowSceneActivation() || work == 0) break;
      BeginBuild(s, head);
    }
    const bool builtBefore = head.build->done();
    if (!ContinueBuild(head, work)) break;
    // Waking the objects counts one unit each and cannot be split: when what is left of this
    // frame's share does not cover it, they wake at the start of the next frame.
    const size_t waking = head.build->objectCount();
    if (!builtBefore && waking > work) break;
    work -= std::min(work, waking);
    LoadRequest r = std::move(head);
    s.loads.pop_front();
    FinishLoad(s, r);
  }

  for (size_t i = 0; i < s.tasks.size();) {
    if (s.tasks[i].requestedAtStep >= step) {
      ++i;
      continue;
    }
    auto fn = std::move(s.tasks[i].fn);
    s.tasks.erase(s.tasks.begin() + static_cast<std::ptrdiff_t>(i));
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }

  // Finished navigation tiles swap in here, within the builder's budget; its time is part of
  // this step's, which the game's activation budget counts.
  NavMeshBuilder::Integrate();
  s.lastTicks = watch.ElapsedTicks();
}

// The build index of the scene to load; -1, with a logged error, when the build list lacks it.
int BuildIndexToLoad(std::string_view sceneName) {
  const int index = ContentLibrary::BuildIndexOf(sceneName);
  if (index < 0) Debug::LogError(fmt::format("Scene \"{}\" cannot be loaded: it is not in the build list", sceneName));
  return index;
}

// The name of the scene to load; null, with a logged error, when the build list has no such index.
const std::string* SceneNameToLoad(int buildIndex) {
  const auto& list = ContentLibrary::BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Debug::LogError(fmt::format("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex,
                                list.size()));
    return nullptr;
  }
  return &list[static_cast<size_t>(buildIndex)];
}

AsyncOperationPtr Request(std::string_view name, int buildIndex, LoadSceneMode mode, bool sync) {
  State& s = Attached();
  auto op = std::make_shared<AsyncOperation>();
  LoadRequest r;
  r.op = op;
  r.name = std::string(name);
  r.buildIndex = buildIndex;
  r.mode = mode;
  r.sync = sync;
  r.order = s.nextOrder++;
  r.requestedAtStep = s.step;
  StartParse(r);
  s.loads.push_back(std::move(r));
  return op;
}

}  // namespace

void SceneManager::Attach() {
  State& s = S();
  if (s.attachedGeneration == g_generation) return;
  s.attachedGeneration = g_generation;
  World& w = World::Current();
  w.AddStepHandler("UpdatePreloading", [] { Preload(); });
  w.SetDontDestroyOnLoadHook([](GameObject* root) { root->SetScene(KeptAcrossLoadsScene()); });
  // Objects kept before the manager was first used join the kept-objects scene now.
  std::vector<GameObject*> kept;
  w.ForEachObject([&](Object* o) {
    auto* go = dynamic_cast<GameObject*>(o);
    if (go != nullptr && go->keepAcrossLoads() && go->scene() == nullptr && go->transform()->parent() == nullptr)
      kept.push_back(go);
  });
  for (GameObject* go : kept) go->SetScene(KeptAcrossLoadsScene());
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view sceneName, LoadSceneMode mode) {
  const int index = BuildIndexToLoad(sceneName);
  return index < 0 ? nullptr : Request(sceneName, index, mode, false);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const std::string* name = SceneNameToLoad(buildIndex);
  return name == nullptr ? nullptr : Request(*name, buildIndex, mode, false);
}

bool SceneManager::LoadScene(std::string_view sceneName, LoadSceneMode mode) {
  const int index = BuildIndexToLoad(sceneName);
  if (index < 0) return false;
  Request(sceneName, index, mode, true);
  return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const std::string* name = SceneNameToLoad(buildIndex);
  if (name == nullptr) return false;
  Request(*name, buildIndex, mode, true);
  return true;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
  State& s = Attached();
  if (scene == nullptr || !scene->isLoaded()) {
    Debug::LogError(fmt::format("Scene \"{}\" cannot be unloaded: it is not loaded", scene ? scene->name() : ""));
    return nullptr;
  }
  for (auto& u : s.unloads)
    if (u.scene == scene) return u.op;
  if (s.loaded.size() - s.unloads.size() <= 1) {
    Debug::LogError(fmt::format("Scene \"{}\" cannot be unloaded: it is the last loaded scene", scene->name()));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  s.unloads.push_back(UnloadRequest{op, scene, s.step});
  return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view sceneName) {
  Scene* scene = GetSceneByName(sceneName);
  if (!scene->isLoaded()) {
    Debug::LogError(fmt::format("Scene \"{}\" cannot be unloaded: it is not loaded", sceneName));
    return nullptr;
  }
  return UnloadSceneAsync(scene);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(int buildIndex) {
  Scene* scene = GetSceneByBuildIndex(buildIndex);
  if (!scene->isLoaded()) {
    Debug::LogError(fmt::format("Scene with build index {} cannot be unloaded: it is not loaded", buildIndex));
    return nullptr;
  }
  return UnloadSceneAsync(scene);
}

Scene* SceneManager::GetActiveScene() {
  State& s = Attached();
  return s.active ? s.active : s.invalid.get();
}

bool SceneManager::SetActiveScene(Scene* scene) {
  State& s = Attached();
  if (scene == nullptr || !scene->isLoaded()) {
    Debug::LogError(fmt::format("SetActiveScene: scene \"{}\" is not loaded", scene ? scene->name() : ""));
    return false;
  }
  SetActive(s, scene);
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  State& s = Attached();
  for (Scene* scene : s.loaded)
    if (scene->name() == name) return scene;
  return s.invalid.get();
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  State& s = Attached();
  for (Scene* scene : s.loaded)
    if (buildIndex >= 0 && scene->buildIndex() == buildIndex) return scene;
  return s.invalid.get();
}

Scene* SceneManager::GetSceneAt(int index) {
  State& s = Attached();
  if (index < 0 || index >= static_cast<int>(s.loaded.size())) {
    Debug::LogError(fmt::format("GetSceneAt: index {} is out of range: {} scenes are loaded", index, s.loaded.size()));
    return s.invalid.get();
  }
  return s.loaded[static_cast<size_t>(index)];
}

int SceneManager::sceneCount() { return static_cast<int>(Attached().loaded.size()); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(ContentLibrary::BuildList().size()); }

Scene* SceneManager::InvalidScene() { return S().invalid.get(); }

Scene* SceneManager::KeptAcrossLoadsScene() {
  State& s = S();
  if (!s.kept) {
    s.kept = std::make_unique<Scene>(Scene::Kind::KeptAcrossLoads, "DontDestroyOnLoad", -1, -1);
    s.kept->SetLoaded(true);
  }
  return s.kept.get();
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
  Attached();
  if (!Object::IsAlive(go)) {
    Debug::LogError("MoveGameObjectToScene: the object is null or destroyed");
    return false;
  }
  if (go->transform()->parent() != nullptr) {
    Debug::LogError("MoveGameObjectToScene: only root objects can be moved to another scene", go);
    return false;
  }
  if (scene == nullptr || !scene->isLoaded()) {
    Debug::LogError(fmt::format("MoveGameObjectToScene: scene \"{}\" is not loaded", scene ? scene->name() : ""), go);
    return false;
  }
  go->SetScene(scene);
  return true;
}

CallbackList<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Attached().sceneLoaded; }
CallbackList<Scene*>& SceneManager::sceneUnloaded() { return Attached().sceneUnloaded; }
CallbackList<Scene*, Scene*>& SceneManager::activeSceneChanged() { return Attached().activeSceneChanged; }

ThreadPriority SceneManager::backgroundLoadingPriority() { return S().priority; }
void SceneManager::SetBackgroundLoadingPriority(ThreadPriority priority) { S().priority = priority; }

bool SceneManager::IsBusy() {
  State& s = S();
  return !s.loads.empty() || !s.unloads.empty() || !s.tasks.empty();
}

int64_t SceneManager::lastPreloadingTicks() { return S().lastTicks; }

namespace detail {
void QueuePreloadingTask(std::function<void()> task) {
  State& s = Attached();
  s.tasks.push_back(Task{std::move(task), s.step});
}
}  // namespace detail

}  // namespace engine
