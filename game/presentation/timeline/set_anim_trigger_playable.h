#pragma once
// The timeline's animator-trigger clip, on a track bound to an animator: the first frame the
// clip plays sets and resets its start triggers, its pause (also at its end) sets and resets
// its end triggers. A track bound to no animator does nothing.
//
//   tracks:
//     - name: Door
//       type: SetAnimTriggerTrackAsset      # binds an Animator (a game object gives its animator)
//       clips:
//         - type: SetAnimTriggerPlayable
//           start: 1
//           duration: 2
//           fields: {setTriggersOnStart: [open], resetTriggersOnStart: [close],
//                    setTriggersOnEnd: [close], resetTriggersOnEnd: [open]}

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/type_info.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/timeline_asset.h"

namespace game {

class SetAnimTriggerPlayable : public engine::PlayableAsset {
  AERIE_STRUCT(SetAnimTriggerPlayable)

 public:
  static void Describe(engine::TypeBuilder<SetAnimTriggerPlayable>& t);

  std::unique_ptr<engine::PlayableBehaviour> CreateBehaviour(engine::GameObject* owner) const override;

  std::vector<std::string> setTriggersOnStart;
  std::vector<std::string> resetTriggersOnStart;
  std::vector<std::string> setTriggersOnEnd;
  std::vector<std::string> resetTriggersOnEnd;
};

class SetAnimTriggerPlay : public engine::PlayableBehaviour {
 public:
  void ProcessFrame(const engine::PlayableFrame& frame) override;
  void OnBehaviourPause(const engine::PlayableFrame& frame) override;

  std::vector<std::string> setTriggersOnStart;
  std::vector<std::string> resetTriggersOnStart;
  std::vector<std::string> setTriggersOnEnd;
  std::vector<std::string> resetTriggersOnEnd;
  // The track's animator from the clip's first processed frame to its pause; none otherwise.
  engine::Ref<engine::Animator> cachedAnimator;
};

// The track kind of trigger clips; it binds an animator.
class SetAnimTriggerTrackAsset final : public engine::TrackAsset {
  AERIE_STRUCT(SetAnimTriggerTrackAsset)

 public:
  // Does nothing.
  void nothing() {}
};

}  // namespace game
