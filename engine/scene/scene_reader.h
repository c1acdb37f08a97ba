#pragma once
// SceneReader: turns the YAML text of a scene or template into objects. Objects are built
// inactive (no callbacks run), their components created by type name and their authored
// fields filled through the type registry; references within the text are resolved once
// every object exists. `Activate` then switches on the objects authored active.
//
// Bad content never stops a load: every fault (unknown type, unknown field, wrong value
// kind, dangling reference, duplicate id, malformed YAML) is logged as an error naming the
// file, the object and the field, and the rest is built.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace engine {

class GameObject;
class Object;
class Scene;
struct TypeDesc;

struct BuiltObjects {
  std::vector<GameObject*> objects;  // in the order of the text
  std::vector<bool> active;          // the authored active flag of each
  std::vector<GameObject*> roots;    // objects without a parent, in order
};

// The value under `key` of a map node; an undefined node (never an invalid one, whose use
// throws) when the node is no map or has no such key.
YAML::Node Child(const YAML::Node& n, const char* key);

// A content file parsed into YAML, ready to be built (parsing is most of the cost of a load,
// so the scene manager has a worker do it, before the building on the main thread). It holds
// its tree alone, and a move hands the tree over whole: a YAML node is a reference into its
// tree, and assigning to one rewrites the node it refers to (the tree's root, for a document
// held by value), so the root is kept where no assignment reaches it.
class ParsedContent {
 public:
  ParsedContent() = default;
  explicit ParsedContent(const YAML::Node& doc) : doc_(std::make_unique<const YAML::Node>(doc)) {}
  // The document; a null node for an empty or malformed text.
  const YAML::Node& doc() const;

 private:
  std::unique_ptr<const YAML::Node> doc_;
};

// A build of parsed content that can be spread over frames: each Step builds on until a given
// amount of work is done, so that a large scene takes a bounded share of each frame. The work
// is counted, not timed, so that a build takes the same steps on every run: an object entry
// counts one, plus every engine object it made (its game object, transform and components, a
// template's copy) and every value it read; setting a parent, resolving a reference and
// placing a root count one each, as does telling a filled component (OnAfterDeserialize).
// Objects are built whole, so a step may do a little more.
// The objects stay inactive until the caller activates them, and what the build logs, in
// which order, is what a build in one go logs. The content must outlive the build, and the
// build holds parts of its tree: destroy the build before the content.
class SceneBuild {
 public:
  SceneBuild(std::string_view file, const ParsedContent& content, Scene* scene);
  ~SceneBuild();
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;
  // Builds on until `work` units (at least one) are done; true once everything is built.
  bool Step(size_t work);
  bool done() const { return done_; }
  // The units of work done so far, and the object entries built so far.
  size_t workDone() const;
  size_t objectCount() const;
  // The objects, once built; objects destroyed since they were built are left out.
  BuiltObjects Take();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool done_ = false;
};

class SceneReader {
 public:
  // Aliases let a short text repeat a value any number of times, and a value asset is read
  // again wherever a file names it. A file stops being read after this many such repeated
  // values (logged once); the values written out in the file itself do not count.
  static constexpr size_t kMaxRepeatedValues = 10000;

  // Parses `text`; malformed YAML and an empty file (blanks and comments only) are logged
  // (naming `file`) and give empty content.
  static ParsedContent Parse(std::string_view file, std::string_view text);
  // Parse that logs nothing: the messages Parse would log are appended to `errors`, in order.
  // It touches nothing but its arguments, so a worker thread may run it; the content's YAML
  // tree is then the caller's alone.
  static ParsedContent Parse(std::string_view file, std::string_view text, std::vector<std::string>& errors);
  // Builds the objects of parsed content (read from the content file `file`) into `scene`.
  static BuiltObjects Build(std::string_view file, const ParsedContent& content, Scene* scene);
  // Parse and Build.
  static BuiltObjects Build(std::string_view file, std::string_view text, Scene* scene);
  // Activates the objects authored active, parents' callbacks before their children's. With
  // `exceptRoots`, the roots stay inactive (templates keep theirs asleep).
  static void Activate(const BuiltObjects& built, bool exceptRoots = false);
  // Fills the authored fields of an engine object from a YAML map (data assets); references
  // by id are not available there.
  static void FillObject(Object* obj, const YAML::Node& fields, std::string_view file, std::string_view label);
  // Converts a node into a value of type `desc` at `dst`; false (with a logged error naming
  // file and label) when it does not fit.
  static bool ReadValue(const YAML::Node& node, const TypeDesc* desc, void* dst, std::string_view file,
                        std::string_view label);
};

}  // namespace engine
