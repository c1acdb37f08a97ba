#pragma once
// Animator: named parameters (floats, integers, bools and triggers) that game code writes,
// and the states of an AnimatorController that those parameters move it through. There is no
// pose here; the animator keeps its parameters, an ordered record of every write, and per
// layer the state it plays, the state it blends to, and their times, which is what tests and
// the rest of the game observe.
//
// Parameters are authored with the component (`parameters`) and with its controller (those
// the component does not name are added when the controller is bound). Writing a parameter
// that is not authored creates it with the written kind, so code can drive an animator built
// in a test without a parameter list. Writing an existing parameter with the wrong kind logs a
// warning and changes nothing, as the engine's animators do. A trigger stays set until it is
// reset or consumed by a transition (`ConsumeTrigger`, or a controller transition it fires).
//
// The record keeps the most recent writes (256 unless set otherwise), so that an animator
// written every frame neither grows without end nor allocates once its record is full.
//
// States: each layer starts in its default state. While the animator is active and enabled,
// the engine's "DirectorUpdateAnimation" step advances every layer by the frame's game time
// (unscaled with `updateMode` UnscaledTime) times `speed` and the state's speed, fires the
// clip events passed, completes a blend whose time is up, and otherwise takes the first
// transition that may fire (any-state transitions first). `Play` jumps to a state, `CrossFade`
// blends to it; both take effect at once, and an unknown state or layer is warned about and
// changes nothing. A normalised time counts on past 1 (its whole part is the loops played).
// Disabling the animator keeps the parameters; re-enabling it starts the layers over at their
// default states unless `keepAnimatorStateOnDisable` is set.
//
// Animation events: a clip that reaches an event calls `FireEvent(function, argument)` with
// the event's function name and its argument (a string, an int or a float). Every component
// of the animator's object whose type registered a method of that name (`TypeBuilder::Event`,
// or any method callable by name) is called with it, in component order. Nothing fires while
// `fireEvents` is off (code turns it off for animators far from the player), nor while the
// animator is not active and enabled (it plays no clip then). A handler whose parameter is of
// another kind than the argument is an authoring error: it is logged once per type and
// function for the run of the World, and skipped. A name that no component handles does nothing.
// An event at time t fires once in the update whose time step passes t (an event at the
// state's start fires in its first update), on every loop of a looping clip; during a blend,
// the events of both states fire.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/behaviour.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  AERIE_STRUCT(AnimatorControllerParameter)
 public:
  static void Describe(TypeBuilder<AnimatorControllerParameter>& t) {
    t.Field("name", &AnimatorControllerParameter::name);
    t.Field("type", &AnimatorControllerParameter::type);
    t.Field("defaultFloat", &AnimatorControllerParameter::defaultFloat);
    t.Field("defaultInt", &AnimatorControllerParameter::defaultInt);
    t.Field("defaultBool", &AnimatorControllerParameter::defaultBool);
  }

  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int32_t defaultInt = 0;
  bool defaultBool = false;
};

class AnimatorController;
struct AnimatorState;
struct AnimatorStateTransition;

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// What a layer plays (`GetCurrentAnimatorStateInfo`) or blends to (`GetNextAnimatorStateInfo`).
// All zero (and IsName false for every name) when there is no such state.
struct AnimatorStateInfo {
  int32_t fullPathHash = 0;   // of "<layer name>.<state name>"
  int32_t shortNameHash = 0;  // of the state name
  int32_t nameHash = 0;       // the full path's hash, as older code reads it
  int32_t tagHash = 0;
  float normalizedTime = 0.0f;  // time over length; counts on past 1
  float length = 0.0f;          // the clip's length in seconds (1 for a state without a clip)
  float speed = 0.0f;           // the state's speed
  bool loop = false;

  bool IsName(std::string_view name) const;  // the state's name or its full path
  bool IsTag(std::string_view tag) const;
};

// One write made to an animator, in the order made.
struct AnimatorWrite {
  enum class Kind { SetFloat, SetInteger, SetBool, SetTrigger, ResetTrigger };
  Kind kind;
  std::string name;
  float floatValue = 0.0f;  // SetFloat: the value written
  int32_t intValue = 0;     // SetInteger
  bool boolValue = false;   // SetBool
  // A damped SetFloat: the value aimed at and the damping time (0 for a plain write).
  float dampTarget = 0.0f;
  float dampTime = 0.0f;
};

class Animator final : public Behaviour {
  AERIE_COMPONENT(Animator, Behaviour)
 public:
  static void Describe(TypeBuilder<Animator>& t);

