#pragma once
// The one-call interfaces through which scenes wire level behaviour together: a trigger, a
// timer or a pressed hand trigger executes a list of other components. Authored lists hold
// plain engine-object references and call each entry only if it offers the interface.

namespace game {

class IExec {
 public:
  virtual ~IExec() = default;
  virtual void Execute() = 0;
};

class IExecInt {
 public:
  virtual ~IExecInt() = default;
  virtual void Execute(int intVal) = 0;
};

}  // namespace game
