#pragma once
// Test components for the scene wiring: a target that writes "<name>" (or "<name>:<int>")
// into a shared log when executed, and one that throws.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game::exec_test {

class ExecRecorder : public engine::Behaviour, public IExec, public IExecInt {
  AERIE_COMPONENT(ExecRecorder, engine::Behaviour)

 public:
  static inline std::vector<std::string>* log = nullptr;

  void Execute() override {
    if (onExecute) onExecute();
    if (log) log->push_back(name());
  }
  void Execute(int intVal) override {
    if (log) log->push_back(name() + ":" + std::to_string(intVal));
  }
  void Note() {
    if (log) log->push_back(name() + " noted");
  }
  std::function<void()> onExecute;

  static void Describe(engine::TypeBuilder<ExecRecorder>& t) { t.Method("Note", &ExecRecorder::Note); }
};

class ExecThrower : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(ExecThrower, engine::Behaviour)

 public:
  void Execute() override { throw std::runtime_error("callee failed"); }
};

}  // namespace game::exec_test
