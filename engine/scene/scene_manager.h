#pragma once
// SceneManager: loads and unloads the scenes of the build list by name or build index.
//
// Loads run over frames in the "UpdatePreloading" step of the early-update stage:
//   - LoadSceneAsync returns an operation at once (progress 0). From the request on, a worker
//     job reads the scene file and parses it (a text given in place of the file is taken at
//     the request). The first preloading step after the request takes the parsed file and
//     logs its faults (progress 0.9): while time is simulated it waits for the job there, so
//     that runs repeat; in real time the load stays at 0 until the job is done. The operation
//     then waits while `allowSceneActivation` is false; once allowed, a later preloading step
//     begins building the scene's objects on the main thread, with a share of work of
//     kBuildWorkPerFrame each frame (counted, not timed, so that runs repeat: see
//     SceneBuild) until they are all built. A scene of the game's size is built in one
//     frame; a large one takes several, and meanwhile its objects are inactive (no callbacks,
//     found by no search for active objects) and the scene is not among the loaded scenes;
//     the progress stays at 0.9, and the build goes on whatever `allowSceneActivation` says
//     now. Then, in the frame the build ends when the rest of its share covers waking the
//     objects and otherwise in the next, the scene joins the loaded scenes, the creation and
//     enable callbacks of its active objects run, then `sceneLoaded` is called and the
//     operation is done. First-run callbacks follow in the update stage, before the first
//     per-frame callbacks. A worker frees the parsed file afterwards.
//   - Asynchronous loads activate one after another in request order: a load held back by
//     `allowSceneActivation`, or still being built, holds back the loads requested after it
//     (a later load may begin in the frame an earlier one ends, with what is left of the
//     frame's share). Parsed files are taken one per frame, higher priority first.
//   - LoadScene completes in the next preloading step (waiting for its parse job there, and
//     building the whole scene there), whatever asynchronous loads wait or are being built.
//   - With no worker threads (the job system's manual mode) a parse job runs on the main
//     thread when its load needs it.
//   - A single-mode load first unloads every loaded scene (objects kept across loads stay),
//     as its build begins, and makes the new scene active; an additive load adds it, active
//     only when no scene was.
// A name that is not in the build list is refused with a logged error and no operation.
// UnloadSceneAsync destroys the scene's objects in the next preloading step, then calls
// `sceneUnloaded`. Scene names are case-sensitive.
//
// Navigation: a scene's objects once built (before any of them wakes) go to
// NavMeshBuilder::OnSceneLoaded, an unloaded scene to OnSceneUnloaded, and every preloading
// step ends with NavMeshBuilder::Integrate, so finished tiles swap in there (while time is
// simulated the frame-end step has already swapped in the frame's builds).
//
// The time the preloading work took in the last frame is `lastPreloadingTicks` (stopwatch
// ticks); a step placed around "UpdatePreloading" measures the same work.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>  // before callback_list.h, whose delegate.h uses std::shared_ptr without it
#include <string_view>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/scene/async_operation.h"
#include "engine/scene/scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// The engine's background loading priority (kept for the game; loads take one parsed file a
// frame).
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class SceneManager {
 public:
  // The work of building scenes that one preloading step does (see SceneBuild for the
  // units; waking a built scene counts one unit an object): well under a millisecond's worth,
  // which the game's activation budget lets the step take without cutting its own share.
  static constexpr size_t kBuildWorkPerFrame = 400;

  static AsyncOperationPtr LoadSceneAsync(std::string_view sceneName, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // True when the load was accepted; it completes in the next frame.
  static bool LoadScene(std::string_view sceneName, LoadSceneMode mode = LoadSceneMode::Single);
  static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

  // Refused (null, a logged error) for a scene that is not loaded and for the last loaded
  // scene. A second request for a scene being unloaded returns the first operation.
  static AsyncOperationPtr UnloadSceneAsync(std::string_view sceneName);
  static AsyncOperationPtr UnloadSceneAsync(int buildIndex);
  static AsyncOperationPtr UnloadSceneAsync(Scene* scene);

  // The scene new objects go into; the invalid scene before any scene has loaded.
  static Scene* GetActiveScene();
  // False (with a logged error) for a scene that is not loaded.
  static bool SetActiveScene(Scene* scene);

  // Loaded scenes; the invalid scene when none matches.
  static Scene* GetSceneByName(std::string_view name);
  static Scene* GetSceneByBuildIndex(int buildIndex);
  static Scene* GetSceneAt(int index);
  static int sceneCount();
  static int sceneCountInBuildSettings();
  static Scene* InvalidScene();
  // Where objects kept across loads live (Object::DontDestroyOnLoad moves them there).
  static Scene* KeptAcrossLoadsScene();

  // Moves a root object (and its children) into a loaded scene; false with an error
  // otherwise.
  static bool MoveGameObjectToScene(GameObject* go, Scene* scene);

  static CallbackList<Scene*, LoadSceneMode>& sceneLoaded();
  static CallbackList<Scene*>& sceneUnloaded();
  // Previous and new active scene.
  static CallbackList<Scene*, Scene*>& activeSceneChanged();

  static ThreadPriority backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority priority);

  // Whether any load or unload is waiting or running.
  static bool IsBusy();
  static int64_t lastPreloadingTicks();

  // Makes sure the manager's preloading step and the kept-objects hook are installed in the
  // current World (every call above does this).
  static void Attach();
};

namespace detail {
// Runs `task` in the next preloading step (the release of unreferenced assets uses it).
void QueuePreloadingTask(std::function<void()> task);
}  // namespace detail

}  // namespace engine
