/*
 * Switches a tool's own object on and off, does the reverse to the objects it displaces, and
 * passes the start or stop down its linked tools. Each direction has its own flag, so a stop
 * called from inside a start still goes through.
 */
#include "game/vr_input/hands/player_hand_tool.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void PlayerHandTool::Describe(engine::TypeBuilder<PlayerHandTool>& t) {
  t.Field("_myHand", &PlayerHandTool::_myHand);
  t.Field("objectsToHideWhenToolRunning", &PlayerHandTool::objectsToHideWhenToolRunning);
  t.Field("linkedTools", &PlayerHandTool::linkedTools);
}

PlayerToolHand* PlayerHandTool::myHand() const { return _myHand.Get(); }

void PlayerHandTool::InitializeTool() { gameObject()->SetActive(false); }

void PlayerHandTool::StartTool() {
  if (inStart_) {
    engine::Debug::LogError(
        fmt::format("PlayerHandTool: the linked tools of '{}' lead back to it; not started again", name()), this);
    return;
  }
  inStart_ = true;
  // The destructor clears the flag on every way out, even an exception. Once cleared, the tool can
  // start again in the same walk: if A links B and C, and both link D, D starts twice.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inStart_};
  gameObject()->SetActive(true);
  for (const auto& obj : objectsToHideWhenToolRunning) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(false);
  }
  OnStartTool.Invoke(this);
  for (const auto& linked : linkedTools) {
    if (PlayerHandTool* tool = linked.Get()) tool->StartTool();
  }
}

void PlayerHandTool::StopTool() {
  if (inStop_) {
    engine::Debug::LogError(
        fmt::format("PlayerHandTool: the linked tools of '{}' lead back to it; not stopped again", name()), this);
    return;
  }
  inStop_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inStop_};
  gameObject()->SetActive(false);
  for (const auto& obj : objectsToHideWhenToolRunning) {
    // The earlier state is not recorded, so an object already hidden before the start is shown
    // too.
    if (engine::GameObject* go = obj.Get()) go->SetActive(true);
  }
  OnStopTool.Invoke(this);
  for (const auto& linked : linkedTools) {
    if (PlayerHandTool* tool = linked.Get()) tool->StopTool();
  }
}

}  // namespace game
