#pragma once
// A state whose body is one resumable routine, stepped by the machine's ticks. What the body
// yields steers its timing: nothing (or any wait object that is neither a routine nor the
// physics-step marker) waits for the next per-frame tick; the physics-step marker moves its
// next step to the next physics tick; a routine runs as a nested call, first stepped at the
// next per-frame tick, and the body resumes in the same step once it ends.
//
// Subclasses that override the four operations call these versions, or the body is no longer
// stepped.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/routine/routine.h"
#include "game/core/state_machine/dk_state.h"

namespace game {

template <typename StateEnum, typename BehaviorType>
class DkCoroutineState : public DkBehaviorState<StateEnum, BehaviorType> {
 public:
  DkCoroutineState(StateEnum myStateEnumVal, BehaviorType behavior)
      : DkBehaviorState<StateEnum, BehaviorType>(myStateEnumVal, behavior) {}

  // The body is created on entry but takes its first step only at the next per-frame tick.
  void OnStateEnter() override {
    DkBehaviorState<StateEnum, BehaviorType>::OnStateEnter();
    ClearStack();
    addCoroutine = Coroutine();
  }

  // A body interrupted by the exit is abandoned at its last wait point.
  void OnStateExit(StateEnum nextState) override {
    DkBehaviorState<StateEnum, BehaviorType>::OnStateExit(nextState);
    ClearStack();
    addCoroutine = engine::Routine();
  }

  void OnTick() override {
    DkBehaviorState<StateEnum, BehaviorType>::OnTick();
    PushPending();
    if (!coroutineStack.empty() && !coroutineStack.back().Current().IsWaitForFixedUpdate()) Step();
  }

  void OnFixedTick() override {
    DkBehaviorState<StateEnum, BehaviorType>::OnFixedTick();
    PushPending();
    if (!coroutineStack.empty() && coroutineStack.back().Current().IsWaitForFixedUpdate()) Step();
  }

  // The state's body; by default it waits one step and ends.
  virtual engine::Routine Coroutine() { co_yield nullptr; }

  // The top is the routine being stepped; those below wait for it to finish.
  std::vector<engine::Routine> coroutineStack;
  // The body made on entry, pushed at the next tick.
  engine::Routine addCoroutine;

 private:
  void PushPending() {
    if (addCoroutine.valid()) coroutineStack.push_back(std::move(addCoroutine));
    addCoroutine = engine::Routine();
  }

  // While a step runs, the routines being stepped must outlive it even when the step itself
  // changes state (which clears the stack): they are parked and released after the step.
  void ClearStack() {
    ++generation_;
    if (stepping_) {
      for (auto& r : coroutineStack) abandoned_.push_back(std::move(r));
    }
    coroutineStack.clear();
  }

  void Step() {
    const uint32_t generation = generation_;
    struct Guard {
      DkCoroutineState& s;
      bool outer;
      ~Guard() {
        s.stepping_ = outer;
        if (!outer) s.abandoned_.clear();
      }
    } guard{*this, stepping_};
    stepping_ = true;
    while (!coroutineStack.empty()) {
      const bool yielded = coroutineStack.back().MoveNext();
      // A state change during the step cleared the stack: nothing more follows.
      if (generation != generation_) return;
      if (yielded) {
        engine::YieldInstruction& current = coroutineStack.back().Current();
        if (current.IsRoutine()) coroutineStack.push_back(current.TakeRoutine());
        return;
      }
      // The top has finished: the routine below resumes in the same step.
      coroutineStack.pop_back();
    }
  }

  uint32_t generation_ = 0;
  bool stepping_ = false;
  std::vector<engine::Routine> abandoned_;
};

}  // namespace game
