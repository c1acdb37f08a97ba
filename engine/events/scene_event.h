#pragma once
// SceneEvent: an event list authored in a scene. Each entry names a target object, a method
// registered with the target's type and an optional argument; calling the event calls each
// entry in order. Entries whose target is missing or destroyed, or whose type has no such
// method, are skipped without a message. Game objects as targets pass the call to their
// components (as a message).

#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

struct SceneEventEntry {
  AERIE_STRUCT(SceneEventEntry)
  static void Describe(TypeBuilder<SceneEventEntry>& t);

  Ref<Object> target;
  std::string method;
  Argument argument;
};

class SceneEvent {
  AERIE_STRUCT(SceneEvent)
  static void Describe(TypeBuilder<SceneEvent>& t);

  std::vector<SceneEventEntry> entries;

  // Calls every entry; `dynamicArg` replaces an entry's argument when it has none.
  void Invoke(const Argument& dynamicArg = {}) const;
  void Add(Object* target, std::string method, Argument argument = {});
  bool Empty() const { return entries.empty(); }
};

// Calls a registered method on an object by name; false when the object is missing,
// destroyed or has no such method. A game object passes it to its components.
bool InvokeByName(Object* target, std::string_view method, const Argument& arg = {});

}  // namespace engine
