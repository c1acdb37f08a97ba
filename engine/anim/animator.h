#pragma once
// Animator: named parameters (floats, integers, bools and triggers) that game code writes
// and the animation would read. There is no pose here; the animator keeps the parameters and
// an ordered record of every write, which is what tests and the rest of the game observe.
//
// Parameters are authored with the component (`parameters`). Writing a parameter that is not
// authored creates it with the written kind, so code can drive an animator built in a test
// without a parameter list. Writing an existing parameter with the wrong kind logs a warning
// and changes nothing, as the engine's animators do. A trigger stays set until it is reset or
// consumed by a transition (`ConsumeTrigger`).
//
// The record keeps the most recent writes (256 unless set otherwise), so that an animator
// written every frame neither grows without end nor allocates once its record is full.
//
// Animation events: a clip that reaches an event calls `FireEvent(function, argument)` with
// the event's function name and its argument (a string, an int or a float). Every component
// of the animator's object whose type registered a method of that name (`TypeBuilder::Event`,
// or any method callable by name) is called with it, in component order. Nothing fires while
// `fireEvents` is off (code turns it off for animators far from the player), nor while the
// animator is not active and enabled (it plays no clip then). A handler whose parameter is of
// another kind than the argument is an authoring error: it is logged once per type and
// function for the run of the World, and skipped. A name that no component handles does nothing.

#include <cstdint>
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

// One write made to an animator, in the order made.
struct AnimatorWrite {
  enum class Kind { SetFloat, SetInteger, SetBool, SetTrigger, ResetTrigger };
  Kind kind;
  std::string name;
  float floatValue = 0.0f;  // SetFloat
  int32_t intValue = 0;     // SetInteger
  bool boolValue = false;   // SetBool
};

class Animator final : public Behaviour {
  AERIE_COMPONENT(Animator, Behaviour)
 public:
  static void Describe(TypeBuilder<Animator>& t);

  // The engine's parameter hash (32-bit FNV-1a of the name); writes by hash find the
  // parameter of that hash, and a hash of no known parameter is refused with a warning.
  static int32_t StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float value);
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
  // Parameters back to their authored defaults (the engine's Rebind); the record stays.
  void Rebind();

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Whether clip events call their handlers (on by default; authored as `fireEvents`).
  bool fireEvents() const { return fireEvents_; }
  void SetFireEvents(bool value) { fireEvents_ = value; }
  // Raises an animation event (see above); answers how many handlers were called.
  int FireEvent(std::string_view function, std::string_view argument);
  int FireEvent(std::string_view function, int argument);
  int FireEvent(std::string_view function, float argument);

 protected:
  void Awake() override;

 private:
  struct Value {
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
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
