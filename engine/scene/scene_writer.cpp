/*
 * Turns a live object hierarchy into YAML text in two passes. The first walks the tree and gives
 * each object an id; the second writes the objects in that order, looking ids up for parents and
 * references. Component fields are found through type descriptions, and one recursive function,
 * Flow, turns a value of any described kind into single-line text. The Writer holds the ids and
 * the current object and field names for warnings, so one instance serves one write.
 */
#include "engine/scene/scene_writer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"

namespace engine {

namespace {

// YAML spells the special values with a leading dot, which fmt does not, so they are handled
// before formatting.
std::string Number(double v) {
  if (std::isnan(v)) return ".nan";
  if (std::isinf(v)) return v > 0 ? ".inf" : "-.inf";
  return fmt::format("{}", v);
}
// A separate overload keeps floats from widening to double: 0.1f gives 0.1 here, but as a double
// it would print as 0.10000000149011612.
std::string Number(float v) {
  if (std::isnan(v)) return ".nan";
  if (std::isinf(v)) return v > 0 ? ".inf" : "-.inf";
  return fmt::format("{}", v);
}

// Makes a YAML double-quoted string, so quotes, colons and line breaks in names or text cannot end
// the value or change the structure around it.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // taken for control characters. With it they pass through unchanged, while byte 0x01
        // becomes \x01.
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
          out += c;
    }
  }
  return out + "\"";
}

// Authored fields of a described type, inherited ones first.
std::vector<const FieldInfo*> AuthoredFields(const TypeInfo& type) {
  // base() leads from the derived type upwards, so the chain is collected first and then walked
  // backwards to put the base's fields in front.
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t != nullptr; t = t->base()) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields())
      if (f.authored()) out.push_back(&f);
  return out;
}

class Writer {
 public:
  std::string Write(GameObject* root) {
    // Numbering must finish before any object is written, because a reference can point forward: a
    // field on object 1 may name object 3.
    Number(root, 0);
    std::string out = "objects:\n";
    for (size_t i = 0; i < order_.size(); ++i) WriteObject(order_[i], static_cast<int>(i) + 1, out);
    return out;
  }

 private:
  // Depth-first and parent before children, so the root is 1. Inside this class the name hides the
  // free Number functions, which is why Vec and Flow call engine::Number.
  void Number(GameObject* go, int depth) {
    ids_[go] = static_cast<int>(order_.size()) + 1;
    order_.push_back(go);
    for (Transform* c : go->transform()->children())
      if (Object::IsAlive(c)) Number(c->gameObject(), depth + 1);
  }

