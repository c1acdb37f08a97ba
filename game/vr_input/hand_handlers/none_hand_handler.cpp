/*
 * Answers a hand's input queries directly from the engine's input state: the trigger and secondary
 * button from two neighbouring mouse buttons, the other actions from named buttons. Nothing is
 * stored between frames, so each answer holds for the frame in which it is asked.
 */
#include "game/vr_input/hand_handlers/none_hand_handler.h"

#include "engine/input/input_manager.h"

namespace game {

using engine::Input;

// Registers the offset under its field name, which makes it known to the engine's type
// description.
void NoneHandHandler::Describe(engine::TypeBuilder<NoneHandHandler>& t) {
  t.Field("buttonOffset", &NoneHandHandler::buttonOffset);
}

// The index is worked out on each call, so a changed offset takes effect at the next query. With
// an offset of 2, the trigger is mouse button 2 and the secondary button 3.
bool NoneHandHandler::TriggerDown() const { return Input::GetMouseButtonDown(TriggerButtonIndex()); }
bool NoneHandHandler::TriggerUp() const { return Input::GetMouseButtonUp(TriggerButtonIndex()); }
bool NoneHandHandler::Trigger() const { return Input::GetMouseButton(TriggerButtonIndex()); }
// A mouse button has no travel, so the value is either 0 or 1.
float NoneHandHandler::TriggerValue() const { return Trigger() ? 1.0f : 0.0f; }
bool NoneHandHandler::SecondaryDown() const { return Input::GetMouseButtonDown(SecondaryButtonIndex()); }
bool NoneHandHandler::SecondaryUp() const { return Input::GetMouseButtonUp(SecondaryButtonIndex()); }
bool NoneHandHandler::Secondary() const { return Input::GetMouseButton(SecondaryButtonIndex()); }
bool NoneHandHandler::BatonToggleDown() const { return Input::GetButtonDown("ToggleWhip"); }
bool NoneHandHandler::MenuToggleDown() const { return Input::GetButtonDown("ToggleInventory"); }
bool NoneHandHandler::MenuTabNextDown() const { return Input::GetButtonDown("MenuTabNext"); }
bool NoneHandHandler::MenuTabPrevDown() const { return Input::GetButtonDown("MenuTabPrev"); }
bool NoneHandHandler::SnapRightDown() const { return Input::GetButtonDown("SnapRight"); }
bool NoneHandHandler::SnapLeftDown() const { return Input::GetButtonDown("SnapLeft"); }
bool NoneHandHandler::SnapRight() const { return Input::GetButton("SnapRight"); }
bool NoneHandHandler::SnapLeft() const { return Input::GetButton("SnapLeft"); }
// Not limited to this hand's own buttons: a mouse button outside its pair counts too.
bool NoneHandHandler::AnyButton() const { return Input::anyKey(); }

}  // namespace game
