#pragma once
// GenericHighlight: a highlight made of scene objects, shown by swapping them: the `toggleOn`
// objects are active only while highlighted and the `toggleOff` ones only while not. At
// creation the objects are set to the not-highlighted look. Missing entries are skipped.

#include <vector>

#include "engine/object/game_object.h"
#include "game/vr_input/hints/highlight_base.h"

namespace game {

class GenericHighlight : public HighlightBase {
  AERIE_COMPONENT(GenericHighlight, HighlightBase)

 public:
  static void Describe(engine::TypeBuilder<GenericHighlight>& t) {
    t.Field("toggleOn", &GenericHighlight::toggleOn);
    t.Field("toggleOff", &GenericHighlight::toggleOff);
  }

  void SetHighlight(bool highlight) override;

  std::vector<engine::Ref<engine::GameObject>> toggleOn;
  std::vector<engine::Ref<engine::GameObject>> toggleOff;

 protected:
  void Awake() override { SetHighlight(false); }
};

}  // namespace game
