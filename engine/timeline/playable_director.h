#pragma once
// PlayableDirector: plays a TimelineAsset on game time. Its graph holds one behaviour per clip
// (made by the clip's settings, PlayableAsset::CreateBehaviour); building it is the costly
// part, so it is built once, by `RebuildGraph` ahead of time or by the first Play or Evaluate,
// and kept until Stop. Every build is counted (`graphBuildCount`).
//
// While playing, the engine's "DirectorUpdate" step advances `time` by the frame's game time
// (unscaled with `timeUpdateMode` UnscaledGameTime; not at all with Manual), then clips are
// entered (OnBehaviourPlay), processed (ProcessFrame) and left at their end (OnBehaviourPause);
// a clip passed over whole within one step is skipped. At the end of the timeline the director
// stops (`extrapolationMode` None: its clips pause, the graph stops, `stopped` is raised),
// holds its last frame (Hold: clips that end with the timeline keep being processed at their
// end until the director is stopped) or starts over (Loop).
//
// Pause keeps the time and the graph: the clips playing pause and `paused` is raised. Resume
// (or Play) goes on from there: they play again and `played` is raised. Stop pauses the clips
// playing, stops the graph (OnGraphStop for every clip), puts the time back to `initialTime`
// and raises `stopped`. Disabling the director stops it; enabling it with `playOnAwake` plays.
// Evaluate processes the clips at the current time once, without advancing or entering them.
//
// Bindings: each track's output is bound to an object (`SetGenericBinding`), keyed by the track,
// so bindings outlast rebuilds and a change of timeline. A clip's frame carries its track's
// bound object as the track's binding type: a component type bound to a game object gives the
// object's component of that type; an object of another type gives none.
//
// Authored fields: `playableAsset` ({asset: name}), `playOnAwake` (default true),
// `extrapolationMode` (0 Hold, the default, 1 Loop, 2 None), `timeUpdateMode` (1 GameTime, the
// default, 2 UnscaledGameTime, 3 Manual), `initialTime`, `sceneBindings` (records of `track`,
// the stream name, and `object`, a reference: bound when the director wakes, unless bound
// already).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/timeline/playable.h"

namespace engine {

class TimelineAsset;
class TrackAsset;
class TimelineClip;

enum class PlayState { Paused = 0, Playing = 1 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };

struct DirectorSceneBinding {
  AERIE_STRUCT(DirectorSceneBinding)
 public:
  static void Describe(TypeBuilder<DirectorSceneBinding>& t) {
    t.Field("track", &DirectorSceneBinding::track);
    t.Field("object", &DirectorSceneBinding::object);
  }
  std::string track;
  Ref<Object> object;
};

class PlayableDirector final : public Behaviour {
  AERIE_COMPONENT(PlayableDirector, Behaviour)
 public:
  static void Describe(TypeBuilder<PlayableDirector>& t);

  PlayableDirector();
  ~PlayableDirector() override;

  TimelineAsset* playableAsset() const;
  // A new timeline stops the current graph (if any); the next Play builds one for it.
  void SetPlayableAsset(TimelineAsset* asset);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
  DirectorWrapMode extrapolationMode() const { return wrapMode_; }
  void SetExtrapolationMode(DirectorWrapMode mode) { wrapMode_ = mode; }
  DirectorUpdateMode timeUpdateMode() const { return updateMode_; }
  void SetTimeUpdateMode(DirectorUpdateMode mode) { updateMode_ = mode; }
  double initialTime() const { return initialTime_; }
  void SetInitialTime(double seconds) { initialTime_ = seconds; }

  // Seconds into the timeline. Setting it moves there; clips are entered and left on the next
  // update or Evaluate.
  double time() const { return time_; }
  void SetTime(double seconds);
  // The timeline's duration; 0 without one.
  double duration() const;
  PlayState state() const { return state_; }

