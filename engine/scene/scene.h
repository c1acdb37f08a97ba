#pragma once
// Scene: one loaded (or once loaded) scene of the game. Scenes are owned by the scene manager
// and live as long as the World, so a Scene* kept by a game object or by game code never
// dangles: once the scene has been unloaded it reads as not loaded and invalid.
//
// A lookup that finds nothing yields the invalid scene (SceneManager::InvalidScene()), never
// null, so `SceneManager::GetSceneByName("x")->IsValid()` is always safe.

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  // What kind of scene this is; the kept-objects scene and the template holding are not
  // counted among the loaded scenes.
  enum class Kind { Invalid, Regular, KeptAcrossLoads, Templates };

  Scene(Kind kind, std::string name, int buildIndex, int handle)
      : kind_(kind), name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A scene that is loaded (or the kept-objects scene); false for the invalid scene and for
  // a scene that has been unloaded.
  bool IsValid() const { return kind_ != Kind::Invalid && loaded_; }
  bool isLoaded() const { return loaded_ && kind_ == Kind::Regular; }
  const std::string& name() const { return name_; }
  // The content path of the scene ("scenes/<name>.yaml"), empty for the invalid scene.
  std::string path() const;
  // The position in the build list, -1 for scenes that are not in it.
  int buildIndex() const { return buildIndex_; }
  // Unique per load of a scene for the life of the World.
  int handle() const { return handle_; }
  Kind kind() const { return kind_; }

  // The scene's root objects (objects without a parent), in creation order, appended to
  // `out` after clearing it.
  void GetRootGameObjects(std::vector<GameObject*>& out) const;
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;

  // Used by the scene manager.
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  Kind kind_;
  std::string name_;
  int buildIndex_;
  int handle_;
  bool loaded_ = false;
};

}  // namespace engine
