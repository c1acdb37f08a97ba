#include "engine/scene/scene_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/content_types.h"
#include "engine/scene/guid_text.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene.h"

namespace engine {

YAML::Node Child(const YAML::Node& n, const char* key) {
  if (n.IsDefined() && n.IsMap()) {
    // The first entry under a scalar key equal to `key`, as yaml-cpp's own lookup finds it;
    // that lookup builds a string stream for every key it misses, and most keys asked for
    // here are missing.
    for (const auto& entry : n)
      if (entry.first.IsScalar() && entry.first.Scalar() == key) return entry.second;
  }
  return YAML::Node(YAML::NodeType::Undefined);
}

namespace {

// Nested values deeper than this are refused (a type that contains itself through lists
// would otherwise follow the text as deep as it goes).
constexpr int kMaxDepth = 48;
// A file stops being read after this many values.
constexpr size_t kMaxValues = 1000000;

std::string Scalar(const YAML::Node& n) { return n.IsDefined() && n.IsScalar() ? n.Scalar() : std::string(); }

const char* NodeKindName(const YAML::Node& n) {
  if (!n.IsDefined()) return "nothing";
  switch (n.Type()) {
    case YAML::NodeType::Null: return "nothing";
    case YAML::NodeType::Scalar: return "a scalar";
    case YAML::NodeType::Sequence: return "a list";
    case YAML::NodeType::Map: return "a map";
    default: return "an undefined value";
  }
}

// yaml-cpp converts a scalar to a number through a string stream, which costs more than all
// the rest of building a value. Numbers written plainly, as content writes them (an optional
// minus, decimal digits, for floats an optional fraction, no more than kMaxPlainDigits digits,
// no leading zero in an integer), are converted here to the same value: both conversions round
// correctly, and so few digits can neither overflow nor underflow. Everything else
// (exponents, signs, octal and hexadecimal integers, infinities, long digit runs) goes to
// yaml-cpp.
constexpr size_t kMaxPlainDigits = 18;

bool IsPlainNumber(std::string_view s, bool fraction) {
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  const size_t first = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  size_t digits = i - first;
  if (digits == 0) return false;
  if (!fraction) return i == s.size() && digits <= kMaxPlainDigits && (s[first] != '0' || digits == 1);
  if (i < s.size() && s[i] == '.') {
    const size_t dot = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == dot) return false;
    digits += i - dot;
  }
  return i == s.size() && digits <= kMaxPlainDigits;
}

bool ReadNumber(const YAML::Node& n, double& out) {
  if (!n.IsScalar()) return false;
  const std::string& text = n.Scalar();
  if (IsPlainNumber(text, true)) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end == text.data() + text.size()) return true;
  }
  return YAML::convert<double>::decode(n, out);
}

bool ReadInteger(const YAML::Node& n, int64_t& out) {
  if (!n.IsScalar()) return false;
  const std::string& text = n.Scalar();
  if (IsPlainNumber(text, false)) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end == text.data() + text.size()) return true;
  }
  long long v = 0;
  if (!YAML::convert<long long>::decode(n, v)) return false;
  out = v;
  return true;
}

// Reads up to `count` floats from a list [a, b, ...] or a map {x: a, y: b, ...}.
bool ReadFloats(const YAML::Node& n, float* out, size_t minCount, size_t maxCount, const char* const* names,
                size_t& got) {
  got = 0;
  if (n.IsSequence()) {
    if (n.size() < minCount || n.size() > maxCount) return false;
    for (size_t i = 0; i < n.size(); ++i) {
      double d;
      if (!ReadNumber(n[i], d)) return false;
      out[i] = static_cast<float>(d);
    }
    got = n.size();
    return true;
  }
  if (n.IsMap()) {
    for (const auto& entry : n) {
      std::string key = Scalar(entry.first);
      size_t i = 0;
      while (i < maxCount && key != names[i]) ++i;
      if (i == maxCount) return false;
      double d;
      if (!ReadNumber(entry.second, d)) return false;
      out[i] = static_cast<float>(d);
      got = std::max(got, i + 1);
    }
    return true;
  }
  return false;
}

const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};

bool ReadColorText(std::string_view text, Color& c) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = 0, lo = 0;
    auto hex = [](char ch, int& out) {
      if (ch >= '0' && ch <= '9')
        out = ch - '0';
      else if (ch >= 'a' && ch <= 'f')
        out = ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F')
        out = ch - 'A' + 10;
      else
        return false;
      return true;
    };
    if (!hex(text[i + 1], hi) || !hex(text[i + 2], lo)) return false;
    v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  c = Color(v[0], v[1], v[2], v[3]);
  return true;
}

bool IsRefMap(const YAML::Node& n, const char* key) { return n.IsMap() && Child(n, key).IsDefined(); }

// The values of a map under each of a few keys, found in one walk over the map, each as Child
// finds it; every missing key reads as one undefined node. (Each walk, and each undefined
// node made, costs allocations and reference counting.)
template <size_t N>
class MapFields {
 public:
  MapFields(const YAML::Node& n, const std::array<const char*, N>& keys) {
    if (n.IsDefined() && n.IsMap()) {
      for (const auto& entry : n) {
        if (!entry.first.IsScalar()) continue;
        const std::string& key = entry.first.Scalar();
        for (size_t k = 0; k < N; ++k) {
          if (!values_[k] && key == keys[k]) {
            values_[k].emplace(entry.second);
            break;
          }
        }
      }
    }
    for (const auto& v : values_)
      if (!v && !undefined_) undefined_.emplace(YAML::NodeType::Undefined);
  }
  const YAML::Node& operator[](size_t k) const { return values_[k] ? *values_[k] : *undefined_; }

 private:
  std::array<std::optional<YAML::Node>, N> values_;
  std::optional<YAML::Node> undefined_;
};

// Fills the text's objects: one Builder per file being read.
class Builder {
 public:
  Builder(std::string_view file, Scene* scene) : file_(file), scene_(scene) {}

