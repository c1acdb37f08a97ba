#pragma once
// Offers an object to timelines under a track name (TimelineBindManager): from its creation to
// its destruction, or with `onlyWhenEnabled` only while it is enabled.
//
//   - type: TimelineBindObject
//     fields: {boundObject: {ref: 4, component: Animator}, trackName: Gate, onlyWhenEnabled: false}

#include <string>

#include "engine/object/behaviour.h"

namespace game {

class TimelineBindObject : public engine::Behaviour {
  AERIE_COMPONENT(TimelineBindObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TimelineBindObject>& t);

  engine::Object* BoundObject() const { return boundObject.Get(); }
  const std::string& TrackName() const { return trackName; }

  engine::Ref<engine::Object> boundObject;
  std::string trackName;
  bool onlyWhenEnabled = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace game
