#pragma once
// AnimEventAudioManager: spreads the range checks of the animation-event sound emitters over
// frames. Its pass runs once a frame from the dispatcher's update list and checks six
// emitters, walking the list from its end to its start and then starting over, so that a
// distant emitter's animator stops raising events within a few frames without every emitter
// being checked every frame.
//
// Emitters are listed while enabled (AnimEventAudio adds and removes itself). A destroyed
// emitter still listed when the pass reaches it is dropped then, by moving the last entry into
// its place; that entry is checked on a later round.

#include <vector>

#include "engine/object/object.h"
#include "game/core/updater/updater.h"

namespace game {

class AnimEventAudio;

class AnimEventAudioManager {
 public:
  // The most entries a pass checks is one more than this.
  static constexpr int num_to_evaluate = 5;
  static constexpr int kInitialCapacity = 64;

  // The one manager, made on first use.
  static AnimEventAudioManager& instance();

  // Start-up: registers the pass on the dispatcher's update list (once per dispatcher).
  static void Init();
  static void Add(AnimEventAudio* audio);
  // Removes the emitter by moving the last entry into its place; nothing when it is not listed.
  static void Remove(AnimEventAudio* audio);

  // One pass of range checks.
  void OnUpdate();

  std::vector<engine::Ref<AnimEventAudio>> aeaList;
  // The next entry to check; -1 before the first pass and after a round ends.
  int currentIndex = -1;

 private:
  AnimEventAudioManager();

  Updater::Callback onUpdate;
  // The dispatcher the pass is registered with; a new one (a new World) registers again.
  engine::Ref<Updater> registeredWith;
};

}  // namespace game
