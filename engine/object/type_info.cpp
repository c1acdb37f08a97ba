/*
 * Finds described types and their members by name and reaches those members through untyped
 * pointers. Access by field, property or method starts from an object pointer and its exact type,
 * steps up the base chain to the class that declared the member, and only then runs the stored
 * accessor. A failed step gives null or does nothing. Types enter one process-wide registry as
 * they are built, and the converters at the end fit a call's argument to the parameter a method
 * declares.
 */
#include "engine/object/type_info.h"

#include <unordered_map>

#include "engine/log/log.h"
#include "engine/object/object.h"

namespace engine {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Opaque: return "opaque";
    case ValueKind::Bool: return "bool";
    case ValueKind::Byte: return "byte";
    case ValueKind::Int32: return "int";
    case ValueKind::UInt32: return "uint";
    case ValueKind::Int64: return "long";
    case ValueKind::Float: return "float";
    case ValueKind::Double: return "double";
    case ValueKind::String: return "string";
    case ValueKind::Enum: return "enum";
    case ValueKind::Vector2: return "Vector2";
    case ValueKind::Vector3: return "Vector3";
    case ValueKind::Vector4: return "Vector4";
    case ValueKind::Quaternion: return "Quaternion";
    case ValueKind::Color: return "Color";
    case ValueKind::ObjectRef: return "object";
    case ValueKind::List: return "list";
    case ValueKind::Array: return "array";
    case ValueKind::Map: return "map";
    case ValueKind::Struct: return "struct";
  }
  return "?";
}

// Compares addresses, not names, which works because a TypeInfo cannot be copied and each type
// builds just one.
bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

// Each step up may change the address, since a base part need not sit at the start of the object.
// `p` must therefore point at an object of exactly this type. The result is null if the chain ends
// before `target`.
void* TypeInfo::CastTo(void* p, const TypeInfo& target) const {
  const TypeInfo* t = this;
  while (t != nullptr && t != &target) {
    if (t->toBase_ == nullptr) return nullptr;
    p = t->toBase_(p);
    t = t->base_;
  }
  return t == &target ? p : nullptr;
}

// Searches the nearest class first, so a member hides one of the same name in a base. The result
// points into that class's own vector.
template <typename M>
static const M* FindIn(const TypeInfo* t, std::string_view name, const std::vector<M>& (TypeInfo::*list)() const) {
  for (; t != nullptr; t = t->base()) {
    for (const M& m : (t->*list)()) {
      if (m.name == name) return &m;
    }
  }
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const { return FindIn(this, name, &TypeInfo::fields); }
const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const {
  return FindIn(this, name, &TypeInfo::properties);
}
const MethodInfo* TypeInfo::FindMethod(std::string_view name) const { return FindIn(this, name, &TypeInfo::methods); }

// Run once, after Describe has added the last member: the saved lists point into `fields_` and
// `properties_`, and a later push_back could move those elements. The base must be finished
// already, which Build ensures by asking for the base's StaticType() first.
void TypeInfo::Finish() {
  // Own members first, then the inherited ones (the base's list already holds its own
  // members before its bases'), leaving out members private to a base.
  for (const FieldInfo& f : fields_) {
    if (f.saved()) savedFields_.push_back(&f);
  }
  for (const PropertyInfo& p : properties_) {
    if ((p.flags & kSaved) && p.HasGetterAndSetter()) savedProperties_.push_back(&p);
  }
  // Private members are dropped only here, so a field marked kSaved | kPrivate stays in its own
  // class's list but reaches no subclass.
  if (base_ != nullptr) {
    for (const FieldInfo* f : base_->savedFields_) {
      if (!(f->flags & kPrivate)) savedFields_.push_back(f);
    }
    for (const PropertyInfo* p : base_->savedProperties_) {
      if (!(p->flags & kPrivate)) savedProperties_.push_back(p);
    }
  }
}

// `addressOf` casts its pointer straight to the declaring class, so it must be given that class's
// part, not `obj` itself.
void* FieldInfo::Address(void* obj, const TypeInfo& objType) const {
  void* part = objType.CastTo(obj, *owner);
  return part ? addressOf(part) : nullptr;
}

void* FieldInfo::Address(Object* obj) const {
  if (obj == nullptr) return nullptr;
  return Address(obj->GetType().FromObject(obj), obj->GetType());
}

// The getter assigns into `out`, which must already hold a constructed value of the property's
// type. It stays untouched if the owner is not among the object's types.
void PropertyInfo::Get(void* obj, const TypeInfo& objType, void* out) const {
  if (void* part = objType.CastTo(obj, *owner); part && get) get(part, out);
}
void PropertyInfo::Set(void* obj, const TypeInfo& objType, const void* in) const {
  if (void* part = objType.CastTo(obj, *owner); part && set) set(part, in);
}
void PropertyInfo::Get(Object* obj, void* out) const {
  if (obj) Get(obj->GetType().FromObject(obj), obj->GetType(), out);
}
void PropertyInfo::Set(Object* obj, const void* in) const {
  if (obj) Set(obj->GetType().FromObject(obj), obj->GetType(), in);
}

void MethodInfo::Invoke(void* obj, const TypeInfo& objType, const Argument& arg) const {
  if (void* part = objType.CastTo(obj, *owner); part && invoke) invoke(part, arg);
}
void MethodInfo::Invoke(Object* obj, const Argument& arg) const {
  if (obj) Invoke(obj->GetType().FromObject(obj), obj->GetType(), arg);
}

namespace {
// The keys view the name stored inside each TypeInfo, so a registered type must never be freed or
// moved.
struct Registry {
  std::vector<const TypeInfo*> all;
  std::unordered_map<std::string_view, const TypeInfo*> byName;
};
// Created on first use because types register during static initialisation, where the order
// between translation units is not fixed.
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = TheRegistry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return TheRegistry().all; }

// The first type to take a name keeps it. A refused one still works through its own StaticType(),
// but Find and All do not show it.
void TypeRegistry::Add(const TypeInfo* type) {
  auto& r = TheRegistry();
  if (r.byName.count(type->name())) {
    Debug::LogError(fmt::format("Type registry: a second type named \"{}\" was refused", type->name()));
    return;
  }
  r.all.push_back(type);
  r.byName.emplace(type->name(), type);
}

namespace detail {
namespace {
const std::string kEmpty;
const VectorPair kNoPair;
}  // namespace

bool ArgumentToBool(const Argument& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* f = std::get_if<float>(&a)) return *f != 0.0f;
  return false;
}
// A float is cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Text is not parsed: the string "5"
// gives 0.
int ArgumentToInt(const Argument& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return 0;
}
float ArgumentToFloat(const Argument& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
  return 0.0f;
}
// Returns a reference into `a` or to the shared empty string, so a method taking a string_view
// must not keep it after the call.
const std::string& ArgumentToString(const Argument& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return kEmpty;
}
// The alive test comes before IsA, which has to read the object. The caller's static_cast to the
// parameter's class relies on the IsA check.
Object* ArgumentToObject(const Argument& a, const TypeInfo& type) {
  auto* o = std::get_if<Object*>(&a);
  if (o == nullptr || !Object::IsAlive(*o) || !(*o)->IsA(type)) return nullptr;
  return *o;
}
const VectorPair& ArgumentToVectorPair(const Argument& a) {
  if (auto* p = std::get_if<VectorPair>(&a)) return *p;
  return kNoPair;
}
void* ObjectPart(Object* o, const TypeInfo& type) {
  if (o == nullptr) return nullptr;
  return o->GetType().CastTo(o->GetType().FromObject(o), type);
}
}  // namespace detail

}  // namespace engine
