#pragma once
// Clip kinds of a timeline. A clip's settings are a PlayableAsset of a kind that game code
// registers (TimelineTypes::RegisterClip); when a director builds its graph, each clip's asset
// makes the PlayableBehaviour that plays that clip. The director then calls the behaviour:
//
//   OnGraphStart      when the director's graph starts (Play, or Evaluate of a new graph)
//   OnBehaviourPlay   when the director's time enters the clip, or the director resumes
//                     while its time is within the clip
//   ProcessFrame      each frame the clip plays (and on Evaluate while its time is within it)
//   OnBehaviourPause  when the time leaves the clip (at its end), and when the director
//                     pauses or stops while the clip plays
//   OnGraphStop       when the graph stops (Stop, a rebuild, the director disabled or gone)
//
// Each call gets the clip's frame: its local time, duration, weight from its ease-in and
// ease-out, and the object bound to its track.
//
//   class FadeClip : public engine::PlayableAsset {
//     AERIE_STRUCT(FadeClip)
//    public:
//     static void Describe(engine::TypeBuilder<FadeClip>& t) { t.Field("color", &FadeClip::color); }
//     std::unique_ptr<engine::PlayableBehaviour> CreateBehaviour(engine::GameObject* owner) const override;
//     engine::Color color;
//   };

#include <memory>

namespace engine {

class GameObject;
class Object;
class PlayableDirector;
class TimelineClip;
class TrackAsset;

struct PlayableFrame {
  PlayableDirector* director = nullptr;
  const TrackAsset* track = nullptr;
  const TimelineClip* clip = nullptr;
  double localTime = 0.0;  // seconds since the clip's start
  double duration = 0.0;   // the clip's length in seconds
  // The clip's weight at this time from its ease-in and ease-out (1 between them); the
  // effective weight is what the clip counts for (the same: tracks do not mix clips here).
  float weight = 1.0f;
  float effectiveWeight = 1.0f;
  float deltaTime = 0.0f;  // the director's time step this frame (0 on Evaluate)
  // The object bound to the track, as the track's binding type (an animator track bound to a
  // game object gives its animator); null when nothing of that type is bound.
  Object* boundObject = nullptr;
  bool evaluating = false;  // an Evaluate, not a played frame
};

class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnGraphStart(const PlayableFrame& frame) {}
  virtual void OnGraphStop(const PlayableFrame& frame) {}
  virtual void OnBehaviourPlay(const PlayableFrame& frame) {}
  virtual void OnBehaviourPause(const PlayableFrame& frame) {}
  virtual void ProcessFrame(const PlayableFrame& frame) {}
};

// The settings of one clip. Derived kinds describe their authored fields (AERIE_STRUCT) and
// register with TimelineTypes::RegisterClip.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  // The behaviour that plays this clip in a director's graph; `owner` is the director's
  // object. Null plays nothing.
  virtual std::unique_ptr<PlayableBehaviour> CreateBehaviour(GameObject* owner) const = 0;
};

}  // namespace engine