  void WriteObject(GameObject* go, int id, std::string& out) {
    // Kept for Warn, which names the object being written.
    label_ = go->name();
    out += fmt::format("  - id: {}\n    name: {}\n", id, Quoted(go->name()));
    if (!go->activeSelf()) out += "    active: false\n";
    if (go->layer() != 0) out += fmt::format("    layer: {}\n", go->layer());
    if (go->isStatic()) out += "    static: true\n";
    if (go->tag() != "Untagged" && !go->tag().empty()) out += fmt::format("    tag: {}\n", Quoted(go->tag()));
    Transform* t = go->transform();
    // The written root may itself have a parent outside the hierarchy. That parent has no id, so
    // no parent line appears. The check also keeps the ids_[] lookup below from inserting a zero
    // id.
    if (Transform* p = t->parent(); p != nullptr && ids_.count(p->gameObject()) != 0)
      out += fmt::format("    parent: {}\n", ids_[p->gameObject()]);
    std::vector<std::string> pose;
    const Vector3 pos = t->localPosition();
    const Quaternion rot = t->localRotation();
    const Vector3 scale = t->localScale();
    // Vec reads three floats starting at x, so this relies on x, y and z lying next to each other
    // in Vector3.
    if (pos.x != 0 || pos.y != 0 || pos.z != 0) pose.push_back("position: " + Vec(&pos.x, 3));
    if (rot.x != 0 || rot.y != 0 || rot.z != 0 || rot.w != 1) {
      const float q[4] = {rot.x, rot.y, rot.z, rot.w};
      pose.push_back("rotation: " + Vec(q, 4));
    }
    if (scale.x != 1 || scale.y != 1 || scale.z != 1) pose.push_back("scale: " + Vec(&scale.x, 3));
    // Parts equal to the identity are missing from the list: an object that is moved and scaled
    // but not turned gets position and scale only. With no parts the whole line is dropped.
    if (!pose.empty()) out += "    transform: {" + Join(pose) + "}\n";

    bool any = false;
    for (Component* c : go->components()) {
      // The transform is among the components but is already covered by the parent and transform
      // lines.
      if (!Object::IsAlive(c) || c == t) continue;
      // The heading waits for the first component that is really written, so an object with just a
      // transform has no empty components key.
      if (!any) out += "    components:\n";
      any = true;
      // Comes before any field is read, so what the component updates in this callback ends up in
      // the text.
      c->NotifyBeforeSerialize();
      const TypeInfo& type = c->GetType();
      out += fmt::format("      - type: {}\n", type.name());
      if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && !b->enabled()) out += "        enabled: false\n";
      const auto fields = AuthoredFields(type);
      if (fields.empty()) continue;
      out += "        fields:\n";
      void* obj = type.FromObject(c);
      for (const FieldInfo* f : fields) {
        // Set once per component field. A warning from deep inside a record or list therefore
        // names the outer field, such as Walker.legs.
        field_ = std::string(type.name()) + "." + f->name;
        const void* v = f->Address(obj, type);
        if (v == nullptr) continue;
        const TypeDesc* d = f->type;
        const bool recordList = (d->kind == ValueKind::List || d->kind == ValueKind::Array) && d->element != nullptr &&
                                d->element->kind == ValueKind::Struct;
        // An empty record list fails this test and goes through Flow, which writes it as []. The
        // block form would leave a bare key with no value.
        if (recordList && d->count(v) != 0) {
          out += fmt::format("          {}:\n", f->name);
          void* list = const_cast<void*>(v);
          for (size_t i = 0; i < d->count(v); ++i) out += "            - " + Flow(d->element, d->at(list, i)) + "\n";
        } else {
          out += fmt::format("          {}: {}\n", f->name, Flow(d, v));
        }
      }
    }
  }

  static std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
  }
  static std::string Vec(const float* v, int n) {
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) parts.push_back(engine::Number(v[i]));
    return "[" + Join(parts) + "]";
  }

  void Warn(std::string_view what) {
    Debug::LogWarning(fmt::format("SceneWriter: object \"{}\", field {}: {}", label_, field_, what));
  }

  std::string Flow(const TypeDesc* d, const void* v) {
    switch (d->kind) {
      case ValueKind::Bool: return *static_cast<const bool*>(v) ? "true" : "false";
      case ValueKind::Byte: return fmt::format("{}", *static_cast<const uint8_t*>(v));
      case ValueKind::Int32: return fmt::format("{}", *static_cast<const int32_t*>(v));
      case ValueKind::UInt32: return fmt::format("{}", *static_cast<const uint32_t*>(v));
      case ValueKind::Int64: return fmt::format("{}", *static_cast<const int64_t*>(v));
      case ValueKind::Float: return engine::Number(*static_cast<const float*>(v));
      case ValueKind::Double: return engine::Number(*static_cast<const double*>(v));
      case ValueKind::String: return Quoted(*static_cast<const std::string*>(v));
      case ValueKind::Enum: return fmt::format("{}", d->getInt(v));
      case ValueKind::Vector2: return Vec(static_cast<const float*>(v), 2);
      case ValueKind::Vector3: return Vec(static_cast<const float*>(v), 3);
      case ValueKind::Vector4: return Vec(static_cast<const float*>(v), 4);
      case ValueKind::Quaternion: return Vec(static_cast<const float*>(v), 4);
      case ValueKind::Color: {
        const Color& c = *static_cast<const Color*>(v);
        const float rgba[4] = {c.r, c.g, c.b, c.a};
        return Vec(rgba, 4);
      }
      // A component reference is written as the id of its game object, so a field pointing at a
      // Walker on object 3 gives {ref: 3}. An object that is neither a game object nor a component
      // has no id and takes the warning path.
      case ValueKind::ObjectRef: {
        Object* o = d->getObject(v);
        if (o == nullptr) return "~";
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (go == nullptr)
          if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
        auto it = go != nullptr ? ids_.find(go) : ids_.end();
        if (it == ids_.end()) {
          Warn("a reference to an object outside the written objects is written as none");
          return "~";
        }
        return fmt::format("{{ref: {}}}", it->second);
      }
      case ValueKind::List:
      case ValueKind::Array: {
        std::vector<std::string> parts;
        void* list = const_cast<void*>(v);
        for (size_t i = 0; i < d->count(v); ++i) parts.push_back(Flow(d->element, d->at(list, i)));
        return "[" + Join(parts) + "]";
      }
      case ValueKind::Map: {
        // The forEach callback is a lambda without captures, so the writer, the map's description
        // and the collected parts travel through the void pointer.
        struct Ctx {
          Writer* self;
          const TypeDesc* d;
          std::vector<std::string> parts;
        } ctx{this, d, {}};
        d->forEach(const_cast<void*>(v), &ctx, [](void* p, const void* key, void* value) {
          auto* c = static_cast<Ctx*>(p);
          c->parts.push_back(c->self->Flow(c->d->key, key) + ": " + c->self->Flow(c->d->element, value));
        });
        return "{" + Join(ctx.parts) + "}";
      }
      case ValueKind::Struct: {
        // Where the description can tell a value's actual type, that type's fields are written
        // rather than those of the declared one.
        const TypeInfo* type = d->actualType ? d->actualType(v) : d->structType;
        if (type == nullptr) break;
        std::vector<std::string> parts;
        void* obj = const_cast<void*>(v);
        for (const FieldInfo* f : AuthoredFields(*type)) {
          const void* fv = f->Address(obj, *type);
          if (fv != nullptr) parts.push_back(f->name + ": " + Flow(f->type, fv));
        }
        return "{" + Join(parts) + "}";
      }
      case ValueKind::Opaque: break;
    }
    // Reached by opaque values and by structs without a type. The warning is logged and ~ keeps
    // the surrounding YAML well formed.
    Warn(fmt::format("a {} value cannot be written; written as none", d->name));
    return "~";
  }

  std::unordered_map<const GameObject*, int> ids_;
  std::vector<GameObject*> order_;
  std::string label_;
  std::string field_;
};

}  // namespace

// Returns an empty string after logging an error when there is nothing to write; a successful
// result starts with "objects:", so callers can tell the two apart.
std::string SceneWriter::WriteTemplate(GameObject* root) {
  if (!Object::IsAlive(root)) {
    Debug::LogError("SceneWriter: the object to write is null or destroyed");
    return {};
  }
  return Writer().Write(root);
}

}  // namespace engine
