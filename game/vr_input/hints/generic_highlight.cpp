/*
 * Applies one flag to two lists, inverted for the second, which runs last: an object in both ends
 * up inactive while highlighted.
 */
#include "game/vr_input/hints/generic_highlight.h"

namespace game {

void GenericHighlight::SetHighlight(bool highlight) {
  for (const engine::Ref<engine::GameObject>& on : toggleOn) {
    if (engine::GameObject* go = on.Get()) go->SetActive(highlight);
  }
  for (const engine::Ref<engine::GameObject>& off : toggleOff) {
    if (engine::GameObject* go = off.Get()) go->SetActive(!highlight);
  }
}

}  // namespace game
