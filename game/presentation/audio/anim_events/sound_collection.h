#pragma once
// SoundCollection: an authored list of sound-group names that animation events pick from by
// number, so that one clip can serve creatures with different sounds.

#include <string>
#include <vector>

#include "engine/scene/scriptable_object.h"

namespace game {

class SoundCollection : public engine::ScriptableObject {
  AERIE_OBJECT(SoundCollection, engine::ScriptableObject)
 public:
  static void Describe(engine::TypeBuilder<SoundCollection>& t) {
    t.Field("sonavixSounds", &SoundCollection::sonavixSounds);
  }

  // The entry at `index`; an index outside the list is an authoring error: it is logged and
  // answers the empty name, which plays nothing.
  const std::string& GetString(int index) const;

  std::vector<std::string> sonavixSounds;
};

}  // namespace game