  void SetLabel(std::string label) { label_ = std::move(label); }

  void Error(std::string_view where, std::string_view detail) const {
    if (where.empty())
      Debug::LogError(fmt::format("{}: {}: {}", file_, label_, detail));
    else
      Debug::LogError(fmt::format("{}: {}, field {}: {}", file_, label_, where, detail));
  }

  explicit Builder(std::string_view file, Scene* scene, const YAML::Node& doc) : Builder(file, scene) { doc_ = doc; }
  // Builds on until `work` units are done (see SceneBuild); true once everything is built.
  bool Step(size_t work);
  // The objects built, once done, without those destroyed meanwhile.
  BuiltObjects Take();
  size_t workDone() const { return workDone_; }
  size_t objectCount() const { return entries_.size(); }
  void FillFields(void* obj, const TypeInfo& type, const YAML::Node& fields, const std::string& where, int depth);
  bool ReadValue(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth);
  bool allowIds_ = true;

 private:
  // A build may run over frames, and game code may destroy an object of it in between: what
  // the build keeps across steps names objects by Ref.
  struct Pending {
    void* slot;
    const TypeDesc* desc;
    std::string id;
    std::string component;
    std::string where;
    std::string label;
    Ref<Object> owner;  // the object whose field the slot is
  };
  struct Entry {
    Ref<GameObject> go;
    std::string parentId;
    std::string label;
  };
  enum class Phase { Start, Objects, Parents, References, Roots, Notify, Done };

  void Start();
  void SetParentOf(const Entry& e);
  void Resolve(const Pending& p);

  void BuildObject(const YAML::Node& n, size_t index);
  void ReadTransform(GameObject* go, const YAML::Node& n);
  // In a template instance, an entry of a type the instance already has sets that
  // component's values instead of adding one, and `path` names a child to address.
  void AddComponents(GameObject* go, const YAML::Node& list, bool instance);
  bool ReadObjectRef(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where);
  bool ReadStruct(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth);
  bool ReadOpaque(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth);
  bool ReadCurve(const YAML::Node& n, AnimationCurve& curve, const std::string& where);
  bool ReadArgument(const YAML::Node& n, Argument& arg, const std::string& where);
  bool ReadGradient(const YAML::Node& n, Gradient& g, const std::string& where);
  // Counts a value about to be read; false once the file has read too many (logged once).
  bool Budget(const YAML::Node& n, const std::string& where);
  // Reads a value of another file's value asset: its values count as repeats.
  bool ReadAssetValue(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth);
  bool WrongKind(const YAML::Node& n, const TypeDesc* desc, const std::string& where) {
    Error(where, fmt::format("wrong value kind: expected {}, found {}", desc->name, NodeKindName(n)));
    return false;
  }
  // The object a reference to `go` gives a field of `desc`: the named component, the field's
  // component type, or the object itself.
  Object* PickTarget(GameObject* go, const TypeDesc* desc, const std::string& component, const std::string& what,
                     const std::string& where);
  bool SetRef(const TypeDesc* desc, void* slot, Object* target, const std::string& what, const std::string& where);

  std::string file_;
  Scene* scene_;
  std::string label_ = "content";
  std::unordered_map<std::string, Ref<GameObject>> ids_;
  std::vector<Entry> entries_;
  std::deque<Pending> pending_;
  std::vector<bool> active_;  // the authored active flag of each entry
  std::vector<Ref<GameObject>> roots_;
  // Every component whose fields this build filled (a template instance's copies included)
  // and whose type overrides OnAfterDeserialize, in build order: each hears it once the build
  // is otherwise done.
  std::vector<Ref<Component>> filled_;
  Object* owner_ = nullptr;  // the object whose fields are being read
  YAML::Node doc_;
  YAML::Node objects_;
  size_t objectCount_ = 0;
  Phase phase_ = Phase::Start;
  size_t next_ = 0;  // within the phase
  size_t workDone_ = 0;
  int mapValueDepth_ = 0;
  size_t valuesRead_ = 0;
  size_t repeatsRead_ = 0;
  int furthestRead_ = -1;  // text position of the latest-starting value read so far
  int assetDepth_ = 0;     // inside a value asset's value
  bool stopped_ = false;
};

void Builder::Start() {
  phase_ = Phase::Done;
  if (!doc_.IsDefined() || doc_.IsNull()) return;
  if (!doc_.IsMap()) {
    Debug::LogError(fmt::format("{}: malformed content: the file is not a map with an \"objects\" list", file_));
    return;
  }
  objects_ = Child(doc_, "objects");
  if (!objects_.IsDefined() || objects_.IsNull()) return;
  if (!objects_.IsSequence()) {
    Debug::LogError(fmt::format("{}: malformed content: \"objects\" is not a list", file_));
    return;
  }
  objectCount_ = objects_.size();
  // Room for every object at once: a table that grew as the build goes would move all it
  // held within one step (pending references, whose number is not known, go into a deque).
  entries_.reserve(objectCount_);
  active_.reserve(objectCount_);
  ids_.reserve(objectCount_);
  phase_ = Phase::Objects;
}

