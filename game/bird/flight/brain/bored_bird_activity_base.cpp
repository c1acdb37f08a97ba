/*
 * Keeps an activity's place in the manager's list in step with its enabled state, and works out
 * the point its reach is measured from.
 */
#include "game/bird/flight/brain/bored_bird_activity_base.h"

#include "engine/object/transform.h"
#include "game/bird/flight/brain/bored_bird_activity_manager.h"

namespace game {

void BoredBirdActivityBase::Describe(engine::TypeBuilder<BoredBirdActivityBase>& t) {
  t.Field("_radius", &BoredBirdActivityBase::_radius);
  t.Field("_priority", &BoredBirdActivityBase::_priority);
  t.Field("minimumBoredTime", &BoredBirdActivityBase::minimumBoredTime);
  t.Field("positionOffset", &BoredBirdActivityBase::positionOffset);
}

// The offset is added along world axes, so turning or scaling the object does not affect it.
engine::Vector3 BoredBirdActivityBase::position() const { return transform()->position() + positionOffset; }

// The manager does not check for duplicates, so each enable needs its matching disable.
void BoredBirdActivityBase::OnEnable() { BoredBirdActivityManager::instance.AddActivity(this); }

void BoredBirdActivityBase::OnDisable() { BoredBirdActivityManager::instance.RemoveActivity(this); }

// A disabled activity is already gone; removing is a no-op then.
void BoredBirdActivityBase::OnDestroy() { BoredBirdActivityManager::instance.RemoveActivity(this); }

}  // namespace game
