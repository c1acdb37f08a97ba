/*
 * Keeps the process-wide lists of clip and track kinds and finds them by type name with a linear
 * search. Adding a kind searches for its name first and drops a repeat. The lists are built on
 * first use inside TheKinds, so static initialisers in other files can register kinds whatever
 * order they run in.
 */
#include "engine/timeline/timeline_types.h"

#include <algorithm>
#include <deque>

#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

namespace {

struct Kinds {
  std::deque<TimelineTypes::ClipKind> clips;  // a deque: found kinds stay where they are
  std::deque<TimelineTypes::TrackKind> tracks;
};

Kinds& TheKinds() {
  static Kinds k;
  return k;
}

// The plain track kind is always there.
const bool kPlainTrack = (TimelineTypes::RegisterTrack<PlayableTrack>(), true);

}  // namespace

bool TimelineTypes::TrackKind::Takes(std::string_view clipKind) const {
  // Compares exact names, so a kind derived from a listed one is not taken.
  return clipKinds.empty() || std::find(clipKinds.begin(), clipKinds.end(), clipKind) != clipKinds.end();
}

void TimelineTypes::AddClip(ClipKind kind) {
  if (FindClip(kind.type->name()) != nullptr) return;
  TheKinds().clips.push_back(std::move(kind));
}

void TimelineTypes::AddTrack(TrackKind kind) {
  if (FindTrack(kind.type->name()) != nullptr) return;
  TheKinds().tracks.push_back(std::move(kind));
}

const TimelineTypes::ClipKind* TimelineTypes::FindClip(std::string_view name) {
  for (const ClipKind& k : TheKinds().clips) {
    if (k.type->name() == name) return &k;
  }
  return nullptr;
}

const TimelineTypes::TrackKind* TimelineTypes::FindTrack(std::string_view name) {
  for (const TrackKind& k : TheKinds().tracks) {
    if (k.type->name() == name) return &k;
  }
  return nullptr;
}

void RegisterTimelineTypes() {
  PlayableDirector::StaticType();
  DirectorSceneBinding::StaticType();
  TimelineAsset::StaticType();
  // AddTrack drops this when kPlainTrack has already registered the kind.
  TimelineTypes::RegisterTrack<PlayableTrack>();
}

}  // namespace engine