bool Builder::Step(size_t work) {
  World& world = World::Current();
  size_t done = 0;
  while (phase_ != Phase::Done) {
    if (phase_ == Phase::Start) {
      Start();
      continue;
    }
    // The phase's own list, ended: the next phase starts in the same step.
    const size_t length = phase_ == Phase::Objects      ? objectCount_
                          : phase_ == Phase::Parents    ? entries_.size()
                          : phase_ == Phase::References ? pending_.size()
                          : phase_ == Phase::Roots      ? entries_.size()
                                                        : filled_.size();
    if (next_ >= length) {
      phase_ = phase_ == Phase::Objects      ? Phase::Parents
               : phase_ == Phase::Parents    ? Phase::References
               : phase_ == Phase::References ? Phase::Roots
               : phase_ == Phase::Roots      ? Phase::Notify
                                             : Phase::Done;
      next_ = 0;
      continue;
    }
    if (done >= work) {
      workDone_ += done;
      return false;
    }
    const size_t i = next_++;
    if (phase_ == Phase::Objects) {
      // An object entry counts once, with every engine object it made (its game object,
      // transform and components, a template's copy) and every value it read.
      const size_t made = world.objectCount();
      const size_t read = valuesRead_;
      try {
        BuildObject(objects_[i], i);
      } catch (const YAML::Exception& e) {
        Debug::LogError(fmt::format("{}: object entry {}: malformed YAML: {}", file_, i, e.what()));
      }
      done += 1 + (world.objectCount() > made ? world.objectCount() - made : 0) + (valuesRead_ - read);
    } else if (phase_ == Phase::Parents) {
      // Parents, once every object exists (a child may come before its parent).
      SetParentOf(entries_[i]);
      ++done;
    } else if (phase_ == Phase::References) {
      Resolve(pending_[i]);
      ++done;
    } else if (phase_ == Phase::Notify) {
      if (Component* c = filled_[i].Get()) c->NotifyAfterDeserialize();
      ++done;
    } else {
      GameObject* go = entries_[i].go.Get();
      if (go != nullptr && go->transform()->parent() == nullptr) {
        roots_.push_back(go);
        if (scene_ != nullptr) go->SetScene(scene_);
      }
      ++done;
    }
  }
  workDone_ += done;
  return true;
}

void Builder::SetParentOf(const Entry& e) {
  if (e.parentId.empty()) return;
  GameObject* go = e.go.Get();
  if (go == nullptr) return;
  auto it = ids_.find(e.parentId);
  label_ = e.label;
  if (it == ids_.end()) {
    Error("", fmt::format("dangling reference: parent {} is not in the file", e.parentId));
    return;
  }
  GameObject* parent = it->second.Get();
  if (parent == nullptr) return;
  if (parent->transform()->IsChildOf(go->transform())) {
    Error("", fmt::format("parent {} is the object itself or one of its children", e.parentId));
    return;
  }
  go->transform()->SetParent(parent->transform(), false);
}

BuiltObjects Builder::Take() {
  BuiltObjects out;
  out.objects.reserve(entries_.size());
  out.active.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (GameObject* go = entries_[i].go.Get()) {
      out.objects.push_back(go);
      out.active.push_back(active_[i]);
    }
  }
  for (const Ref<GameObject>& r : roots_) {
    if (GameObject* go = r.Get()) out.roots.push_back(go);
  }
  return out;
}

void Builder::BuildObject(const YAML::Node& n, size_t index) {
  label_ = fmt::format("object entry {}", index);
  if (!n.IsMap()) {
    Error("", "malformed content: an object entry is not a map");
    return;
  }
  enum { kId, kName, kTemplate, kActive, kTag, kLayer, kTransform, kParent, kComponents, kStatic };
  const MapFields<10> f(
      n, {"id", "name", "template", "active", "tag", "layer", "transform", "parent", "components", "static"});
  std::string id = Scalar(f[kId]);
  std::string name = f[kName].IsScalar() ? f[kName].Scalar() : std::string();
  const std::string shown = name.empty() && f[kTemplate].IsDefined() ? Scalar(f[kTemplate]) : name;
  label_ = fmt::format("object {} \"{}\"", id.empty() ? fmt::format("#{}", index) : id, shown);

  bool active = true;
  if (f[kActive].IsDefined() && !YAML::convert<bool>::decode(f[kActive], active)) {
    Error("active", fmt::format("wrong value kind: expected bool, found {}", NodeKindName(f[kActive])));
    active = true;
  }

  GameObject* go = nullptr;
  if (f[kTemplate].IsDefined()) {
    std::string templ = Scalar(f[kTemplate]);
    GameObject* prefab = templ.empty() ? nullptr : ContentLibrary::GetTemplate(templ);
    if (prefab == nullptr) {
      Error("template", fmt::format("dangling reference: template \"{}\" cannot be built", templ));
      return;
    }
    std::vector<Component*> made;
    go = detail::CopyInactive(prefab, made);
    if (go == nullptr) return;
    for (Component* c : made)
      if (c->HearsAfterDeserialize()) filled_.emplace_back(c);
    if (!f[kActive].IsDefined()) active = ContentLibrary::TemplateRootActive(prefab);
    if (!name.empty()) go->SetName(name);
  } else {
    go = GameObject::CreateInactive(name.empty() ? "GameObject" : name);
  }
  if (scene_ != nullptr) go->SetScene(scene_);

  if (!id.empty()) {
    if (ids_.count(id) != 0) {
      Error("id", fmt::format("duplicate id {}: references name the earlier object", id));
    } else {
      ids_[id] = go;
    }
  }
  if (f[kTag].IsDefined()) {
    if (f[kTag].IsScalar())
      go->SetTag(f[kTag].Scalar());
    else
      Error("tag", fmt::format("wrong value kind: expected string, found {}", NodeKindName(f[kTag])));
  }
  if (f[kLayer].IsDefined()) {
    int64_t layer = -1;
    if (!ReadInteger(f[kLayer], layer) && f[kLayer].IsScalar()) layer = LayerMask::NameToLayer(f[kLayer].Scalar());
    if (layer < 0 || layer > 31)
      Error("layer", fmt::format("\"{}\" is no layer (0 to 31 or a layer name)", Scalar(f[kLayer])));
    else
      go->SetLayer(static_cast<int>(layer));
  }
  if (f[kStatic].IsDefined()) {
    bool isStatic = false;
    if (YAML::convert<bool>::decode(f[kStatic], isStatic))
      go->SetStatic(isStatic);
    else
      Error("static", fmt::format("wrong value kind: expected bool, found {}", NodeKindName(f[kStatic])));
  }
  if (f[kTransform].IsDefined()) ReadTransform(go, f[kTransform]);
  Entry e;
  e.go = go;
  e.label = label_;
  if (f[kParent].IsDefined() && !f[kParent].IsNull()) {
    e.parentId = Scalar(f[kParent]);
    if (e.parentId.empty()) Error("parent", "wrong value kind: expected an object id");
  }
  entries_.push_back(e);
  active_.push_back(active);
  if (f[kComponents].IsDefined()) AddComponents(go, f[kComponents], f[kTemplate].IsDefined());
}

