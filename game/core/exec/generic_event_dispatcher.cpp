/*
 * Binds the two authored fields; scenes must spell ExecuteOnEnable with its capital E.
 */
#include "game/core/exec/generic_event_dispatcher.h"

namespace game {

void GenericEventDispatcher::Describe(engine::TypeBuilder<GenericEventDispatcher>& t) {
  t.Field("events", &GenericEventDispatcher::events);
  t.Field("ExecuteOnEnable", &GenericEventDispatcher::ExecuteOnEnable);
}

}  // namespace game
