#pragma once
// A state of an enum-keyed state machine: the value it stands for and the machine it belongs
// to, with enter, exit, per-frame and physics-step operations that do nothing by default.

#include <stdexcept>
#include <type_traits>

namespace game {

template <typename StateEnum>
class DkStateMachine;

template <typename StateEnum>
class DkState {
 public:
  explicit DkState(StateEnum myStateEnumVal) : stateVal(myStateEnumVal) {
    if constexpr (!std::is_enum_v<StateEnum>) {
      throw std::invalid_argument("DkState<something that isn't an enum> is invalid");
    }
  }
  virtual ~DkState() = default;
  DkState(const DkState&) = delete;
  DkState& operator=(const DkState&) = delete;

  virtual void OnStateEnter() {}
  // nextState is the value being entered.
  virtual void OnStateExit(StateEnum nextState) {}
  virtual void OnTick() {}
  virtual void OnFixedTick() {}

  const StateEnum stateVal;
  // The machine this state belongs to; set once, when the machine registers it.
  DkStateMachine<StateEnum>* myMachine = nullptr;

 private:
  friend class DkStateMachine<StateEnum>;
  void BindMachine(DkStateMachine<StateEnum>* machine) {
    if (myMachine != nullptr) {
      throw std::logic_error("myMachine should only get set once!  Something is wrong here.");
    }
    myMachine = machine;
  }
};

// A state bound to the component that owns its machine.
template <typename StateEnum, typename BehaviorType>
class DkBehaviorState : public DkState<StateEnum> {
 public:
  DkBehaviorState(StateEnum myStateEnumVal, BehaviorType behavior)
      : DkState<StateEnum>(myStateEnumVal), myBehavior(behavior) {}

  BehaviorType myBehavior;
};

}  // namespace game