void Builder::ReadTransform(GameObject* go, const YAML::Node& n) {
  if (!n.IsMap()) {
    Error("transform", fmt::format("wrong value kind: expected a map, found {}", NodeKindName(n)));
    return;
  }
  Transform* t = go->transform();
  for (const auto& entry : n) {
    std::string key = Scalar(entry.first);
    std::string where = "transform." + key;
    if (key == "position") {
      Vector3 v;
      if (ReadValue(entry.second, TypeOf<Vector3>(), &v, where, 0)) t->SetLocalPosition(v);
    } else if (key == "rotation") {
      Quaternion q;
      if (ReadValue(entry.second, TypeOf<Quaternion>(), &q, where, 0)) t->SetLocalRotation(q);
    } else if (key == "scale") {
      Vector3 v;
      if (ReadValue(entry.second, TypeOf<Vector3>(), &v, where, 0)) t->SetLocalScale(v);
    } else {
      Error(where, "unknown field (a transform has position, rotation and scale)");
    }
  }
}

void Builder::AddComponents(GameObject* root, const YAML::Node& list, bool instance) {
  if (!list.IsSequence()) {
    Error("components", fmt::format("wrong value kind: expected a list, found {}", NodeKindName(list)));
    return;
  }
  std::vector<Component*> matched;  // template components already given values here
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node& c = list[i];
    if (!c.IsMap()) {
      Error(fmt::format("components[{}]", i), "malformed content: a component entry is not a map");
      continue;
    }
    enum { kType, kPath, kEnabled, kFields };
    const MapFields<4> f(c, {"type", "path", "enabled", "fields"});
    std::string typeName = Scalar(f[kType]);
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (type == nullptr) {
      Error("", fmt::format("unknown type \"{}\"", typeName));
      continue;
    }
    if (!type->IsSubclassOf(Component::StaticType()) || !type->CanCreate() || type == &Transform::StaticType()) {
      Error("", fmt::format("unknown type \"{}\": not a component that content can add", typeName));
      continue;
    }
    GameObject* go = root;
    if (f[kPath].IsDefined()) {
      std::string path = Scalar(f[kPath]);
      Transform* t = instance && !path.empty() ? root->transform()->Find(path) : nullptr;
      if (!instance) {
        Error(typeName + ".path", "a path addresses the objects of a template instance only");
        continue;
      }
      if (t == nullptr) {
        Error(typeName + ".path", fmt::format("dangling reference: the instance has no object \"{}\"", path));
        continue;
      }
      go = t->gameObject();
    }
    Component* comp = nullptr;
    if (instance) {
      for (Component* existing : go->components()) {
        if (&existing->GetType() == type && std::find(matched.begin(), matched.end(), existing) == matched.end()) {
          comp = existing;
          break;
        }
      }
    }
    if (comp == nullptr) {
      comp = go->AddComponent(*type);
      if (comp == nullptr) continue;
      if (comp->HearsAfterDeserialize()) filled_.emplace_back(comp);
    }
    matched.push_back(comp);
    if (f[kEnabled].IsDefined()) {
      bool enabled = true;
      if (!YAML::convert<bool>::decode(f[kEnabled], enabled)) {
        Error(typeName + ".enabled",
              fmt::format("wrong value kind: expected bool, found {}", NodeKindName(f[kEnabled])));
      } else if (auto* b = dynamic_cast<Behaviour*>(comp)) {
        b->SetEnabled(enabled);
      } else if (!enabled) {
        Error(typeName + ".enabled", "a component that is not a behaviour cannot be disabled");
      }
    }
    if (f[kFields].IsDefined() && !f[kFields].IsNull()) {
      if (!f[kFields].IsMap()) {
        Error(typeName, fmt::format("wrong value kind: expected a map of fields, found {}", NodeKindName(f[kFields])));
        continue;
      }
      owner_ = comp;
      FillFields(type->FromObject(comp), *type, f[kFields], typeName, 0);
    }
  }
}

void Builder::FillFields(void* obj, const TypeInfo& type, const YAML::Node& fields, const std::string& where,
                         int depth) {
  for (auto it = fields.begin(); it != fields.end() && !stopped_; ++it) {
    const auto entry = *it;  // each dereference builds the pair anew
    std::string key = Scalar(entry.first);
    std::string fieldWhere = where + "." + key;
    const FieldInfo* f = type.FindField(key);
    if (f == nullptr || !f->authored()) {
      Error(fieldWhere, fmt::format("unknown field \"{}\" of {}", key, type.name()));
      continue;
    }
    void* addr = f->Address(obj, type);
    if (addr == nullptr) continue;
    try {
      ReadValue(entry.second, f->type, addr, fieldWhere, depth + 1);
    } catch (const YAML::Exception& e) {
      Error(fieldWhere, fmt::format("malformed YAML: {}", e.what()));
    }
  }
}

bool Builder::Budget(const YAML::Node& n, const std::string& where) {
  if (stopped_) return false;
  // The reader follows the text, so a value read for the first time starts no earlier than
  // every value read before it; one that starts earlier is read again, through an alias.
  // (An object's transform is read before its components whatever their order in the text:
  // a transform written after them counts its few values as repeats, harmlessly.)
  const int at = n.IsDefined() ? n.Mark().pos : -1;
  if (assetDepth_ > 0 || (at >= 0 && at < furthestRead_)) {
    if (++repeatsRead_ > SceneReader::kMaxRepeatedValues) {
      stopped_ = true;
      Error(where, fmt::format("more than {} values repeated through aliases or value assets: the rest is left out",
                               SceneReader::kMaxRepeatedValues));
      return false;
    }
  } else if (at > furthestRead_) {
    furthestRead_ = at;
  }
  if (++valuesRead_ > kMaxValues) {
    stopped_ = true;
    Error(where, fmt::format("more than {} values: the rest is left out", kMaxValues));
    return false;
  }
  return true;
}

