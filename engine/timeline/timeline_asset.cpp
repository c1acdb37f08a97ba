/*
 * Builds timelines of tracks and clips, from a parsed YAML document or by calls from code, and
 * works out clip weights and total length. Loading runs from ReadContent to ReadTracks, which
 * looks up track and clip kinds in TimelineTypes, creates them through the kind and lets
 * SceneReader fill their own fields. Bad content is logged and dropped piece by piece, so the rest
 * of the document still loads. Both ways of building end in Changed(), which raises the version
 * and rebuilds the outputs from the track list; new code that alters the list has to call it too.
 */
#include "engine/timeline/timeline_asset.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/log/log.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_reader.h"

namespace engine {

namespace {

// A plain counter with no lock, so tracks have to be created from one thread at a time. Ids are
// not handed out again when a track is destroyed or a timeline is read anew.
uint64_t gNextTrackId = 1;

// A timeline holds at most this many clips; the rest of a longer file is left out.
constexpr size_t kMaxClips = 10000;

// The clamp comes first because the cubic leaves 0..1 outside that range: x = 2 would give 4 * (3
// - 4) = -4. Inside it, 0.25 gives 0.0625 * 2.5 = 0.15625.
double Smooth(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

// A missing node, a null, a list and a map all come back as an empty string, so callers test for
// empty instead of for each of these.
std::string Scalar(const YAML::Node& n) { return n.IsDefined() && n.IsScalar() ? n.Scalar() : std::string(); }

// Keys of a map that are none of `known`, for the log.
void ReportUnknownKeys(const YAML::Node& map, std::initializer_list<const char*> known, const std::string& where) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string key = Scalar(it->first);
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
      Debug::LogError(fmt::format("{}: unknown key \"{}\"; ignored", where, key));
    }
  }
}

// A time in seconds under `key` (default when absent): false, logged, when it is no number, not
// finite or negative.
bool ReadTime(const YAML::Node& map, const char* key, double fallback, const std::string& where, double& out) {
  // A key written with no value (`start:`) is null and counts as absent. `out` is left untouched
  // on failure.
  YAML::Node n = map[key];
  if (!n.IsDefined() || n.IsNull()) {
    out = fallback;
    return true;
  }
  double v = 0.0;
  if (!n.IsScalar() || !YAML::convert<double>::decode(n, v)) {
    Debug::LogError(fmt::format("{}: {} \"{}\" is not a number; the clip is skipped", where, key, Scalar(n)));
    return false;
  }
  // YAML can write .inf and .nan, which decode as doubles, so the range needs its own test. NaN
  // compares false with everything, so `v < 0.0` alone would let it through.
  if (!std::isfinite(v) || v < 0.0) {
    Debug::LogError(fmt::format("{}: {} {} is negative or not finite; the clip is skipped", where, key, v));
    return false;
  }
  out = v;
  return true;
}

// The binding type of that name: GameObject or a component type; null when there is none.
const TypeInfo* BindingTypeNamed(std::string_view name) {
  // An unregistered name and a registered type of the wrong sort, such as TimelineAsset, both give
  // null, so callers report them with the same message.
  const TypeInfo* t = TypeRegistry::Find(name);
  if (t == nullptr || !t->isObjectType()) return nullptr;
  if (t == &GameObject::StaticType() || t->IsSubclassOf(Component::StaticType())) return t;
  return nullptr;
}

}  // namespace

