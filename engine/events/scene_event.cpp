/*
 * Turns authored event entries into calls on methods found by name at the moment of the call.
 * SceneEvent::Invoke picks each entry's argument and passes it to InvokeByName, which searches the
 * target's registered type. Invoke drops the bool result, so an entry that finds no method does
 * not keep later ones from running.
 */
#include "engine/events/scene_event.h"

#include "engine/object/game_object.h"

namespace engine {

void SceneEventEntry::Describe(TypeBuilder<SceneEventEntry>& t) {
  t.Field("target", &SceneEventEntry::target);
  t.Field("method", &SceneEventEntry::method);
  t.Field("argument", &SceneEventEntry::argument);
}

void SceneEvent::Describe(TypeBuilder<SceneEvent>& t) { t.Field("entries", &SceneEvent::entries); }

bool InvokeByName(Object* target, std::string_view method, const Argument& arg) {
  if (!Object::IsAlive(target) || method.empty()) return false;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    bool any = false;
    // Each live component that has the method gets the call, not just the first; the game object's
    // own type is not searched.
    for (Component* c : go->components()) {
      if (!Object::IsAlive(c)) continue;
      if (const MethodInfo* m = c->GetType().FindMethod(method)) {
        m->Invoke(c, arg);
        any = true;
      }
    }
    return any;
  }
  const MethodInfo* m = target->GetType().FindMethod(method);
  if (m == nullptr) return false;
  m->Invoke(target, arg);
  return true;
}

void SceneEvent::Invoke(const Argument& dynamicArg) const {
  // Index loop over a list a callee may not change (entries are authored data).
  for (size_t i = 0; i < entries.size(); ++i) {
    const SceneEventEntry& e = entries[i];
    // An entry without an argument holds monostate; an authored argument wins over the caller's.
    const Argument& arg = std::holds_alternative<std::monostate>(e.argument) ? dynamicArg : e.argument;
    InvokeByName(e.target.Get(), e.method, arg);
  }
}

void SceneEvent::Add(Object* target, std::string method, Argument argument) {
  entries.push_back(SceneEventEntry{});
  entries.back().target = target;
  entries.back().method = std::move(method);
  entries.back().argument = std::move(argument);
}

}  // namespace engine