bool Builder::ReadAssetValue(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where,
                             int depth) {
  ++assetDepth_;
  const bool ok = ReadValue(n, desc, dst, where, depth);
  --assetDepth_;
  return ok;
}

bool Builder::ReadValue(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth) {
  if (desc == nullptr || dst == nullptr) return false;
  if (depth > kMaxDepth) {
    Error(where, "values are nested too deeply");
    return false;
  }
  if (!Budget(n, where)) return false;
  switch (desc->kind) {
    case ValueKind::Bool: {
      bool b;
      if (!n.IsScalar() || !YAML::convert<bool>::decode(n, b)) return WrongKind(n, desc, where);
      *static_cast<bool*>(dst) = b;
      return true;
    }
    case ValueKind::Byte:
    case ValueKind::Int32:
    case ValueKind::UInt32:
    case ValueKind::Int64:
    case ValueKind::Enum: {
      int64_t v;
      if (!ReadInteger(n, v)) return WrongKind(n, desc, where);
      int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
      if (desc->kind == ValueKind::Byte) lo = 0, hi = 255;
      if (desc->kind == ValueKind::Int32 || desc->kind == ValueKind::Enum)
        lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
      if (desc->kind == ValueKind::UInt32) lo = 0, hi = std::numeric_limits<uint32_t>::max();
      if (v < lo || v > hi) {
        Error(where, fmt::format("value {} is out of range for {}", v, desc->name));
        return false;
      }
      switch (desc->kind) {
        case ValueKind::Byte: *static_cast<uint8_t*>(dst) = static_cast<uint8_t>(v); break;
        case ValueKind::Int32: *static_cast<int32_t*>(dst) = static_cast<int32_t>(v); break;
        case ValueKind::UInt32: *static_cast<uint32_t*>(dst) = static_cast<uint32_t>(v); break;
        case ValueKind::Int64: *static_cast<int64_t*>(dst) = v; break;
        default: desc->setInt(dst, v); break;
      }
      return true;
    }
    case ValueKind::Float:
    case ValueKind::Double: {
      double d;
      if (!ReadNumber(n, d)) return WrongKind(n, desc, where);
      if (desc->kind == ValueKind::Float)
        *static_cast<float*>(dst) = static_cast<float>(d);
      else
        *static_cast<double*>(dst) = d;
      return true;
    }
    case ValueKind::String: {
      if (n.IsNull()) {
        static_cast<std::string*>(dst)->clear();
        return true;
      }
      if (!n.IsScalar()) return WrongKind(n, desc, where);
      *static_cast<std::string*>(dst) = n.Scalar();
      return true;
    }
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Vector4: {
      const size_t count = desc->kind == ValueKind::Vector2 ? 2 : (desc->kind == ValueKind::Vector3 ? 3 : 4);
      float v[4] = {0, 0, 0, 0};
      size_t got;
      if (!ReadFloats(n, v, count, count, kXyzw, got) || (n.IsMap() && got > count)) return WrongKind(n, desc, where);
      if (count == 2) *static_cast<Vector2*>(dst) = Vector2(v[0], v[1]);
      if (count == 3) *static_cast<Vector3*>(dst) = Vector3(v[0], v[1], v[2]);
      if (count == 4) *static_cast<Vector4*>(dst) = Vector4(v[0], v[1], v[2], v[3]);
      return true;
    }
    case ValueKind::Quaternion: {
      // [x, y, z, w], or Euler angles in degrees: [x, y, z] or {euler: [x, y, z]}.
      float v[4] = {0, 0, 0, 1};
      size_t got;
      if (n.IsMap() && Child(n, "euler").IsDefined() && n.size() == 1) {
        if (!ReadFloats(Child(n, "euler"), v, 3, 3, kXyzw, got)) return WrongKind(n, desc, where);
        *static_cast<Quaternion*>(dst) = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
      }
      if (!ReadFloats(n, v, 3, 4, kXyzw, got)) return WrongKind(n, desc, where);
      if (n.IsSequence() && got == 3) {
        *static_cast<Quaternion*>(dst) = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
      }
      float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
      if (!(len > 1e-6f) || !std::isfinite(len)) {
        Error(where, "a rotation needs a quaternion of non-zero length");
        return false;
      }
      *static_cast<Quaternion*>(dst) = Quaternion(v[0] / len, v[1] / len, v[2] / len, v[3] / len);
      return true;
    }
    case ValueKind::Color: {
      Color c(0, 0, 0, 1);
      if (IsRefMap(n, "asset")) {
        std::string error;
        auto value = ContentLibrary::GetValueAsset(Scalar(Child(n, "asset")), "Color", error);
        if (!value) {
          Error(where, error);
          return false;
        }
        return ReadAssetValue(*value, desc, dst, where, depth + 1);
      }
      if (n.IsScalar() && ReadColorText(n.Scalar(), c)) {
        *static_cast<Color*>(dst) = c;
        return true;
      }
      float v[4] = {0, 0, 0, 1};
      size_t got;
      if (!ReadFloats(n, v, 3, 4, kRgba, got)) return WrongKind(n, desc, where);
      *static_cast<Color*>(dst) = Color(v[0], v[1], v[2], v[3]);
      return true;
    }
    case ValueKind::ObjectRef: return ReadObjectRef(n, desc, dst, where);
    case ValueKind::List:
    case ValueKind::Array: {
      if (n.IsNull()) {
        desc->clear(dst);
        return true;
      }
      // A list of bytes may be written as a GUID.
      if (desc->element != nullptr && desc->element->kind == ValueKind::Byte && IsRefMap(n, "guid")) {
        std::string text = Scalar(Child(n, "guid"));
        desc->clear(dst);
        if (text.empty()) return true;
        auto bytes = GuidText::Parse(text);
        if (!bytes) {
          Error(where, fmt::format("GUID text \"{}\" is neither empty nor 16 bytes", text));
          return false;
        }
        for (uint8_t b : *bytes) *static_cast<uint8_t*>(desc->append(dst)) = b;
        return true;
      }
      if (!n.IsSequence()) return WrongKind(n, desc, where);
      desc->clear(dst);
      // Every element first, so that addresses kept for references stay valid.
      for (size_t i = 0; i < n.size(); ++i) desc->append(dst);
      bool ok = true;
      for (size_t i = 0; i < n.size() && !stopped_; ++i)
        ok &= ReadValue(n[i], desc->element, desc->at(dst, i), fmt::format("{}[{}]", where, i), depth + 1);
      return ok && !stopped_;
    }
    case ValueKind::Map: {
      if (n.IsNull()) {
        desc->clear(dst);
        return true;
      }
      if (!n.IsMap()) return WrongKind(n, desc, where);
      if (desc->key == nullptr || desc->element == nullptr || !desc->key->create || !desc->element->create) {
        Error(where, fmt::format("a {} cannot be authored in content", desc->name));
        return false;
      }
      desc->clear(dst);
      bool ok = true;
      for (auto it = n.begin(); it != n.end() && !stopped_; ++it) {
        const auto entry = *it;  // each dereference builds the pair anew
        void* key = desc->key->create();
        void* value = desc->element->create();
        std::string w = fmt::format("{}[{}]", where, Scalar(entry.first));
        ++mapValueDepth_;
        bool good = ReadValue(entry.first, desc->key, key, w, depth + 1) &&
                    ReadValue(entry.second, desc->element, value, w, depth + 1);
        --mapValueDepth_;
        if (good) desc->insert(dst, key, value);
        ok &= good;
        desc->key->destroy(key);
        desc->element->destroy(value);
      }
      return ok;
    }
    case ValueKind::Struct: return ReadStruct(n, desc, dst, where, depth);
    case ValueKind::Opaque: return ReadOpaque(n, desc, dst, where, depth);
  }
  return WrongKind(n, desc, where);
}

