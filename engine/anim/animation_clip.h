#pragma once
// AnimationClip: what an animator state or a legacy animation plays. There is no pose here:
// a clip is its name, its length in seconds, whether it loops, and its timed events.
//
// An event calls a handler by name on the components of the animator's object when the
// clip's time passes the event's time (Animator::FireEvent): `function` with `argument`, a
// string, an int or a float as content writes it (`2` is an int, `2.0` a float, `left` a
// string; `~` passes nothing, which only handlers without a parameter take happily).
//
// Authored as a record: {name: run, length: 0.8, loop: true, events: [{time: 0.1,
// function: PlayFootstep, argument: 0}]}.

#include <string>
#include <vector>

#include "engine/object/type_info.h"

namespace engine {

struct AnimationEvent {
  AERIE_STRUCT(AnimationEvent)
 public:
  static void Describe(TypeBuilder<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time);
    t.Field("function", &AnimationEvent::function);
    t.Field("argument", &AnimationEvent::argument);
  }

  float time = 0.0f;  // seconds from the clip's start
  std::string function;
  Argument argument;
};

struct AnimationClip {
  AERIE_STRUCT(AnimationClip)
 public:
  static void Describe(TypeBuilder<AnimationClip>& t) {
    t.Field("name", &AnimationClip::name);
    t.Field("length", &AnimationClip::length);
    t.Field("loop", &AnimationClip::loop);
    t.Field("events", &AnimationClip::events);
  }

  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;  // in any order; fired in time order
};

}  // namespace engine
