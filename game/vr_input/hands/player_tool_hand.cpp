#include "game/vr_input/hands/player_tool_hand.h"

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

namespace {

const int resetHook = engine::World::AddResetHook([] {
  PlayerToolHand::leftHand.Reset();
  PlayerToolHand::rightHand.Reset();
});

}  // namespace

void PlayerToolHand::Describe(engine::TypeBuilder<PlayerToolHand>& t) {
  t.Field("tools", &PlayerToolHand::tools);
  t.Field("defaultTool", &PlayerToolHand::defaultTool);
  t.Field("isLeftHand", &PlayerToolHand::isLeftHand);
  t.Field("handAnim", &PlayerToolHand::handAnim);
}

HandAnimator* PlayerToolHand::Anim() const { return handAnim.Get(); }

void PlayerToolHand::Awake() {
  if (isLeftHand) {
    leftHand = this;
  } else {
    rightHand = this;
  }
  handHandler_ = GetComponent<NoneHandHandler>();
}

void PlayerToolHand::Start() {
  if (VRModeManager* manager = VRModeManager::instance()) {
    if (manager->CurrentAPIType() != VRModeManager::INVALID) FindHandHandler();
    manager->OnActiveConfigChanged.Add(
        VRModeManager::ActiveConfigChangedEvent(this, &PlayerToolHand::OnActiveConfigChanged));
    manager->OnControllerModeChanged.Add(
        engine::Delegate<void(VRModeManager::ControllerModes)>(this, &PlayerToolHand::OnControllerModeChanged));
  }
  CheckDefaultTool();
}

void PlayerToolHand::FindHandHandler() {
  HandHandlerBase* found = nullptr;
  if (const VRModeManager* manager = VRModeManager::instance()) {
    engine::Transform* hand = isLeftHand ? manager->GetLeftHand() : manager->GetRightHand();
    if (hand != nullptr) found = hand->GetComponent<HandHandlerBase>();
  }
  SwitchHandHandler(handHandler_.Get(), found);
}

void PlayerToolHand::OnActiveConfigChanged(const VRModeManager::VRConfig* /*from*/,
                                           const VRModeManager::VRConfig* /*to*/) {
  FindHandHandler();
}

void PlayerToolHand::OnControllerModeChanged(VRModeManager::ControllerModes /*mode*/) { FindHandHandler(); }

void PlayerToolHand::SwitchHandHandler(HandHandlerBase* /*from*/, HandHandlerBase* to) {
  handHandler_ = to != nullptr ? to : static_cast<HandHandlerBase*>(GetComponent<NoneHandHandler>());
}

PlayerHandTool* PlayerToolHand::FindTool(const engine::TypeInfo* toolType) const {
  const int index = FindToolIndex(toolType);
  return index >= 0 ? tools[static_cast<size_t>(index)].Get() : nullptr;
}

int PlayerToolHand::FindToolIndex(const engine::TypeInfo* toolType) const {
  if (toolType == nullptr) return -1;
  for (size_t i = 0; i < tools.size(); ++i) {
    const PlayerHandTool* tool = tools[i].Get();
    if (tool != nullptr && &tool->GetType() == toolType) return static_cast<int>(i);
  }
  return -1;
}

void PlayerToolHand::SetHandTool(const engine::TypeInfo* toolType) {
  PlayerHandTool* tool = FindTool(toolType);
  if (tool != nullptr && tool->CanStartTool()) {
    if (PlayerHandTool* current = currentTool_.Get()) {
      if (!current->CanStopTool()) return;
      current->StopTool();
    }
    currentTool_ = tool;
    tool->StartTool();
  }
  CheckDefaultTool();
}

void PlayerToolHand::SetHandTool(ToolTypeEnum toolType) {
  const engine::TypeInfo* type = nullptr;
  switch (toolType) {
    case MELEE: type = &PlayerToolMelee::StaticType(); break;
    case GRAB: type = &PlayerGrabObject::StaticType(); break;
  }
  if (type == nullptr) return;
  const PlayerHandTool* current = currentTool_.Get();
  if (current == nullptr || &current->GetType() != type) SetHandTool(type);
}

void PlayerToolHand::ClearTool() {
  if (PlayerHandTool* current = currentTool_.Get()) current->StopTool();
  currentTool_.Reset();
  CheckDefaultTool();
}

void PlayerToolHand::CheckDefaultTool() {
  if (currentTool_) return;
  PlayerHandTool* tool = defaultTool.Get();
  if (tool == nullptr) return;
  currentTool_ = tool;
  tool->StartTool();
}

}  // namespace game
