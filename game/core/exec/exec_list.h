#pragma once
// Walking the authored lists of the scene wiring. Each list is walked once from first to last,
// re-reading its length after every call, so a call that changes the list takes effect for the
// entries that remain. Entries that are absent (never set or destroyed) or do not offer the
// interface are skipped without a message; a callee that throws ends the walk and the
// exception reaches whoever started it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/object/object.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

inline void ExecuteAll(const std::vector<engine::Ref<engine::Object>>& execs) {
  for (size_t i = 0; i < execs.size(); ++i) {
    if (auto* exec = dynamic_cast<IExec*>(execs[i].Get())) exec->Execute();
  }
}

// Calls each entry with the integer at the same position, as far as the shorter list reaches.
inline void ExecuteAllInt(const std::vector<engine::Ref<engine::Object>>& execs, const std::vector<int32_t>& ints) {
  for (size_t i = 0; i < execs.size() && i < ints.size(); ++i) {
    if (auto* exec = dynamic_cast<IExecInt*>(execs[i].Get())) exec->Execute(ints[i]);
  }
}

// Inspector mark on an engine-object field: the interface its object is expected to offer.
// It has no run-time behaviour.
struct InterfaceReference {
  const char* type = "";
};

}  // namespace game
