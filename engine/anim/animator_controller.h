#pragma once
// AnimatorController: the states an Animator moves through, shared by every animator that
// names it (`Animator::runtimeAnimatorController`). A content asset:
//
//   type: AnimatorController
//   fields:
//     parameters: [{name: open, type: 9}]          # as Animator.parameters
//     layers:
//       - name: Base Layer
//         defaultState: closed                     # the first state when empty
//         states:
//           - name: closed
//             clip: {name: closed, length: 1, loop: true}
//             transitions:
//               - destination: opening
//                 conditions: [{mode: 1, parameter: open}]
//                 duration: 0.25                   # seconds (hasFixedDuration, the default)
//           - name: opening
//             speed: 1
//             clip: {name: opening, length: 0.5, events: [{time: 0.5, function: Opened}]}
//             transitions:
//               - {destination: closed, hasExitTime: true, exitTime: 1, duration: 0}
//         anyStateTransitions: []                  # checked before the state's own
//
// Conditions (all must hold): mode 1 `If` (a trigger is set, a bool is true), 2 `IfNot` (a
// bool is false), 3 `Greater`, 4 `Less` (a float or int against `threshold`), 6 `Equals`,
// 7 `NotEqual` (an int). A trigger is consumed by the transition that it lets fire. A
// transition with an exit time fires in the update in which the state's normalised time
// passes `exitTime` (each loop, for an exit time below 1), when its conditions hold too; one
// without needs at least one condition. `duration` is in seconds, or in normalised time of
// the source state when `hasFixedDuration` is false; `offset` is the destination's normalised
// start time.
//
// Bad content is logged with the file, layer, state and clip, and left out: a clip with a
// negative length (the state plays no clip), an event at a negative time, a transition to a
// state the layer does not have, one that could never fire, a condition on a parameter the
// controller does not declare (when it declares any), a second state of the same name. A
// negative duration, exit time or speed is logged and taken as 0 (speed: as 1).

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/scene/scriptable_object.h"

namespace engine {

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AERIE_STRUCT(AnimatorCondition)
 public:
  static void Describe(TypeBuilder<AnimatorCondition>& t) {
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("threshold", &AnimatorCondition::threshold);
  }

  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  AERIE_STRUCT(AnimatorStateTransition)
 public:
  static void Describe(TypeBuilder<AnimatorStateTransition>& t) {
    t.Field("destination", &AnimatorStateTransition::destination);
    t.Field("conditions", &AnimatorStateTransition::conditions);
    t.Field("hasExitTime", &AnimatorStateTransition::hasExitTime);
    t.Field("exitTime", &AnimatorStateTransition::exitTime);
    t.Field("duration", &AnimatorStateTransition::duration);
    t.Field("hasFixedDuration", &AnimatorStateTransition::hasFixedDuration);
    t.Field("offset", &AnimatorStateTransition::offset);
    t.Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
  }

  std::string destination;  // a state of the same layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.0f;
  bool hasFixedDuration = true;
  float offset = 0.0f;
  bool canTransitionToSelf = true;  // any-state transitions only

  int destinationIndex = -1;  // resolved when the controller is checked
};

struct AnimatorState {
  AERIE_STRUCT(AnimatorState)
 public:
  static void Describe(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("tag", &AnimatorState::tag);
    t.Field("speed", &AnimatorState::speed);
    t.Field("clip", &AnimatorState::clip);
    t.Field("transitions", &AnimatorState::transitions);
  }

  std::string name;
  std::string tag;
  float speed = 1.0f;
  AnimationClip clip;  // a state without a clip (length 0) lasts one second
  std::vector<AnimatorStateTransition> transitions;

  // Filled when the controller is checked.
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;  // of "<layer name>.<state name>"
  int32_t tagHash = 0;
};

struct AnimatorControllerLayer {
  AERIE_STRUCT(AnimatorControllerLayer)
 public:
  static void Describe(TypeBuilder<AnimatorControllerLayer>& t) {
    t.Field("name", &AnimatorControllerLayer::name);
    t.Field("defaultState", &AnimatorControllerLayer::defaultState);
    t.Field("states", &AnimatorControllerLayer::states);
    t.Field("anyStateTransitions", &AnimatorControllerLayer::anyStateTransitions);
  }

  std::string name = "Base Layer";
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;

  int defaultStateIndex = -1;  // resolved when the controller is checked; -1 without states
  // The state's index by short name or "<layer>.<state>" path, or by either hash; -1 if none.
  int FindState(std::string_view name) const;
  int FindStateByHash(int32_t hash) const;
};

class AnimatorController final : public ScriptableObject {
  AERIE_OBJECT(AnimatorController, ScriptableObject)
 public:
  static void Describe(TypeBuilder<AnimatorController>& t);

  std::vector<AnimatorControllerParameter>& parameters() { return parameters_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  std::vector<AnimatorControllerLayer>& layers() { return layers_; }
  const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
  // The content file it came from (empty for a controller made in code).
  const std::string& file() const { return file_; }

  // Checks what was authored (see above), logging each fault with `where` (the file, or the
  // controller's name) and resolving names to indices. Content-loaded controllers are checked
  // on load; code that edits `layers()` calls it again before animators use the controller.
  void Check();
  // Increases with each Check, so that animators rebuild their layer state.
  int version() const { return version_; }

 protected:
  void ReadContent(const YAML::Node& doc, std::string_view file) override;
  void OnEnable() override;

 private:
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimatorControllerLayer> layers_;
  std::string file_;
  int version_ = 0;
};

}  // namespace engine