  // The engine's parameter hash (32-bit FNV-1a of the name); writes by hash find the
  // parameter of that hash, and a hash of no known parameter is refused with a warning.
  static int32_t StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float value);
  // Moves the float towards `value` as a critically damped spring that would take about
  // `dampTime` seconds to get there, by `deltaTime` seconds (the parameter keeps its own
  // spring speed between calls). What is written is the damped value; the record also keeps
  // the value aimed at and the damping time. A damping time of 0 or less writes the value,
  // as a plain SetFloat does; both stop the spring.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetInteger(std::string_view name, int32_t value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(int32_t id, float value);
  void SetInteger(int32_t id, int32_t value);
  void SetBool(int32_t id, bool value);
  void SetTrigger(int32_t id);
  void ResetTrigger(int32_t id);

  // Current values; 0 / false for a parameter that does not exist.
  float GetFloat(std::string_view name) const;
  int32_t GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // A transition taking the trigger: true and the trigger cleared when it was set.
  bool ConsumeTrigger(std::string_view name);

  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  int parameterCount() const { return static_cast<int>(parameters_.size()); }
  // The recorded writes, oldest first.
  std::vector<AnimatorWrite> writes() const;
  size_t writeCount() const { return writeCount_; }
  void ClearWrites() { writeCount_ = 0; }
  static constexpr size_t kDefaultWriteRecord = 256;
  // How many of the latest writes are kept (at least 1); changing it clears the record.
  void SetWriteRecordCapacity(size_t capacity);
  // Parameters back to their authored defaults and the layers to their default states (the
  // engine's Rebind); the record stays.
  void Rebind();

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
  void SetKeepAnimatorStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }

  // The states played (authored as `runtimeAnimatorController: {asset: name}`). Setting one
  // adds its parameters and starts its layers at their default states.
  AnimatorController* runtimeAnimatorController() const;
  void SetRuntimeAnimatorController(AnimatorController* controller);
  int layerCount() const;
  // The layer's name ("" for none) and the index of a layer by name (-1 for none).
  std::string_view GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;
  // Whether the layer has a state of this short-name or full-path hash.
  bool HasState(int layer, int32_t stateHash) const;

  // The normalised time that means "from the start, or where it is for the state playing".
  static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();
  // Plays the state at once (ending any blend) from `normalizedTime`; by default from the
  // start, or on from where it is when the layer already plays it. Layer -1: the first layer
  // with a state of that name. The name is the state's name or "<layer>.<state>".
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kDefaultTime);
  void Play(int32_t stateNameHash, int layer = -1, float normalizedTime = kDefaultTime);
  // Blends from the state playing to this one over `normalizedTransitionDuration` of the
  // playing state's length; the destination starts at `normalizedTimeOffset` (default 0). A
  // blend under way is cut short: its destination becomes the state blended from.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = kDefaultTime);
  void CrossFade(int32_t stateNameHash, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = kDefaultTime);
  // The same over `fixedTransitionDuration` seconds, the destination starting `fixedTimeOffset`
  // seconds in.
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                            float fixedTimeOffset = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // How far the layer's blend has come, 0 to 1 (0 when it is not blending).
  float GetTransitionProgress(int layer) const;

  // Advances the layers by `deltaTime` seconds of animation time (before `speed`), as the
  // engine's step does each frame for active and enabled animators.
  void Advance(float deltaTime);

  // Whether clip events call their handlers (on by default; authored as `fireEvents`).
  bool fireEvents() const { return fireEvents_; }
  void SetFireEvents(bool value) { fireEvents_ = value; }
  // Raises an animation event (see above); answers how many handlers were called.
  int FireEvent(std::string_view function, std::string_view argument);
  int FireEvent(std::string_view function, int argument);
  int FireEvent(std::string_view function, float argument);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // What a layer plays: its state, and while blending the state it blends to.
  struct LayerPlay {
    int state = -1;
    double time = 0.0;   // seconds into the state, unwrapped
    bool fresh = false;  // entered and not yet advanced: events at its start time fire
    int next = -1;
    double nextTime = 0.0;
    bool nextFresh = false;
    double blendDuration = 0.0;  // seconds
    double blendTime = 0.0;
  };
  // Binds the controller anew when it changed (or was checked again): its parameters are
  // added and the layers start over.
  void SyncController();
  void ResetLayers();
  int ResolveState(std::string_view name, int& layer, const char* call) const;
  int ResolveState(int32_t hash, int& layer, const char* call) const;
  void PlayResolved(int layer, int state, float normalizedTime);
  // Durations and offsets in seconds, or normalised (of the source state's length, of the
  // destination's) when the flags say so.
  void CrossFadeResolved(int layer, int state, double duration, bool normalizedDuration, double offset,
                         bool normalizedOffset);
  void AdvanceLayer(int layer, double dt);
  // Plays [from, to] of the state's clip (from itself only when `fresh`): fires its events.
  // False when a handler jumped the layer or stopped the animator.
  bool PlayEvents(int layer, int state, double from, double to, bool fresh);
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void Take(int layer, const AnimatorStateTransition& t);
  AnimatorStateInfo InfoOf(int layer, int state, double time) const;
  const AnimatorState* StateOf(int layer, int state) const;
  bool LayerInRange(int layer, const char* call) const;

  Ref<AnimatorController> controller_;
  std::vector<LayerPlay> layers_;
  const AnimatorController* boundController_ = nullptr;  // identity only
  int boundVersion_ = -1;
  uint32_t jumps_ = 0;  // changes whenever a layer jumps (Play, CrossFade, a transition, a reset)
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool keepStateOnDisable_ = false;
  bool listed_ = false;  // in the engine's list of animators to advance

  struct Value {
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
    float dampVelocity = 0.0f;  // the spring speed of damped float writes
  };
  // The parameter's index, created with `type` when missing; -1 (warned) on a kind clash.
  int Resolve(std::string_view name, AnimatorControllerParameterType type);
  int ResolveHash(int32_t id, AnimatorControllerParameterType type);
  int Find(std::string_view name) const;
  void Write(int index, const AnimatorWrite& w);
  void EnsureValues();
  int Fire(std::string_view function, const Argument& argument);

  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<Value> values_;
  std::vector<AnimatorWrite> record_;  // a ring of `recordCapacity_` slots, allocated on first write
  size_t recordCapacity_ = kDefaultWriteRecord;
  size_t writeHead_ = 0;  // the slot the next write goes to
  size_t writeCount_ = 0;
  float speed_ = 1.0f;
  bool fireEvents_ = true;
};

}  // namespace engine