bool Builder::ReadStruct(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth) {
  const TypeInfo* type = desc->structType;
  if (type == nullptr) return WrongKind(n, desc, where);
  if (const GuidFiller* filler = ContentGuidTypes::Find(type)) {
    if (IsRefMap(n, "guid")) {
      std::string text = Scalar(Child(n, "guid"));
      if (text.empty()) {
        (*filler)(dst, {});
        return true;
      }
      auto bytes = GuidText::Parse(text);
      if (!bytes) {
        Error(where, fmt::format("GUID text \"{}\" is neither empty nor 16 bytes", text));
        return false;
      }
      (*filler)(dst, std::span<const uint8_t>(bytes->data(), bytes->size()));
      return true;
    }
  }
  if (n.IsNull()) return true;
  if (!n.IsMap()) return WrongKind(n, desc, where);
  FillFields(dst, *type, n, where, depth);
  return true;
}

bool Builder::ReadOpaque(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where, int depth) {
  std::string_view name = desc->name;
  if (name == "Argument") return ReadArgument(n, *static_cast<Argument*>(dst), where);
  if (name != "AnimationCurve" && name != "Gradient") {
    Error(where, fmt::format("a {} cannot be authored in content", desc->name));
    return false;
  }
  // Assigning one YAML node to another would rebind the node in the text's tree to the asset's
  // value, so the value to read is picked, not assigned.
  const bool fromAsset = IsRefMap(n, "asset");
  std::optional<YAML::Node> asset;
  if (fromAsset) {
    std::string error;
    asset = ContentLibrary::GetValueAsset(Scalar(Child(n, "asset")), name, error);
    if (!asset) {
      Error(where, error);
      return false;
    }
  }
  const YAML::Node& value = fromAsset ? *asset : n;
  assetDepth_ += fromAsset ? 1 : 0;
  const bool ok = name == "AnimationCurve" ? ReadCurve(value, *static_cast<AnimationCurve*>(dst), where)
                                           : ReadGradient(value, *static_cast<Gradient*>(dst), where);
  assetDepth_ -= fromAsset ? 1 : 0;
  return ok;
}

bool Builder::ReadArgument(const YAML::Node& n, Argument& arg, const std::string& where) {
  // The argument of a scene-authored call: nothing, or a bool, int, float or string scalar.
  if (n.IsNull()) {
    arg = std::monostate{};
    return true;
  }
  if (!n.IsScalar()) {
    Error(where, fmt::format("wrong value kind: an argument is a bool, number or text, found {}", NodeKindName(n)));
    return false;
  }
  const std::string& text = n.Scalar();
  bool b;
  long long i;
  double d;
  if (n.Tag() != "!" && (text == "true" || text == "false") && YAML::convert<bool>::decode(n, b))
    arg = b;
  else if (n.Tag() != "!" && YAML::convert<long long>::decode(n, i) && i >= INT32_MIN && i <= INT32_MAX)
    arg = static_cast<int>(i);
  else if (n.Tag() != "!" && YAML::convert<double>::decode(n, d))
    arg = static_cast<float>(d);
  else
    arg = text;
  return true;
}

