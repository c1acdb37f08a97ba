/*
 * Runs the listed targets in order, resolving each GUID at call time and passing over those
 * without an IExec.
 */
#include "game/core/exec/generic_remote_exec.h"

namespace game {

void GenericRemoteExec::Describe(engine::TypeBuilder<GenericRemoteExec>& t) {
  t.Field("remoteExecs", &GenericRemoteExec::remoteExecs);
}

void GenericRemoteExec::Execute() {
  for (size_t i = 0; i < remoteExecs.size(); ++i) {
    if (auto* exec = remoteExecs[i].Get<IExec>()) exec->Execute();
  }
}

}  // namespace game
