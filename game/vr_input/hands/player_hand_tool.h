#pragma once
// PlayerHandTool: the base of every tool a hand can hold (grab, pointers, baton, whip, meat,
// stroking). At most one tool of a hand runs at a time; the hand starts and stops them
// (PlayerToolHand). A tool's object is active exactly while it runs: it is switched off at
// creation and on and off by its start and stop.

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

class PlayerToolHand;

class PlayerHandTool : public engine::Behaviour {
  AERIE_COMPONENT(PlayerHandTool, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTool>& t);

  // The owning hand (scene-set as `_myHand`).
  PlayerToolHand* myHand() const;

  // The tool may be chosen by tool cycling.
  virtual bool CanCycleTo() const { return true; }
  // Activates the tool's object, hides `objectsToHideWhenToolRunning`, raises OnStartTool,
  // then starts every linked tool in order.
  virtual void StartTool();
  // Deactivates the tool's object, shows the hidden objects again, raises OnStopTool, then
  // stops every linked tool in order.
  virtual void StopTool();
  virtual bool CanStopTool() const { return true; }
  virtual bool CanStartTool() const { return true; }

  // Deactivates the tool's object, so that every tool begins stopped. Runs at creation; a
  // derived tool with a creation step of its own calls it from there.
  void InitializeTool();

  engine::Ref<PlayerToolHand> _myHand;
  std::vector<engine::Ref<engine::GameObject>> objectsToHideWhenToolRunning;
  std::vector<engine::Ref<PlayerHandTool>> linkedTools;

  engine::CallbackList<PlayerHandTool*> OnStartTool;
  engine::CallbackList<PlayerHandTool*> OnStopTool;

 protected:
  void Awake() override { InitializeTool(); }

 private:
  // Guards the walk over linked tools: a tool linked back to itself (directly or through
  // others) is reported once per walk instead of recursing without end.
  bool inStart_ = false;
  bool inStop_ = false;
};

}  // namespace game
