#pragma once
// TimelineAsset: a sequence of clips on named tracks, played by a PlayableDirector. A content
// asset; its tracks and clips sit beside its fields:
//
//   type: TimelineAsset
//   fields: {durationMode: 0, fixedDuration: 0}   # 0: as long as its clips; 1: fixedDuration
//   tracks:
//     - name: Fade                      # the stream name of the track's output
//       type: PlayableTrack             # the track kind (this one, the default, takes any clip)
//       binding: ~                      # the type of object bound to it: GameObject or a
//                                       # component type; a kind may fix it
//       muted: false                    # a muted track plays nothing
//       fields: {}                      # the kind's own authored fields
//       clips:
//         - type: FadeClip              # a registered clip kind
//           name: Fade in               # default: the kind's name
//           start: 0                    # seconds
//           duration: 2
//           easeIn: 0                   # seconds of ease-in at the start, ease-out at the end
//           easeOut: 0.5
//           fields: {color: [0, 0, 0, 1]}
//
// A clip's weight rises from 0 to 1 over its ease-in and falls back over its ease-out, on the
// engine's default ease-in-out curve (3x² - 2x³); ease times that add up to more than the
// clip are shortened in proportion. Bad content is logged naming the file, the track and the
// clip, and that clip (or track) is left out: a negative or non-finite start, duration or ease
// time, a duration of 0, an unknown clip kind or one the track kind does not take, an unknown
// track kind or binding type, a clip or track without a `type` or `name` where one is needed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scriptable_object.h"
#include "engine/timeline/playable.h"

namespace engine {

class TimelineClip {
 public:
  TimelineClip() = default;
  TimelineClip(TimelineClip&&) = default;
  TimelineClip& operator=(TimelineClip&&) = default;

  std::string displayName;
  double start = 0.0;
  double duration = 0.0;
  double easeInDuration = 0.0;
  double easeOutDuration = 0.0;
  std::unique_ptr<PlayableAsset> asset;
  std::string typeName;  // the registered clip kind

  double end() const { return start + duration; }
  // The weight at `localTime` seconds into the clip (see above).
  float WeightAt(double localTime) const { return WeightAt(localTime, duration, easeInDuration, easeOutDuration); }
  static float WeightAt(double localTime, double duration, double easeIn, double easeOut);
  // The settings as their kind; null for another kind.
  template <typename T>
  T* GetAsset() const {
    return dynamic_cast<T*>(asset.get());
  }
};

// A track: a list of clips and the type of object its output is bound to. Game code derives
// its own track kinds (AERIE_STRUCT) and registers them with TimelineTypes::RegisterTrack.
class TrackAsset {
 public:
  TrackAsset();
  virtual ~TrackAsset() = default;
  TrackAsset(const TrackAsset&) = delete;
  TrackAsset& operator=(const TrackAsset&) = delete;

  const std::string& name() const { return name_; }
  const std::string& kindName() const { return kind_; }
  // The type of object the track binds (GameObject or a component type); null: none.
  const TypeInfo* bindingType() const { return bindingType_; }
  bool muted() const { return muted_; }
  void SetMuted(bool muted) { muted_ = muted; }
  const std::vector<TimelineClip>& clips() const { return clips_; }
  // Unique for the run: directors key their bindings by it.
  uint64_t id() const { return id_; }

  // Adds a clip of kind `T` (code-built timelines; the kind is registered on the way), with
  // default settings (`GetAsset<T>()` reaches them); directors rebuild their graphs on their
  // next update. The reference lasts until the next clip is added to the track.
  template <typename T>
  TimelineClip& CreateClip(double start, double duration, std::string_view displayName = {});

 private:
  friend class TimelineAsset;
  TimelineClip& AddClip(TimelineClip clip);

  std::string name_;
  std::string kind_;
  const TypeInfo* bindingType_ = nullptr;
  bool muted_ = false;
  std::vector<TimelineClip> clips_;
  uint64_t id_;
  class TimelineAsset* owner_ = nullptr;
};

// The plain track kind: takes any clip, binds what its `binding` names.
class PlayableTrack final : public TrackAsset {
  AERIE_STRUCT(PlayableTrack)
};

// One output of a timeline: a track by its stream name, and the type its binding takes.
struct PlayableBinding {
  std::string streamName;
  const TrackAsset* sourceObject = nullptr;
  const TypeInfo* outputTargetType = nullptr;
};

class TimelineAsset final : public ScriptableObject {
  AERIE_OBJECT(TimelineAsset, ScriptableObject)
 public:
  enum class DurationMode { BasedOnClips = 0, FixedLength = 1 };
  static void Describe(TypeBuilder<TimelineAsset>& t);

  TimelineAsset();
  ~TimelineAsset() override;

  // The end of the last clip, or `fixedDuration`.
  double duration() const;
  DurationMode durationMode() const { return durationMode_; }
  void SetDurationMode(DurationMode mode) { durationMode_ = mode; }
  double fixedDuration() const { return fixedDuration_; }
  void SetFixedDuration(double seconds) { fixedDuration_ = seconds; }

  const std::vector<std::unique_ptr<TrackAsset>>& tracks() const { return tracks_; }
  // One output per track, in track order.
  const std::vector<PlayableBinding>& outputs() const { return outputs_; }
  // The first track of that name; null when none.
  TrackAsset* FindTrack(std::string_view name) const;

  // Code-built timelines: a track of a registered kind (PlayableTrack by default) and binding
  // type (a type name; empty takes the kind's). Null, logged, for an unknown kind or type.
  TrackAsset* CreateTrack(std::string_view name, std::string_view bindingType = {},
                          std::string_view kind = "PlayableTrack");
  // Changes whenever tracks or clips are added, so that directors rebuild their graphs.
  uint64_t version() const { return version_; }

  // Reads the `tracks` list of a timeline document (see above) in place of the current tracks.
  void ReadTracks(const YAML::Node& tracks, std::string_view file);

 protected:
  void ReadContent(const YAML::Node& doc, std::string_view file) override;

 private:
  friend class TrackAsset;
  void Changed();

  DurationMode durationMode_ = DurationMode::BasedOnClips;
  double fixedDuration_ = 0.0;
  std::vector<std::unique_ptr<TrackAsset>> tracks_;
  std::vector<PlayableBinding> outputs_;
  uint64_t version_ = 1;
};

}  // namespace engine

#include "engine/timeline/timeline_types.h"

namespace engine {

template <typename T>
TimelineClip& TrackAsset::CreateClip(double start, double duration, std::string_view displayName) {
  static_assert(std::is_base_of_v<PlayableAsset, T>, "a clip's settings derive from PlayableAsset");
  TimelineTypes::RegisterClip<T>();
  TimelineClip clip;
  clip.typeName = T::StaticType().name();
  clip.displayName = displayName.empty() ? clip.typeName : std::string(displayName);
  clip.start = start;
  clip.duration = duration;
  clip.asset = std::make_unique<T>();
  return AddClip(std::move(clip));
}

}  // namespace engine