  // Plays (building the graph when there is none), or goes on after Pause. Nothing without a
  // timeline (warned).
  void Play();
  void Play(TimelineAsset* asset);
  void Pause();
  void Resume();
  void Stop();
  void Evaluate();
  // Builds the graph anew (a graph playing goes on playing with the new one).
  void RebuildGraph();
  bool playableGraphValid() const { return graphBuilt_; }
  int graphBuildCount() const { return graphBuilds_; }

  // Binds an object to a track's output (null clears it); by the track itself, as
  // `playableAsset.outputs` gives it (`sourceObject`), or by its stream name in the timeline.
  void SetGenericBinding(const TrackAsset* track, Object* value);
  void SetGenericBinding(std::string_view streamName, Object* value);
  Object* GetGenericBinding(const TrackAsset* track) const;
  Object* GetGenericBinding(std::string_view streamName) const;
  void ClearGenericBinding(const TrackAsset* track) { SetGenericBinding(track, nullptr); }

  CallbackList<PlayableDirector*> played;
  CallbackList<PlayableDirector*> paused;
  CallbackList<PlayableDirector*> stopped;

  // Advances a playing director by `deltaTime` seconds, as the engine's step does each frame.
  void Advance(double deltaTime);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct ClipPlay {
    // The clip and its track, valid only while the graph's timeline is alive and unchanged;
    // what a frame needs is copied.
    const TrackAsset* track = nullptr;
    const TimelineClip* clip = nullptr;
    uint64_t trackId = 0;
    const TypeInfo* bindingType = nullptr;
    double start = 0.0, duration = 0.0, easeIn = 0.0, easeOut = 0.0;
    std::unique_ptr<PlayableBehaviour> behaviour;
    bool playing = false;  // between OnBehaviourPlay and OnBehaviourPause
  };
  struct Binding {
    uint64_t trackId = 0;
    Ref<Object> object;
  };
  // Keeps behaviours retired during a callback alive until the outermost call returns.
  struct CallDepth {
    explicit CallDepth(PlayableDirector& d);
    ~CallDepth();
    PlayableDirector& director;
  };
  void BuildGraph();
  void StopGraph();  // pauses the clips playing, OnGraphStop to every clip; the graph is gone
  void StartGraph();
  bool GraphStale() const;
  bool GraphPointersValid() const;
  // Leaves the clips the time `t` is past, enters and processes those it is within. `holding`:
  // the director holds its last frame at `t`, so clips ending there still count.
  void Process(double t, float dt, bool evaluating, bool holding);
  void PauseClips();
  PlayableFrame FrameOf(const ClipPlay& c, double t, float dt) const;
  Object* BoundObjectOf(uint64_t trackId, const TypeInfo* bindingType) const;
  const Binding* FindBinding(uint64_t trackId) const;
  // Calls the clip's behaviour; false when the call changed the graph (the clip may be gone).
  bool Call(size_t clip, void (PlayableBehaviour::*callback)(const PlayableFrame&), const PlayableFrame& f);
  void ApplySceneBindings();
  void List(bool on);

  Ref<TimelineAsset> asset_;
  bool playOnAwake_ = true;
  DirectorWrapMode wrapMode_ = DirectorWrapMode::Hold;
  DirectorUpdateMode updateMode_ = DirectorUpdateMode::GameTime;
  double initialTime_ = 0.0;
  std::vector<DirectorSceneBinding> sceneBindings_;

  double time_ = 0.0;
  PlayState state_ = PlayState::Paused;
  bool justStarted_ = false;  // the next update plays the current time before advancing
  std::vector<ClipPlay> graph_;
  std::vector<std::unique_ptr<PlayableBehaviour>> retired_;
  int callDepth_ = 0;
  uint32_t graphSerial_ = 0;                   // changes whenever the graph is built or stopped
  const TimelineAsset* graphAsset_ = nullptr;  // identity only: the timeline the graph was built for
  uint64_t graphVersion_ = 0;
  bool graphBuilt_ = false;
  bool graphStarted_ = false;
  int graphBuilds_ = 0;
  std::vector<Binding> bindings_;
  bool listed_ = false;
};

}  // namespace engine
