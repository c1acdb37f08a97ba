/*
 * Finds the reference slots inside described values by recursing over their type descriptions. The
 * object form goes through the described fields from the object's own class up to its bases, and
 * WalkValue unwraps containers and structs until it meets a reference slot for the visitor. The
 * referenced objects themselves are not entered.
 */
#include "engine/object/object_references.h"

#include "engine/object/object.h"
#include "engine/object/type_info.h"

namespace engine {

namespace {

struct Walk {
  ObjectReferenceVisitor visit;
  void* context;
  int depth;
};

// Whether values of this type can hold a reference at all; lists of plain values are skipped.
bool MayHoldReferences(const TypeDesc* d) {
  // A nested container counts without a look inside: a list of integer lists is walked one level,
  // then each inner list is skipped.
  return d != nullptr && (d->kind == ValueKind::ObjectRef || d->kind == ValueKind::Struct || d->IsContainer());
}

void WalkValue(void* value, const TypeDesc* desc, const Walk& w) {
  // The value passed in has depth 0; depth 48 is still walked and 49 returns.
  if (desc == nullptr || value == nullptr || w.depth > kMaxReferenceDepth) return;
  const Walk inner{w.visit, w.context, w.depth + 1};
  switch (desc->kind) {
    case ValueKind::ObjectRef: w.visit(w.context, value, *desc); break;
    case ValueKind::List:
    case ValueKind::Array: {
      if (!MayHoldReferences(desc->element)) break;
      const size_t n = desc->count(value);
      for (size_t i = 0; i < n; ++i) WalkValue(desc->at(value, i), desc->element, inner);
      break;
    }
    case ValueKind::Map: {
      if (!MayHoldReferences(desc->element)) break;
      struct Ctx {
        const TypeDesc* element;
        const Walk* walk;
      } ctx{desc->element, &inner};
      // The lambda captures nothing, so the element type and the walk travel through ctx. Map keys
      // are passed over.
      desc->forEach(value, &ctx, [](void* c, const void*, void* v) {
        auto* x = static_cast<Ctx*>(c);
        WalkValue(v, x->element, *x->walk);
      });
      break;
    }
    case ValueKind::Struct: {
      const TypeInfo* type = desc->structType;
      if (type == nullptr) break;
      for (const TypeInfo* t = type; t != nullptr; t = t->base())
        for (const FieldInfo& f : t->fields()) WalkValue(f.Address(value, *type), f.type, inner);
      break;
    }
    default: break;
  }
}

}  // namespace

void ForEachObjectReference(void* value, const TypeDesc* desc, ObjectReferenceVisitor visit, void* context) {
  WalkValue(value, desc, Walk{visit, context, 0});
}

void ForEachObjectReference(Object* o, ObjectReferenceVisitor visit, void* context) {
  if (o == nullptr) return;
  const TypeInfo& type = o->GetType();
  void* self = type.FromObject(o);
  if (self == nullptr) return;
  // Each field starts again at depth 0, so the limit counts nesting within one field.
  for (const TypeInfo* t = &type; t != nullptr; t = t->base())
    for (const FieldInfo& f : t->fields()) ForEachObjectReference(f.Address(self, type), f.type, visit, context);
}

}  // namespace engine
