/*
 * Turns names into content: texts, the build list, templates and assets, read from a root folder
 * or from texts set in place of files. Templates go from ReadText through SceneReader::Parse and
 * BuildTemplate into a holding scene, assets through LoadAsset, and the results are cached in one
 * static Library. Object caches hold Refs that are tested at each lookup, so an object destroyed
 * in the meantime is built again. For reading off the main thread, BeginRead first takes what it
 * needs from the Library and FinishRead then works on that alone. Reset empties everything but the
 * root folder.
 */
#include "engine/scene/content_library.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/io/file.h"
#include "engine/io/path.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/object_references.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/scriptable_object.h"

namespace engine {

namespace {

// A cached template. Its root is left out of activation, so rootActive keeps the active flag that
// the file gave it.
struct TemplateEntry {
  Ref<GameObject> root;
  bool rootActive = true;
};

// One of two kinds: a filled valueType marks a value asset, an empty one an object asset. The
// lookups below rely on that to tell them apart.
struct AssetEntry {
  Ref<Object> object;     // object assets
  std::string valueType;  // value assets: "AnimationCurve", "Gradient" or "Color"
  YAML::Node value;
};

// The state shared by all functions here, without a lock. The maps use std::less<> so that a
// string_view can be looked up without building a string.
struct Library {
  std::string root = "content";
  std::map<std::string, std::string, std::less<>> sources;
  bool buildListRead = false;
  std::vector<std::string> buildList;
  std::unique_ptr<Scene> templateScene;
  std::map<std::string, TemplateEntry, std::less<>> templates;
  std::unordered_map<int32_t, bool> templateRootActive;  // by instance id
  std::set<std::string, std::less<>> templatesBuilding;
  std::map<std::string, AssetEntry, std::less<>> assets;
  std::unordered_set<int32_t> assetIds;
  std::map<std::string, Ref<Object>, std::less<>> fileObjects;  // by content file
};

// Built at the first call, so code that runs during static initialization can already use it.
Library& Lib() {
  static Library lib;
  return lib;
}

// Content state holds objects of the World: it goes with it, and so do the build list and
// the texts given in place of files. The root folder stays.
const bool kResetRegistered = (World::AddResetHook([] { ContentLibrary::Reset(); }), true);

bool IsValueAssetType(std::string_view t) { return t == "AnimationCurve" || t == "Gradient" || t == "Color"; }

std::string AssetFile(std::string_view name) { return fmt::format("assets/{}.yaml", name); }

void ReadBuildList(Library& lib) {
  // Set before reading, so a missing or malformed build.yaml leaves an empty list and is not read
  // and logged again at every query.
  lib.buildListRead = true;
  lib.buildList.clear();
  auto text = ContentLibrary::ReadText("build.yaml");
  if (!text) return;
  YAML::Node doc;
  try {
    doc = YAML::Load(*text);
  } catch (const YAML::Exception& e) {
    Debug::LogError(fmt::format("build.yaml: malformed YAML: {}", e.what()));
    return;
  }
  YAML::Node scenes = doc.IsMap() ? Child(doc, "scenes") : YAML::Node();
  if (!scenes.IsSequence()) {
    Debug::LogError("build.yaml: malformed content: expected a \"scenes\" list of scene names");
    return;
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < scenes.size(); ++i) {
    // A bad entry is skipped and takes no build index: in a list of "a", an empty name and "b",
    // scene "b" gets index 1. The message gives the position in the file.
    if (!scenes[i].IsScalar() || scenes[i].Scalar().empty()) {
      Debug::LogError(fmt::format("build.yaml: entry {} is not a scene name", i));
      continue;
    }
    names.push_back(scenes[i].Scalar());
  }
  ContentLibrary::SetBuildList(std::move(names));
}

}  // namespace

const std::string& ContentLibrary::root() { return Lib().root; }
// The build list is read again from the new folder at the next query, even if it was set by hand.
// Templates and assets already cached stay.
void ContentLibrary::SetRoot(std::string folder) {
  Lib().root = std::move(folder);
  Lib().buildListRead = false;
}

// The text takes precedence over a file in ReadText, BeginRead and Exists. The path is compared as
// written, so it has to be spelled as the reader spells it. Content already cached is not rebuilt.
void ContentLibrary::SetSource(std::string_view relativePath, std::string text) {
  Lib().sources.insert_or_assign(std::string(relativePath), std::move(text));
}
void ContentLibrary::ClearSources() { Lib().sources.clear(); }

namespace {

// Reads the file at `path`; nothing, with the reason in `error`, when it cannot be read. Logs
// nothing and touches no library state, so any thread may call it.
std::optional<std::string> ReadContentFile(const std::string& path, std::string_view relativePath, std::string& error) {
  try {
    return File::ReadAllText(path, ContentLibrary::kMaxFileBytes);
  } catch (const std::exception& e) {
    error = fmt::format("{}: cannot be read: {}", relativePath, e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> ContentLibrary::ReadText(std::string_view relativePath) {
  Library& lib = Lib();
  if (auto it = lib.sources.find(relativePath); it != lib.sources.end()) return it->second;
  std::string path = Path::Combine(lib.root, relativePath);
  // An empty path is how Path::Combine refuses a name.
  if (path.empty()) {
    Debug::LogError(fmt::format("{}: the name leaves the content folder", relativePath));
    return std::nullopt;
  }
  std::string error;
  auto text = ReadContentFile(path, relativePath, error);
  if (!text) Debug::LogError(error);
  return text;
}

// First half of a read that may finish on another thread: it does all the work that touches the
// Library. Only the last branch leaves a path to read; otherwise the text is already there or the
// name is refused.
ContentLibrary::OffThreadRead ContentLibrary::BeginRead(std::string_view relativePath) {
  Library& lib = Lib();
  OffThreadRead read;
  read.relativePath = std::string(relativePath);
  if (auto it = lib.sources.find(relativePath); it != lib.sources.end()) {
    read.text = it->second;
  } else if (!Path::StaysInside(relativePath)) {
    read.refused = true;
  } else {
    read.path = Path::Combine(lib.root, relativePath);  // a name that stays inside: nothing logged
  }
  return read;
}

// Second half: works only on `read`, and leaves a failure in read.error instead of logging it, so
// it can run on any thread.
void ContentLibrary::FinishRead(OffThreadRead& read) {
  if (read.refused || read.path.empty()) return;
  read.text = ReadContentFile(read.path, read.relativePath, read.error);
  // With the path gone, a second call returns early instead of reading the file again.
  read.path.clear();
}

// Reads build.yaml at the first query. The reference is to the Library's own list, so its content
// changes with the next SetBuildList, reload or Reset.
const std::vector<std::string>& ContentLibrary::BuildList() {
  Library& lib = Lib();
  if (!lib.buildListRead) ReadBuildList(lib);
  return lib.buildList;
}

// Replaces the list and marks it as read, so build.yaml does not overwrite it. A scene's build
// index is its position after dropped names: "a", "b", "a", "c" gives "c" index 2.
void ContentLibrary::SetBuildList(std::vector<std::string> names) {
  Library& lib = Lib();
  lib.buildListRead = true;
  lib.buildList.clear();
  for (auto& n : names) {
    if (std::find(lib.buildList.begin(), lib.buildList.end(), n) != lib.buildList.end()) {
      Debug::LogError(fmt::format("build list: scene \"{}\" is listed twice; the first entry counts", n));
      continue;
    }
    if (lib.buildList.size() >= kMaxBuildScenes) {
      Debug::LogError(
          fmt::format("build list: scene \"{}\" left out: build indices end at {}", n, kMaxBuildScenes - 1));
      // Goes on rather than stopping, so each scene that does not fit is logged.
      continue;
    }
    lib.buildList.push_back(std::move(n));
  }
}

// The old list stays in place until the next BuildList call, which replaces it from build.yaml.
void ContentLibrary::ReloadBuildList() { Lib().buildListRead = false; }

// Gives -1 for a scene that is not in the list. Names in the list are unique, so the first match
// is the only one.
int ContentLibrary::BuildIndexOf(std::string_view sceneName) {
  const auto& list = BuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == sceneName) return static_cast<int>(i);
  return -1;
}

// Made at first use, and again after a Reset. The Library owns it; callers only borrow the
// pointer.
Scene* ContentLibrary::TemplateScene() {
  Library& lib = Lib();
  if (!lib.templateScene) {
    lib.templateScene = std::make_unique<Scene>(Scene::Kind::Templates, "templates", -1, -1);
    lib.templateScene->SetLoaded(true);
  }
  return lib.templateScene.get();
}

namespace {

// Builds the template of a content file into the holding scene and records its root; null
// (logged) when the file has no root object or names itself while being built.
GameObject* BuildTemplate(const std::string& file, const ParsedContent& content) {
  Library& lib = Lib();
  // A template is cached only after it is built, so a reference back to it misses the cache and
  // arrives here. If "a" names "b" and "b" names "a", the inner request for "a" gets null instead
  // of recursing without end.
  if (lib.templatesBuilding.count(file) != 0) {
    Debug::LogError(fmt::format("{}: the template refers to itself while it is built", file));
    return nullptr;
  }
  lib.templatesBuilding.insert(file);
  BuiltObjects built = SceneReader::Build(file, content, ContentLibrary::TemplateScene());
  lib.templatesBuilding.erase(lib.templatesBuilding.find(file));
  if (built.roots.empty()) {
    Debug::LogError(fmt::format("{}: a template needs one root object", file));
    // Objects may have been made even though none is a root; they would otherwise stay behind in
    // the holding scene.
    for (GameObject* go : built.objects) Object::DestroyImmediate(go);
    return nullptr;
  }
  GameObject* root = built.roots.front();
  for (size_t i = 1; i < built.roots.size(); ++i) {
    Debug::LogError(fmt::format("{}: object \"{}\" is a second root; a template has one root, so it goes under \"{}\"",
                                file, built.roots[i]->name(), root->name()));
    built.roots[i]->transform()->SetParent(root->transform(), false);
  }
  bool rootActive = true;
  // built.active runs parallel to built.objects, so the root's flag is found through its position
  // there.
  for (size_t i = 0; i < built.objects.size(); ++i)
    if (built.objects[i] == root) rootActive = built.active[i];
  SceneReader::Activate(built, /*exceptRoots=*/true);
  // The extra roots were left out of activation along with the first one. They are now ordinary
  // children, so those the file marks active are switched on here.
  for (size_t i = 1; i < built.roots.size(); ++i) {
    for (size_t j = 0; j < built.objects.size(); ++j)
      if (built.objects[j] == built.roots[i] && built.active[j]) built.roots[i]->SetActive(true);
  }
  // Recorded for templates from GetTemplate and GetFileObject alike; IsTemplateRoot and
  // TemplateRootActive depend on it.
  lib.templateRootActive[root->GetInstanceID()] = rootActive;
  return root;
}

}  // namespace

// Only a successful build is cached, so a file that fails is read and logged again at each
// request.
GameObject* ContentLibrary::GetTemplate(std::string_view name) {
  Library& lib = Lib();
  if (auto it = lib.templates.find(name); it != lib.templates.end()) {
    if (GameObject* root = it->second.root.Get()) return root;
    lib.templates.erase(it);
  }
  std::string file = fmt::format("templates/{}.yaml", name);
  auto text = ReadText(file);
  if (!text) return nullptr;
  GameObject* root = BuildTemplate(file, SceneReader::Parse(file, *text));
  if (root == nullptr) return nullptr;
  lib.templates[std::string(name)] = TemplateEntry{root, TemplateRootActive(root)};
  return root;
}

// Goes by instance id, so an object below the root of a template does not count.
bool ContentLibrary::IsTemplateRoot(const GameObject* go) {
  return go != nullptr && Lib().templateRootActive.count(go->GetInstanceID()) != 0;
}

// For a template root this is the flag from its file, since its own activeSelf does not show it.
// Other objects answer with activeSelf, and null gives false.
bool ContentLibrary::TemplateRootActive(const GameObject* go) {
  if (go == nullptr) return false;
  auto it = Lib().templateRootActive.find(go->GetInstanceID());
  return it == Lib().templateRootActive.end() ? go->activeSelf() : it->second;
}

namespace {

// An empty object asset of the named type; null (logged) when the type is no asset type.
Object* CreateObjectAsset(const std::string& file, std::string_view name, const std::string& typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  // Components and game objects are object types too, but they are refused as assets. The null
  // test has to come first.
  if (type == nullptr || !type->isObjectType() || !type->CanCreate() || type->IsSubclassOf(Component::StaticType()) ||
      type->IsSubclassOf(GameObject::StaticType())) {
    Debug::LogError(fmt::format("{}: asset \"{}\": unknown type \"{}\" (not an asset type)", file, name, typeName));
    return nullptr;
  }
  Object* obj = type->CreateObject();
  obj->SetName(name);
  return obj;
}

// An object asset of the named type, created and filled from the asset document; null
// (logged) when the type is no asset type.
Object* BuildObjectAsset(const std::string& file, std::string_view name, const std::string& typeName,
                         const YAML::Node& doc) {
  Object* obj = CreateObjectAsset(file, name, typeName);
  if (obj == nullptr) return nullptr;
  SceneReader::FillObject(obj, Child(doc, "fields"), file, fmt::format("asset \"{}\"", name));
  // Called after the fields are filled, so the object sees its loaded values.
  if (auto* so = dynamic_cast<ScriptableObject*>(obj)) so->NotifyLoaded(doc, file);
  return obj;
}

// Reads the asset file into the cache (object assets are created and filled); null when it
// cannot be read.
AssetEntry* LoadAsset(std::string_view name) {
  Library& lib = Lib();
  if (auto it = lib.assets.find(name); it != lib.assets.end()) {
    // A value asset is always usable, an object asset only while its object lives. Otherwise the
    // entry is dropped and the file is read again.
    if (!it->second.valueType.empty() || it->second.object) return &it->second;
    lib.assets.erase(it);
  }
  std::string file = AssetFile(name);
  auto text = ContentLibrary::ReadText(file);
  if (!text) return nullptr;
  YAML::Node doc;
  try {
    doc = YAML::Load(*text);
  } catch (const YAML::Exception& e) {
    Debug::LogError(fmt::format("{}: malformed YAML: {}", file, e.what()));
    return nullptr;
  }
  if (!doc.IsMap() || !Child(doc, "type").IsScalar()) {
    Debug::LogError(fmt::format("{}: malformed content: an asset names its \"type\"", file));
    return nullptr;
  }
  std::string typeName = Child(doc, "type").Scalar();
  AssetEntry entry;
  if (IsValueAssetType(typeName)) {
    entry.valueType = typeName;
    entry.value = Child(doc, "value");
    if (!entry.value.IsDefined()) {
      Debug::LogError(fmt::format("{}: asset \"{}\": a {} asset needs a \"value\"", file, name, typeName));
      return nullptr;
    }
    // Pointers into a std::map stay valid while other assets are added, so the caller may use this
    // one until the entry itself is erased.
    auto [it, inserted] = lib.assets.insert_or_assign(std::string(name), std::move(entry));
    return &it->second;
  }
  Object* obj = CreateObjectAsset(file, name, typeName);
  if (obj == nullptr) return nullptr;
  entry.object = obj;
  // Also recorded before the fields are read, so IsAsset already holds for the object while it is
  // being filled.
  lib.assetIds.insert(obj->GetInstanceID());
  // Cached before its fields are read: a template it names may name it back (an item and its
  // pickup), and that reference must find this same asset rather than load a second one.
  lib.assets.insert_or_assign(std::string(name), std::move(entry));
  SceneReader::FillObject(obj, Child(doc, "fields"), file, fmt::format("asset \"{}\"", name));
  if (auto* so = dynamic_cast<ScriptableObject*>(obj)) so->NotifyLoaded(doc, file);
  // The entry was moved into the map, so the pointer has to come from there. Should filling have
  // led to its removal, the result is null.
  auto it = lib.assets.find(name);
  return it != lib.assets.end() ? &it->second : nullptr;
}

}  // namespace

Object* ContentLibrary::GetAsset(std::string_view name) {
  AssetEntry* e = LoadAsset(name);
  if (e == nullptr) return nullptr;
  if (!e->valueType.empty()) {
    Debug::LogError(fmt::format("{}: asset \"{}\" is a {} value, not an object", AssetFile(name), name, e->valueType));
    return nullptr;
  }
  return e->object.Get();
}

// Reports a failure through `error` for the caller to put in context; the reason a load failed has
// then already been logged by LoadAsset.
std::optional<YAML::Node> ContentLibrary::GetValueAsset(std::string_view name, std::string_view typeName,
                                                        std::string& error) {
  AssetEntry* e = LoadAsset(name);
  if (e == nullptr) {
    error = fmt::format("dangling reference: asset \"{}\" cannot be loaded", name);
    return std::nullopt;
  }
  // An object asset has an empty valueType and so fails this test as well; the message then names
  // the type of its object.
  if (e->valueType != typeName) {
    error = fmt::format("wrong value kind: asset \"{}\" is a {}, not a {}", name,
                        e->valueType.empty() ? e->object->GetType().name() : e->valueType, typeName);
    return std::nullopt;
  }
  // A YAML::Node is a handle to shared data, so changing the returned node in place would change
  // the cached asset too.
  return e->value;
}

bool ContentLibrary::Exists(std::string_view relativePath) {
  Library& lib = Lib();
  if (lib.sources.find(relativePath) != lib.sources.end()) return true;
  // Tested before the paths are joined, so a name that leaves the folder is simply absent and logs
  // nothing here.
  if (!Path::StaysInside(relativePath)) return false;
  return File::Kind(Path::Combine(lib.root, relativePath)) != PathKind::Missing;
}

// Builds whatever the file holds: a list of "objects" makes a template, a "type" makes an asset,
// and a document with both is a template. The cache goes by path and is separate from those of
// GetTemplate and GetAsset, so the same file asked for both ways gives two objects. `name` matters
// only when an asset is first built.
Object* ContentLibrary::GetFileObject(std::string_view relativePath, std::string_view name) {
  Library& lib = Lib();
  if (auto it = lib.fileObjects.find(relativePath); it != lib.fileObjects.end()) {
    if (Object* o = it->second.Get()) return o;
    lib.fileObjects.erase(it);
  }
  std::string file(relativePath);
  auto text = ReadText(file);
  if (!text) return nullptr;
  ParsedContent content = SceneReader::Parse(file, *text);
  const YAML::Node& doc = content.doc();
  Object* obj = nullptr;
  if (doc.IsMap() && Child(doc, "objects").IsDefined()) {
    obj = BuildTemplate(file, content);
  } else if (doc.IsMap() && Child(doc, "type").IsScalar()) {
    std::string typeName = Child(doc, "type").Scalar();
    if (IsValueAssetType(typeName)) {
      Debug::LogError(fmt::format("{}: a {} value is not an object", file, typeName));
    } else {
      // Unlike LoadAsset, this does not enter the object in assetIds: IsAsset is false for it, and
      // ReleaseUnreferencedAssets does not release it.
      obj = BuildObjectAsset(file, name, typeName, doc);
    }
  } else if (doc.IsDefined() && !doc.IsNull()) {
    Debug::LogError(
        fmt::format("{}: malformed content: an object template lists \"objects\", an asset names its \"type\"", file));
  }
  if (obj != nullptr) lib.fileObjects.insert_or_assign(std::move(file), Ref<Object>(obj));
  return obj;
}

bool ContentLibrary::IsAsset(const Object* o) { return o != nullptr && Lib().assetIds.count(o->GetInstanceID()) != 0; }

namespace {

void ReferencesOf(Object* o, std::vector<Object*>& out) {
  ForEachObjectReference(o, [&out](void* slot, const TypeDesc& desc) {
    if (Object* referenced = desc.getObject(slot)) out.push_back(referenced);
  });
}

}  // namespace

// Marks, then sweeps. If a scene object refers to asset A and A to B, both stay; C and D that
// refer only to each other are released. Returns the number of assets destroyed.
int ContentLibrary::ReleaseUnreferencedAssets() {
  Library& lib = Lib();
  // Everything that is not an asset is a root; assets referenced from a root (directly or
  // through other assets) stay.
  std::unordered_set<int32_t> reached;
  std::vector<Object*> work;
  World::Current().ForEachObject([&](Object* o) {
    if (lib.assetIds.count(o->GetInstanceID()) == 0) ReferencesOf(o, work);
  });
  while (!work.empty()) {
    Object* o = work.back();
    work.pop_back();
    // Follows each asset once, so assets that refer to each other in a circle do not keep the loop
    // going. Objects that are not assets are not followed from here, as the pass above starts from
    // them.
    if (lib.assetIds.count(o->GetInstanceID()) == 0 || !reached.insert(o->GetInstanceID()).second) continue;
    ReferencesOf(o, work);
  }
  int released = 0;
  for (auto it = lib.assets.begin(); it != lib.assets.end();) {
    Object* o = it->second.object.Get();
    // Value assets have no object and therefore stay cached.
    if (o != nullptr && reached.count(o->GetInstanceID()) == 0) {
      // The id is read while the object still exists, before it is destroyed.
      lib.assetIds.erase(o->GetInstanceID());
      Object::DestroyImmediate(o);
      ++released;
      it = lib.assets.erase(it);
    } else {
      ++it;
    }
  }
  return released;
}

// Runs as a World reset hook. The caches are cleared before the holding scene goes, so no entry
// still names a template while its scene is destroyed.
void ContentLibrary::Reset() {
  Library& lib = Lib();
  lib.templates.clear();
  lib.templateRootActive.clear();
  lib.templatesBuilding.clear();
  lib.assets.clear();
  lib.assetIds.clear();
  lib.fileObjects.clear();
  lib.templateScene.reset();
  lib.buildListRead = false;
  lib.buildList.clear();
  lib.sources.clear();
}

}  // namespace engine
