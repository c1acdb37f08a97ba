#pragma once
// ContentLibrary: where the game's content comes from. Content is YAML under a root folder
// ("content" by default): the build list "build.yaml", scenes "scenes/<name>.yaml", object
// templates "templates/<name>.yaml" and assets "assets/<name>.yaml" (see content/README.md).
// Tests and tools can put a text in place of any file (`SetSource`).
//
// Templates and object assets are built on first use and kept for the World's life (assets
// until a release of unreferenced assets drops them). A template is an inactive object
// hierarchy in a holding scene of its own, never counted among the loaded scenes;
// Instantiate copies it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace engine {

class GameObject;
class Object;
class Scene;
class AsyncOperation;

class ContentLibrary {
 public:
  static constexpr size_t kMaxBuildScenes = 64;

  static const std::string& root();
  static void SetRoot(std::string folder);

  // A text that takes the place of the content file at `relativePath` ("scenes/a.yaml").
  static void SetSource(std::string_view relativePath, std::string text);
  static void ClearSources();
  // Content files (scenes, templates, assets, the build list) larger than this are refused.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;
  // The text of a content file (a source first); nothing, with a logged error naming the file,
  // when it cannot be read, is larger than kMaxFileBytes, is not a regular file (a FIFO, a
  // device: never waited on nor read) or its name would leave the content folder.
  static std::optional<std::string> ReadText(std::string_view relativePath);

  // A read of a content file that finishes on another thread (the scene manager's parse
  // jobs). BeginRead, on the main thread, takes the file's source text, or the path of the
  // file for FinishRead to read. FinishRead may run on any thread: it touches nothing but
  // `read` and logs nothing, leaving the message ReadText would log in `error`. A name that
  // would leave the content folder is not read at all (`refused`): ReadText, on the main
  // thread, reports it.
  struct OffThreadRead {
    std::string relativePath;
    std::string path;                 // the file to read; empty once read or with a source
    std::optional<std::string> text;  // the content, once read
    std::string error;                // why it could not be read
    bool refused = false;
  };
  static OffThreadRead BeginRead(std::string_view relativePath);
  static void FinishRead(OffThreadRead& read);

  // Scene names in build-index order, read from "build.yaml" on first use.
  static const std::vector<std::string>& BuildList();
  static void SetBuildList(std::vector<std::string> names);
  // Re-reads "build.yaml" on next use.
  static void ReloadBuildList();
  static int BuildIndexOf(std::string_view sceneName);

  // The root object of a template, built on first use; null (with a logged error) when the
  // template is missing or refers to itself while being built.
  static GameObject* GetTemplate(std::string_view name);
  // Whether the object is the root of a template, and the root's authored active flag.
  static bool IsTemplateRoot(const GameObject* go);
  static bool TemplateRootActive(const GameObject* go);
  // The holding scene of the templates.
  static Scene* TemplateScene();

  // An object asset (data assets, text assets, ...), built on first use; null with a logged
  // error when it is missing or is a value asset.
  static Object* GetAsset(std::string_view name);
  // A value asset (a curve, gradient or colour): its `value` node when the asset has the
  // type `typeName`; nothing (with `error` filled) otherwise.
  static std::optional<YAML::Node> GetValueAsset(std::string_view name, std::string_view typeName, std::string& error);
  // Whether there is something to read at a content path: a source given for it, or anything
  // under the root (ReadText then refuses what is not a regular file). False for a name that
  // would leave the content folder.
  static bool Exists(std::string_view relativePath);
  // The object a content file holds, built on first use and kept for the World's life: the
  // root of an object template (a file with "objects", built as GetTemplate builds one) or an
  // object asset (a file with "type", named `name`; it counts as used, never released). Null,
  // with a logged error naming the file, when it cannot be read or holds neither.
  static Object* GetFileObject(std::string_view relativePath, std::string_view name);
  // Whether the object is a loaded object asset.
  static bool IsAsset(const Object* o);
  // Destroys the object assets nothing else refers to (through described fields).
  static int ReleaseUnreferencedAssets();

  // Forgets everything (run by World::Reset).
  static void Reset();
};

}  // namespace engine
