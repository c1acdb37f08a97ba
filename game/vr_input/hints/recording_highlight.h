#pragma once
// For tests: a highlight that remembers the last value it was given and how often it was told.

#include "engine/object/type_info.h"
#include "game/vr_input/hints/highlight_base.h"

namespace game {

class RecordingHighlight : public HighlightBase {
  AERIE_COMPONENT(RecordingHighlight, HighlightBase)

 public:
  void SetHighlight(bool highlight) override {
    last = highlight;
    ++calls;
  }
  bool last = false;
  int calls = 0;
};

}  // namespace game