bool Builder::ReadCurve(const YAML::Node& n, AnimationCurve& curve, const std::string& where) {
  // [[time, value], [time, value, inTangent, outTangent], ...] or {keys: [...], preWrapMode, postWrapMode}.
  YAML::Node keys = n.IsMap() ? Child(n, "keys") : n;
  if (!keys.IsSequence()) {
    Error(where, fmt::format("wrong value kind: expected a list of curve keys, found {}", NodeKindName(keys)));
    return false;
  }
  static const char* const kKeyNames[] = {"time", "value", "inTangent", "outTangent"};
  std::vector<Keyframe> frames;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Keys are values of their own: a curve repeated through aliases counts every key.
    if (!Budget(keys[i], where)) return false;
    float v[4] = {0, 0, 0, 0};
    size_t got;
    if (!ReadFloats(keys[i], v, 2, 4, kKeyNames, got) || got < 2) {
      Error(fmt::format("{}[{}]", where, i),
            "wrong value kind: a curve key is [time, value] or [time, value, in, out]");
      return false;
    }
    frames.emplace_back(v[0], v[1], v[2], v[3]);
  }
  AnimationCurve c(std::move(frames));
  if (n.IsMap()) {
    for (const char* key : {"preWrapMode", "postWrapMode"}) {
      if (!Child(n, key).IsDefined()) continue;
      int64_t m;
      if (!ReadInteger(Child(n, key), m) || (m != 0 && m != 1 && m != 2 && m != 4 && m != 8)) {
        Error(where + "." + key, "a wrap mode is 0, 1, 2, 4 or 8");
        return false;
      }
      (std::string_view(key) == "preWrapMode" ? c.preWrapMode : c.postWrapMode) = static_cast<WrapMode>(m);
    }
  }
  curve = std::move(c);
  return true;
}

bool Builder::ReadGradient(const YAML::Node& n, Gradient& g, const std::string& where) {
  // {colorKeys: [{color: .., time: ..}], alphaKeys: [{alpha: .., time: ..}], mode: 0|1}
  if (!n.IsMap()) {
    Error(where, fmt::format("wrong value kind: expected a gradient map, found {}", NodeKindName(n)));
    return false;
  }
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  YAML::Node ck = Child(n, "colorKeys"), ak = Child(n, "alphaKeys");
  if ((ck.IsDefined() && !ck.IsSequence()) || (ak.IsDefined() && !ak.IsSequence())) {
    Error(where, "wrong value kind: gradient keys are lists");
    return false;
  }
  for (size_t i = 0; ck.IsDefined() && i < ck.size(); ++i) {
    if (!Budget(ck[i], where)) return false;
    GradientColorKey k;
    double t = 0;
    if (!ck[i].IsMap() || !ReadValue(Child(ck[i], "color"), TypeOf<Color>(), &k.color, where + ".colorKeys", 0) ||
        !ReadNumber(Child(ck[i], "time"), t)) {
      if (stopped_) return false;
      Error(fmt::format("{}.colorKeys[{}]", where, i), "a colour key is {color: .., time: ..}");
      return false;
    }
    k.time = static_cast<float>(t);
    colors.push_back(k);
  }
  for (size_t i = 0; ak.IsDefined() && i < ak.size(); ++i) {
    if (!Budget(ak[i], where)) return false;
    double a = 1, t = 0;
    if (!ak[i].IsMap() || !ReadNumber(Child(ak[i], "alpha"), a) || !ReadNumber(Child(ak[i], "time"), t)) {
      Error(fmt::format("{}.alphaKeys[{}]", where, i), "an alpha key is {alpha: .., time: ..}");
      return false;
    }
    alphas.emplace_back(static_cast<float>(a), static_cast<float>(t));
  }
  Gradient out;
  out.SetKeys(std::move(colors), std::move(alphas));
  if (Child(n, "mode").IsDefined()) {
    int64_t m;
    if (!ReadInteger(Child(n, "mode"), m) || (m != 0 && m != 1)) {
      Error(where + ".mode", "a gradient mode is 0 (blend) or 1 (fixed)");
      return false;
    }
    out.mode = static_cast<GradientMode>(m);
  }
  g = std::move(out);
  return true;
}

Object* Builder::PickTarget(GameObject* go, const TypeDesc* desc, const std::string& component, const std::string& what,
                            const std::string& where) {
  if (!component.empty()) {
    const TypeInfo* type = TypeRegistry::Find(component);
    if (type == nullptr) {
      Error(where, fmt::format("unknown type \"{}\"", component));
      return nullptr;
    }
    Component* c = go->GetComponent(*type);
    if (c == nullptr) Error(where, fmt::format("dangling reference: {} has no {}", what, component));
    return c;
  }
  const TypeInfo* target = desc->targetType ? &desc->targetType() : nullptr;
  if (target != nullptr && target->IsSubclassOf(Component::StaticType())) {
    Component* c = go->GetComponent(*target);
    if (c == nullptr) Error(where, fmt::format("dangling reference: {} has no {}", what, target->name()));
    return c;
  }
  return go;
}

bool Builder::SetRef(const TypeDesc* desc, void* slot, Object* target, const std::string& what,
                     const std::string& where) {
  if (target == nullptr) return false;
  if (!desc->setObject(slot, target)) {
    Error(where, fmt::format("wrong value kind: {} is a {}, not a {}", what, target->GetType().name(),
                             desc->targetType ? desc->targetType().name() : std::string("object")));
    return false;
  }
  return true;
}

bool Builder::ReadObjectRef(const YAML::Node& n, const TypeDesc* desc, void* dst, const std::string& where) {
  if (n.IsNull()) {
    desc->setObject(dst, nullptr);
    return true;
  }
  if (!n.IsMap()) {
    Error(where, fmt::format("wrong value kind: expected {{ref: id}}, {{template: name}} or {{asset: name}}, found {}",
                             NodeKindName(n)));
    return false;
  }
  std::string component = Scalar(Child(n, "component"));
  if (Child(n, "ref").IsDefined()) {
    std::string id = Scalar(Child(n, "ref"));
    if (!allowIds_ || mapValueDepth_ > 0) {
      Error(where, "references by id are only possible in scene and template objects, outside map values");
      return false;
    }
    if (id.empty()) {
      Error(where, "wrong value kind: a reference needs an object id");
      return false;
    }
    pending_.push_back(Pending{dst, desc, id, component, where, label_, owner_});
    return true;
  }
  if (Child(n, "template").IsDefined()) {
    std::string name = Scalar(Child(n, "template"));
    GameObject* prefab = name.empty() ? nullptr : ContentLibrary::GetTemplate(name);
    if (prefab == nullptr) {
      Error(where, fmt::format("dangling reference: template \"{}\" cannot be built", name));
      return false;
    }
    std::string what = fmt::format("template \"{}\"", name);
    return SetRef(desc, dst, PickTarget(prefab, desc, component, what, where), what, where);
  }
  if (Child(n, "asset").IsDefined()) {
    std::string name = Scalar(Child(n, "asset"));
    Object* asset = name.empty() ? nullptr : ContentLibrary::GetAsset(name);
    if (asset == nullptr) {
      Error(where, fmt::format("dangling reference: asset \"{}\" cannot be loaded", name));
      return false;
    }
    return SetRef(desc, dst, asset, fmt::format("asset \"{}\"", name), where);
  }
  if (Child(n, "guid").IsDefined()) {
    Error(where, "a cross-scene GUID goes into a GUID field; an object field takes {ref: id}");
    return false;
  }
  Error(where, "wrong value kind: expected {ref: id}, {template: name} or {asset: name}");
  return false;
}

