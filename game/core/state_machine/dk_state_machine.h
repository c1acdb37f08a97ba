#pragma once
// An enum-keyed finite state machine. The owner registers one state object per enumeration
// value it uses, enters the first state with Startup, asks for changes with SetState and
// calls Tick from its per-frame work (FixedTick from its physics step where it needs one).
//
// Errors are raised to the caller: a duplicate state value as std::invalid_argument, a value
// without a state as std::out_of_range, misuse (binding a state twice, starting twice) as
// std::logic_error.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "game/core/state_machine/dk_state.h"

namespace game {

template <typename StateEnum>
class DkStateMachine {
 public:
  using State = DkState<StateEnum>;

  // startingCapacity only sizes the state table in advance.
  explicit DkStateMachine(int startingCapacity = 0) {
    if constexpr (!std::is_enum_v<StateEnum>) {
      throw std::invalid_argument("DkStateMachine<something that isn't an enum> is invalid");
    }
    if (startingCapacity > 0) states.reserve(static_cast<size_t>(startingCapacity));
  }
  DkStateMachine(const DkStateMachine&) = delete;
  DkStateMachine& operator=(const DkStateMachine&) = delete;

  // Registers the state under its value, then binds it to this machine. A state that already
  // belongs to a machine fails after it has been registered here.
  void AddState(std::shared_ptr<State> state) {
    if (!state) throw std::invalid_argument("AddState needs a state");
    auto [it, inserted] = states.try_emplace(state->stateVal, state);
    if (!inserted) throw std::invalid_argument("An item with the same key has already been added");
    state->BindMachine(this);
  }

  void Startup(StateEnum startState) {
    previousState_ = startState;
    if (currentState_ != nullptr) throw std::logic_error("State machine is already running!");
    SetState(startState);
  }

  void SetState(StateEnum newState) {
    auto it = states.find(newState);
    if (it == states.end()) throw std::out_of_range("The given key was not present in the dictionary");
    State* next = it->second.get();
    if (currentState_ == next) return;
    if (currentState_ != nullptr) {
      State* leaving = currentState_;
      leaving->OnStateExit(newState);
      previousState_ = leaving->stateVal;
      currentState_ = nullptr;
    }
    currentState_ = next;
    next->OnStateEnter();
  }

  void Tick() {
    if (currentState_ != nullptr) currentState_->OnTick();
  }
  void FixedTick() {
    if (currentState_ != nullptr) currentState_->OnFixedTick();
  }

  // The value of the current state; only meaningful while a state is current.
  StateEnum state() const { return currentState_ != nullptr ? currentState_->stateVal : StateEnum{}; }
  State* currentState() const { return currentState_; }
  StateEnum previousState() const { return previousState_; }

  std::unordered_map<StateEnum, std::shared_ptr<State>> states;

 private:
  State* currentState_ = nullptr;
  StateEnum previousState_{};
};

}  // namespace game