float TimelineClip::WeightAt(double localTime, double duration, double easeIn, double easeOut) {
  if (duration <= 0.0) return 0.0f;
  easeIn = std::max(0.0, easeIn);
  easeOut = std::max(0.0, easeOut);
  // Ease-in 3 and ease-out 1 in a clip of 2 s give a scale of 0.5, hence 1.5 s and 0.5 s, which
  // meet at 1.5 s. Unscaled, the ramps would overlap and the weight would never reach 1. The sum
  // is above a positive duration here, so the division is sound.
  if (easeIn + easeOut > duration) {
    const double scale = duration / (easeIn + easeOut);
    easeIn *= scale;
    easeOut *= scale;
  }
  double w = 1.0;
  // An ease of 0 is skipped, which also avoids dividing by it. With no eases a time outside the
  // clip still weighs 1, so whether the clip is active is for the caller to decide.
  if (easeIn > 0.0 && localTime < easeIn) w = Smooth(localTime / easeIn);
  // With duration 2 and ease-out 0.5, time 1.75 gives 0.25 / 0.5 = 0.5, and Smooth(0.5) is 0.5.
  // Past the end the quotient is negative and Smooth clamps it to 0.
  if (easeOut > 0.0 && localTime > duration - easeOut) w = std::min(w, Smooth((duration - localTime) / easeOut));
  return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

TrackAsset::TrackAsset() : id_(gNextTrackId++) {}

TimelineClip& TrackAsset::AddClip(TimelineClip clip) {
  // Growing the vector may move the clips, which ends references from earlier calls; the settings
  // object behind `asset` stays where it is.
  clips_.push_back(std::move(clip));
  if (owner_ != nullptr) owner_->Changed();
  return clips_.back();
}

void TimelineAsset::Describe(TypeBuilder<TimelineAsset>& t) {
  // These strings are the keys under `fields` in a timeline document, so renaming one breaks
  // content that uses it.
  t.Field("durationMode", &TimelineAsset::durationMode_);
  t.Field("fixedDuration", &TimelineAsset::fixedDuration_);
}

TimelineAsset::TimelineAsset() = default;
TimelineAsset::~TimelineAsset() = default;

double TimelineAsset::duration() const {
  // Any mode other than FixedLength measures the clips: ends at 2 and 5.5 give 5.5, and no clips
  // give 0. Muted tracks are counted as well.
  if (durationMode_ == DurationMode::FixedLength)
    return std::isfinite(fixedDuration_) ? std::max(0.0, fixedDuration_) : 0.0;
  double end = 0.0;
  for (const auto& track : tracks_) {
    for (const TimelineClip& c : track->clips()) end = std::max(end, c.end());
  }
  return end;
}

// Track names are not forced to be unique, so a later track with the same name is reachable only
// through the lists.
TrackAsset* TimelineAsset::FindTrack(std::string_view name) const {
  for (const auto& track : tracks_) {
    if (track->name() == name) return track.get();
  }
  return nullptr;
}

// The outputs hold raw pointers into `tracks_` and copies of the names, so they are rebuilt whole.
// Muting a track or setting the duration does not come through here and leaves the version alone.
void TimelineAsset::Changed() {
  ++version_;
  outputs_.clear();
  outputs_.reserve(tracks_.size());
  for (const auto& track : tracks_)
    outputs_.push_back(PlayableBinding{track->name(), track.get(), track->bindingType()});
}

TrackAsset* TimelineAsset::CreateTrack(std::string_view name, std::string_view bindingType, std::string_view kind) {
  const TimelineTypes::TrackKind* k = TimelineTypes::FindTrack(kind);
  if (k == nullptr) {
    Debug::LogError(fmt::format("timeline \"{}\": track \"{}\": unknown track kind \"{}\"", this->name(), name, kind));
    return nullptr;
  }
  // A binding type fixed by the kind wins, and the argument is then ignored without a message;
  // ReadTracks, by contrast, refuses a track whose binding differs.
  std::string bindingName = k->bindingType.empty() ? std::string(bindingType) : k->bindingType;
  const TypeInfo* type = nullptr;
  if (!bindingName.empty()) {
    type = BindingTypeNamed(bindingName);
    if (type == nullptr) {
      Debug::LogError(
          fmt::format("timeline \"{}\": track \"{}\": unknown binding type \"{}\"", this->name(), name, bindingName));
      return nullptr;
    }
  }
  // Both lookups have succeeded by now, so a failed call leaves the track list and the version as
  // they were.
  std::unique_ptr<TrackAsset> track = k->create();
  track->name_ = std::string(name);
  track->kind_ = k->type->name();
  track->bindingType_ = type;
  track->owner_ = this;
  TrackAsset* out = track.get();
  tracks_.push_back(std::move(track));
  Changed();
  return out;
}

void TimelineAsset::ReadContent(const YAML::Node& doc, std::string_view file) {
  ReportUnknownKeys(doc, {"type", "fields", "tracks"}, fmt::format("{}: timeline \"{}\"", file, name()));
  ReadTracks(doc["tracks"], file);
}

void TimelineAsset::ReadTracks(const YAML::Node& tracks, std::string_view file) {
  // This destroys the old tracks while `outputs_` still points at them, so each way out of this
  // function has to call Changed().
  tracks_.clear();
  const std::string where = fmt::format("{}: timeline \"{}\"", file, name());
  if (!tracks.IsDefined() || tracks.IsNull()) {
    Changed();
    return;
  }
  if (!tracks.IsSequence()) {
    Debug::LogError(fmt::format("{}: \"tracks\" is not a list of tracks; the timeline has none", where));
    Changed();
    return;
  }
  // Counts accepted clips over all tracks, not per track; skipped clips do not use up the limit.
  size_t clipCount = 0;
  bool clipsCut = false;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const YAML::Node t = tracks[i];
    if (!t.IsMap()) {
      Debug::LogError(fmt::format("{}: track {} is not a map; left out", where, i));
      continue;
    }
    const std::string name = Scalar(t["name"]);
    const YAML::Node clips = t["clips"];
    const size_t authoredClips = clips.IsSequence() ? clips.size() : 0;
    const std::string trackWhere =
        name.empty() ? fmt::format("{}, track {}", where, i) : fmt::format("{}, track \"{}\"", where, name);
    auto leaveOut = [&](const std::string& why) {
      Debug::LogError(fmt::format("{}: {}; the track and its {} clip(s) are left out", trackWhere, why, authoredClips));
    };
    ReportUnknownKeys(t, {"name", "type", "binding", "muted", "fields", "clips"}, trackWhere);
    if (name.empty()) {
      leaveOut("a track needs a name");
      continue;
    }
    const std::string kindName = t["type"].IsDefined() && !t["type"].IsNull() ? Scalar(t["type"]) : "PlayableTrack";
    const TimelineTypes::TrackKind* kind = TimelineTypes::FindTrack(kindName);
    if (kind == nullptr) {
      leaveOut(fmt::format("unknown track kind \"{}\"", kindName));
      continue;
    }
    const std::string authoredBinding = Scalar(t["binding"]);
    // Repeating the kind's own binding type is allowed; only a different one is refused.
    if (!kind->bindingType.empty() && !authoredBinding.empty() && authoredBinding != kind->bindingType) {
      leaveOut(fmt::format("a {} track binds {}, not \"{}\"", kindName, kind->bindingType, authoredBinding));
      continue;
    }
    const std::string bindingName = kind->bindingType.empty() ? authoredBinding : kind->bindingType;
    const TypeInfo* bindingType = nullptr;
    if (!bindingName.empty()) {
      bindingType = BindingTypeNamed(bindingName);
      if (bindingType == nullptr) {
        leaveOut(fmt::format("unknown binding type \"{}\" (GameObject or a component type)", bindingName));
        continue;
      }
    }
    std::unique_ptr<TrackAsset> track = kind->create();
    track->name_ = name;
    track->kind_ = kindName;
    track->bindingType_ = bindingType;
    track->owner_ = this;
    if (t["muted"].IsDefined()) {
      bool muted = false;
      if (t["muted"].IsScalar() && YAML::convert<bool>::decode(t["muted"], muted)) {
        track->muted_ = muted;
      } else {
        Debug::LogError(fmt::format("{}: muted \"{}\" is not true or false; ignored", trackWhere, Scalar(t["muted"])));
      }
    }
    if (t["fields"].IsDefined()) {
      // `trackWhere` begins with the file name and ": ", and ReadValue is given the file
      // separately, so the prefix is cut: for "a.yaml" that is 6 + 2 characters. A change to the
      // format of `where` has to be matched here and for the clip fields below.
      SceneReader::ReadValue(t["fields"], kind->type->valueDesc(), kind->fields(track.get()), file,
                             trackWhere.substr(file.size() + 2));
    }
    if (clips.IsDefined() && !clips.IsNull() && !clips.IsSequence()) {
      Debug::LogError(fmt::format("{}: \"clips\" is not a list of clips; the track has none", trackWhere));
    }
    for (size_t j = 0; j < authoredClips; ++j) {
      // The break ends only this track's clips. Later tracks are still created, without clips, and
      // `clipsCut` keeps the message to one.
      if (clipCount >= kMaxClips) {
        if (!clipsCut) {
          Debug::LogError(fmt::format("{}: more than {} clips; the rest are left out", where, kMaxClips));
          clipsCut = true;
        }
        break;
      }
      const YAML::Node c = clips[j];
      std::string clipWhere = fmt::format("{}, clip {}", trackWhere, j);
      if (!c.IsMap()) {
        Debug::LogError(fmt::format("{}: not a map; the clip is skipped", clipWhere));
        continue;
      }
      const std::string typeName = Scalar(c["type"]);
      const std::string displayName = c["name"].IsDefined() ? Scalar(c["name"]) : typeName;
      if (!displayName.empty()) clipWhere += fmt::format(" \"{}\"", displayName);
      ReportUnknownKeys(c, {"type", "name", "start", "duration", "easeIn", "easeOut", "fields"}, clipWhere);
      if (typeName.empty()) {
        Debug::LogError(fmt::format("{}: names no clip type; the clip is skipped", clipWhere));
        continue;
      }
      const TimelineTypes::ClipKind* clipKind = TimelineTypes::FindClip(typeName);
      if (clipKind == nullptr) {
        Debug::LogError(fmt::format("{}: unknown clip type \"{}\"; the clip is skipped", clipWhere, typeName));
        continue;
      }
      if (!kind->Takes(typeName)) {
        Debug::LogError(
            fmt::format("{}: a {} track takes no {} clips; the clip is skipped", clipWhere, kindName, typeName));
        continue;
      }
      TimelineClip clip;
      // The chain stops at the first bad time, so a clip with several logs just one of them.
      if (!ReadTime(c, "start", 0.0, clipWhere, clip.start) ||
          !ReadTime(c, "duration", 0.0, clipWhere, clip.duration) ||
          !ReadTime(c, "easeIn", 0.0, clipWhere, clip.easeInDuration) ||
          !ReadTime(c, "easeOut", 0.0, clipWhere, clip.easeOutDuration)) {
        continue;
      }
      // A clip without a `duration` ends up here, because the default read above is 0.
      if (clip.duration <= 0.0) {
        Debug::LogError(fmt::format("{}: a clip lasts longer than 0 s; the clip is skipped", clipWhere));
        continue;
      }
      clip.typeName = typeName;
      clip.displayName = displayName;
      clip.asset = clipKind->create();
      if (c["fields"].IsDefined()) {
        SceneReader::ReadValue(c["fields"], clipKind->type->valueDesc(), clipKind->fields(clip.asset.get()), file,
                               clipWhere.substr(file.size() + 2));
      }
      // Stored directly and not through AddClip, so the version rises once per read and not once
      // per clip.
      track->clips_.push_back(std::move(clip));
      ++clipCount;
    }
    tracks_.push_back(std::move(track));
  }
  Changed();
}

}  // namespace engine
