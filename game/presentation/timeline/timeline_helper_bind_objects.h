#pragma once
// Binds each output of its director's timeline that has nothing bound to the object registered
// under the output's stream name (TimelineBindManager). It checks when created and disables
// itself; outputs still unbound are bound as soon as something registers under their name.
// Re-enabled, it checks again the next frame.
//
//   - type: TimelineHelperBindObjects
//     fields: {director: {ref: 1, component: PlayableDirector}}

#include <string_view>

#include "engine/object/behaviour.h"
#include "engine/timeline/playable_director.h"

namespace game {

class TimelineHelperBindObjects : public engine::Behaviour {
  AERIE_COMPONENT(TimelineHelperBindObjects, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TimelineHelperBindObjects>& t);

  // Binds what it can and disables the component; true when every output that was unbound
  // found its object (or there is no director), and then it stops listening.
  bool Check();
  // A registration: binds `obj` to every unbound output named `trackName`.
  void OnAddedObject(std::string_view trackName, engine::Object* obj);

  engine::Ref<engine::PlayableDirector> director;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Each call adds the handler once more (as a re-enabled helper does each time it finds
  // outputs unbound); the handler only fills empty bindings, so the copies do no harm, and
  // the registry skips them once the helper is destroyed.
  void Subscribe();
};

}  // namespace game