void Builder::Resolve(const Pending& p) {
  // The object whose field it is was destroyed while the scene was being built.
  if (p.owner.instanceId() != 0 && p.owner.Get() == nullptr) return;
  label_ = p.label;
  auto it = ids_.find(p.id);
  if (it == ids_.end()) {
    Error(p.where, fmt::format("dangling reference: object {} is not in the file", p.id));
    return;
  }
  GameObject* target = it->second.Get();
  if (target == nullptr) return;
  std::string what = fmt::format("object {}", p.id);
  SetRef(p.desc, p.slot, PickTarget(target, p.desc, p.component, what, p.where), what, p.where);
}

}  // namespace

ParsedContent SceneReader::Parse(std::string_view file, std::string_view text) {
  std::vector<std::string> errors;
  ParsedContent content = Parse(file, text, errors);
  for (const std::string& e : errors) Debug::LogError(e);
  return content;
}

const YAML::Node& ParsedContent::doc() const {
  // No tree behind it: copies of it share nothing, whatever thread reads them.
  static const YAML::Node kNone;
  return doc_ ? *doc_ : kNone;
}

ParsedContent SceneReader::Parse(std::string_view file, std::string_view text, std::vector<std::string>& errors) {
  ParsedContent content;
  try {
    content = ParsedContent(YAML::Load(std::string(text)));
  } catch (const YAML::Exception& e) {
    errors.push_back(fmt::format("{}: malformed YAML: {}", file, e.what()));
    return ParsedContent();
  }
  // Nothing but blanks, comments or document markers: most likely a file cut short or never
  // written, so it is reported although it loads as nothing.
  if (content.doc().IsNull()) errors.push_back(fmt::format("{}: malformed content: the file is empty", file));
  // yaml-cpp counts a list's items the first time it is asked (and keeps the count), with a
  // walk over all of them: done here, it is done on the worker that parses, not in the build.
  if (content.doc().IsMap()) {
    const YAML::Node objects = Child(content.doc(), "objects");
    if (objects.IsSequence()) objects.size();
  }
  return content;
}

struct SceneBuild::Impl {
  Builder builder;
};

SceneBuild::SceneBuild(std::string_view file, const ParsedContent& content, Scene* scene)
    : impl_(std::make_unique<Impl>(Impl{Builder(file, scene, content.doc())})) {}

SceneBuild::~SceneBuild() = default;

bool SceneBuild::Step(size_t work) {
  if (!done_) done_ = impl_->builder.Step(std::max<size_t>(work, 1));
  return done_;
}

size_t SceneBuild::workDone() const { return impl_->builder.workDone(); }

size_t SceneBuild::objectCount() const { return impl_->builder.objectCount(); }

BuiltObjects SceneBuild::Take() {
  if (!done_) throw std::logic_error("the scene is not built yet");
  return impl_->builder.Take();
}

BuiltObjects SceneReader::Build(std::string_view file, const ParsedContent& content, Scene* scene) {
  SceneBuild build(file, content, scene);
  build.Step(SIZE_MAX);
  return build.Take();
}

BuiltObjects SceneReader::Build(std::string_view file, std::string_view text, Scene* scene) {
  return Build(file, Parse(file, text), scene);
}

void SceneReader::Activate(const BuiltObjects& built, bool exceptRoots) {
  // Children first: with their roots still inactive this only sets their own flags, so that
  // switching a root on wakes its whole tree, parents before children.
  std::vector<GameObject*> roots;  // local: a waking object may load and wake another scene
  for (size_t i = 0; i < built.objects.size(); ++i) {
    GameObject* go = built.objects[i];
    if (!built.active[i] || !Object::IsAlive(go)) continue;
    if (go->transform()->parent() != nullptr) {
      go->SetActive(true);
    } else {
      roots.push_back(go);
    }
  }
  if (exceptRoots) return;
  // The roots as they were before any woke: a root's creation callbacks may move a later root
  // under an object of theirs (a rig taking its hands), and that root must still be switched on.
  for (size_t i = 0; i < roots.size(); ++i) {
    if (Object::IsAlive(roots[i])) roots[i]->SetActive(true);
  }
}

void SceneReader::FillObject(Object* obj, const YAML::Node& fields, std::string_view file, std::string_view label) {
  Builder b(file, nullptr);
  b.allowIds_ = false;
  b.SetLabel(std::string(label));
  if (fields.IsNull() || !fields.IsDefined()) return;
  if (!fields.IsMap()) {
    b.Error("", fmt::format("wrong value kind: expected a map of fields, found {}", NodeKindName(fields)));
    return;
  }
  const TypeInfo& type = obj->GetType();
  b.FillFields(type.FromObject(obj), type, fields, type.name(), 0);
}

bool SceneReader::ReadValue(const YAML::Node& node, const TypeDesc* desc, void* dst, std::string_view file,
                            std::string_view label) {
  Builder b(file, nullptr);
  b.allowIds_ = false;
  b.SetLabel(std::string(label));
  try {
    return b.ReadValue(node, desc, dst, "value", 0);
  } catch (const YAML::Exception& e) {
    b.Error("value", fmt::format("malformed YAML: {}", e.what()));
    return false;
  }
}

}  // namespace engine
