/*
 * Gives timeline tests clips and a track whose playback leaves a trace to assert on. A RecordClip
 * makes a RecordPlay, whose callbacks append lines to the Calls() log and, except for the graph
 * start, store their frame in Last(). The log, the frames and the made counter are shared by the
 * whole process, so a test that needs a clean start calls ResetRecords first. Including the header
 * also registers the clip and track kinds.
 */
#pragma once
// Clip and track kinds for the timeline tests: a clip whose behaviour records every call.

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/game_object.h"
#include "engine/scene/content_types.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_types.h"

namespace engine::timeline_test {

// Every behaviour call, in order: "<label>.<call>@<director time>".
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The last frame each kind of call received.
struct LastFrames {
  PlayableFrame play, pause, process, graphStop;
  // Counts ProcessFrame calls over all labels together; processByLabel keeps them apart.
  int processCount = 0;
  std::map<std::string, PlayableFrame> processByLabel;
};
inline LastFrames& Last() {
  static LastFrames last;
  return last;
}

class RecordPlay : public PlayableBehaviour {
 public:
  explicit RecordPlay(std::string label, bool stopInProcess) : label_(std::move(label)), stop_(stopInProcess) {}
  void OnGraphStart(const PlayableFrame& f) override { Add("start", f); }
  void OnGraphStop(const PlayableFrame& f) override {
    Add("stop", f);
    Last().graphStop = f;
  }
  void OnBehaviourPlay(const PlayableFrame& f) override {
    Add("play", f);
    Last().play = f;
  }
  void OnBehaviourPause(const PlayableFrame& f) override {
    Add("pause", f);
    Last().pause = f;
  }
  void ProcessFrame(const PlayableFrame& f) override {
    Add("process", f);
    Last().process = f;
    Last().processByLabel[label_] = f;
    ++Last().processCount;
    // The call is recorded before Stop runs, so any call that stopping causes is logged after this
    // one.
    if (stop_) f.director->Stop();
  }

 private:
  void Add(const char* call, const PlayableFrame& f) {
    Calls().push_back(fmt::format("{}.{}@{:g}", label_, call, f.director->time()));
  }
  std::string label_;
  bool stop_;
};

class RecordClip : public PlayableAsset {
  AERIE_STRUCT(RecordClip)
 public:
  static void Describe(TypeBuilder<RecordClip>& t) {
    t.Field("label", &RecordClip::label);
    t.Field("tint", &RecordClip::tint);
    t.Field("stopInProcess", &RecordClip::stopInProcess);
  }
  std::unique_ptr<PlayableBehaviour> CreateBehaviour(GameObject* owner) const override {
    ++made;
    return std::make_unique<RecordPlay>(label, stopInProcess);
  }
  std::string label = "clip";
  Color tint;
  bool stopInProcess = false;
  inline static int made = 0;
};

// A clip kind only the trigger track takes, and that track, which binds transforms.
class CueClip : public PlayableAsset {
  AERIE_STRUCT(CueClip)
 public:
  // Makes no behaviour, so a CueClip adds nothing to the call log.
  std::unique_ptr<PlayableBehaviour> CreateBehaviour(GameObject*) const override { return nullptr; }
};

class CueTrack : public TrackAsset {
  AERIE_STRUCT(CueTrack)
 public:
  static void Describe(TypeBuilder<CueTrack>& t) { t.Field("channel", &CueTrack::channel); }
  int channel = 0;
};

// The comma expression registers the kinds while this variable is initialised; being inline, it
// does so once however many files include the header.
inline const bool kKindsRegistered = (TimelineTypes::RegisterClip<RecordClip>(), TimelineTypes::RegisterClip<CueClip>(),
                                      TimelineTypes::RegisterTrack<CueTrack>("Transform", {"CueClip"}), true);

inline void ResetRecords() {
  Calls().clear();
  Last() = LastFrames();
  RecordClip::made = 0;
}

}  // namespace engine::timeline_test
