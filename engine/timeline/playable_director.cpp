/*
 * Plays timelines: one step handler walks the enabled directors and hands those playing the
 * frame's time, which moves their clock and becomes play, process and pause calls on the clips'
 * behaviours. Those calls may stop, pause or rebuild the director from inside, so loops over the
 * graph go by index and end once a call has changed the graph's serial number. Behaviours taken
 * out of a graph are parked until the outermost call returns. Bindings live apart from the graph,
 * keyed by track id, and are looked up for each frame handed out.
 */
#include "engine/timeline/playable_director.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

namespace {

// The directors the engine advances: those enabled, in the order they were enabled. One that
// is disabled leaves a gap, closed after the step.
struct DirectorList {
  std::vector<Ref<PlayableDirector>> items;
  bool gaps = false;
  // Above zero while StepDirectors walks the list; erasing an entry then would shift the indices
  // under its loop.
  int stepping = 0;
  World* world = nullptr;  // the World whose step advances them
};

DirectorList& Directors() {
  static DirectorList list;
  return list;
}

void CloseGaps(DirectorList& list) {
  if (!list.gaps || list.stepping > 0) return;
  list.items.erase(
      std::remove_if(list.items.begin(), list.items.end(), [](const Ref<PlayableDirector>& r) { return !r; }),
      list.items.end());
  list.gaps = false;
}

void StepDirectors() {
  DirectorList& list = Directors();
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  ++list.stepping;
  // Index loop: a clip may enable another director.
  for (size_t i = 0; i < list.items.size(); ++i) {
    // Copied out of the list first, since a director enabled during Advance appends to `items` and
    // may reallocate it.
    PlayableDirector* d = list.items[i].Get();
    if (d == nullptr || !d->isActiveAndEnabled() || d->state() != PlayState::Playing) continue;
    switch (d->timeUpdateMode()) {
      case DirectorUpdateMode::GameTime: d->Advance(scaled); break;
      case DirectorUpdateMode::DSPClock:
      case DirectorUpdateMode::UnscaledGameTime: d->Advance(unscaled); break;
      case DirectorUpdateMode::Manual: break;
    }
  }
  --list.stepping;
  CloseGaps(list);
}

// The comma expression registers the hook during static initialization and yields true. The list
// is static and outlives a World; without forgetting `world`, a new World at the same address
// would look already registered in List and get no step handler.
const bool kResetRegistered = (World::AddResetHook([] {
                                 DirectorList& list = Directors();
                                 list.items.clear();
                                 list.gaps = false;
                                 list.stepping = 0;
                                 list.world = nullptr;
                               }),
                               true);

// Clip ends and the timeline's end are compared with this much slack.
constexpr double kTimeSlack = 1e-9;

}  // namespace

PlayableDirector::CallDepth::CallDepth(PlayableDirector& d) : director(d) { ++director.callDepth_; }

PlayableDirector::CallDepth::~CallDepth() {
  if (--director.callDepth_ == 0) director.retired_.clear();
}

void PlayableDirector::Describe(TypeBuilder<PlayableDirector>& t) {
  t.Field("playableAsset", &PlayableDirector::asset_);
  t.Field("playOnAwake", &PlayableDirector::playOnAwake_);
  t.Field("extrapolationMode", &PlayableDirector::wrapMode_);
  t.Field("timeUpdateMode", &PlayableDirector::updateMode_);
  t.Field("initialTime", &PlayableDirector::initialTime_);
  t.Field("sceneBindings", &PlayableDirector::sceneBindings_);
  // Scene events start and stop a director by name.
  t.Method("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play));
  t.Method("Pause", &PlayableDirector::Pause);
  t.Method("Stop", &PlayableDirector::Stop);
}

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

TimelineAsset* PlayableDirector::playableAsset() const { return asset_.Get(); }

void PlayableDirector::SetPlayableAsset(TimelineAsset* asset) {
  // With no graph built `graphAsset_` is null, so setting the same timeline again still runs Stop,
  // which puts the time back to the initial time.
  if (asset_.Get() == asset && asset_.Get() == graphAsset_) return;
  Stop();
  // Must come before the assignment: the last pause and stop frames carry their track and clip
  // only while `asset_` is still the timeline the graph was built for.
  asset_ = asset;
  ApplySceneBindings();
}

double PlayableDirector::duration() const {
  const TimelineAsset* a = asset_.Get();
  return a != nullptr ? a->duration() : 0.0;
}

void PlayableDirector::SetTime(double seconds) {
  if (!std::isfinite(seconds)) return;
  // No upper limit: a time past the end is left to the next Advance, which treats it by wrap mode.
  time_ = std::max(0.0, seconds);
}

// --- Lifecycle ------------------------------------------------------------------------------

void PlayableDirector::Awake() {
  time_ = initialTime_;
  ApplySceneBindings();
}

void PlayableDirector::OnEnable() {
  List(true);
  if (playOnAwake_ && asset_.Get() != nullptr) Play();
}

void PlayableDirector::OnDisable() {
  List(false);
  Stop();
}

// Works after OnDisable too: List returns at once for an unlisted director, and Stop raises
// `stopped` only if there was a graph or the state was Playing.
void PlayableDirector::OnDestroy() {
  List(false);
  Stop();
}

void PlayableDirector::List(bool on) {
  DirectorList& list = Directors();
  if (on) {
    if (listed_) return;
    World& w = World::Current();
    // The handler is added once per World, by the first director enabled in it.
    if (list.world != &w) {
      list.world = &w;
      w.AddStepHandler("DirectorUpdate", &StepDirectors);
    }
    list.items.emplace_back(this);
    listed_ = true;
    return;
  }
  if (!listed_) return;
  listed_ = false;
  for (Ref<PlayableDirector>& r : list.items) {
    if (r.Unchecked() == this) {
      // Emptied rather than erased, so a step in progress keeps its indices; CloseGaps then erases
      // at once, or StepDirectors does so when it finishes.
      r.Reset();
      list.gaps = true;
    }
  }
  CloseGaps(list);
}

void PlayableDirector::ApplySceneBindings() {
  TimelineAsset* a = asset_.Get();
  if (a == nullptr) return;
  for (const DirectorSceneBinding& b : sceneBindings_) {
    const TrackAsset* track = a->FindTrack(b.track);
    if (track == nullptr) {
      Debug::LogWarning(fmt::format("PlayableDirector on '{}': scene binding for track \"{}\", which timeline \"{}\" "
                                    "does not have; ignored",
                                    gameObject()->name(), b.track, a->name()),
                        this);
      continue;
    }
    // A binding whose object has been destroyed reads as null too, so the scene's object takes its
    // place.
    if (GetGenericBinding(track) == nullptr && b.object) SetGenericBinding(track, b.object.Get());
  }
}

// --- Playing --------------------------------------------------------------------------------

void PlayableDirector::Play(TimelineAsset* asset) {
  SetPlayableAsset(asset);
  Play();
}

void PlayableDirector::Play() {
  if (asset_.Get() == nullptr) {
    Debug::LogWarning(fmt::format("PlayableDirector on '{}': Play: there is no timeline to play", gameObject()->name()),
                      this);
    return;
  }
  CallDepth depth(*this);
  if (state_ == PlayState::Playing && graphBuilt_ && !GraphStale()) return;
  if (!graphBuilt_ || GraphStale()) BuildGraph();
  // Does nothing for a graph already started, so Play after Pause gives no second OnGraphStart.
  // The time is untouched as well; only Stop puts it back.
  StartGraph();
  state_ = PlayState::Playing;
  justStarted_ = true;
  played.Invoke(this);
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  CallDepth depth(*this);
  // Set before the clips are told, so a pause callback that calls Pause again returns at once and
  // `paused` is raised once.
  state_ = PlayState::Paused;
  PauseClips();
  paused.Invoke(this);
}

void PlayableDirector::Resume() {
  if (state_ == PlayState::Playing || !graphBuilt_) return;
  CallDepth depth(*this);
  state_ = PlayState::Playing;
  justStarted_ = true;
  played.Invoke(this);
}

void PlayableDirector::Stop() {
  // Read before the teardown clears both, so stopping an idle director raises nothing.
  const bool active = graphBuilt_ || state_ == PlayState::Playing;
  CallDepth depth(*this);
  state_ = PlayState::Paused;
  justStarted_ = false;
  StopGraph();
  // Reset only after StopGraph, whose frames carry the time at which the director stopped.
  time_ = initialTime_;
  if (active) stopped.Invoke(this);
}

void PlayableDirector::Evaluate() {
  if (asset_.Get() == nullptr) return;
  CallDepth depth(*this);
  if (!graphBuilt_ || GraphStale()) BuildGraph();
  StartGraph();
  const double d = duration();
  // Only Hold shows a last frame. With a 2 s timeline and the time set to 5, Hold processes at 2
  // the clips ending there; Loop and None process at 5, which no clip within the 2 s contains.
  const bool holding = wrapMode_ == DirectorWrapMode::Hold && time_ >= d - kTimeSlack;
  Process(holding ? std::min(time_, d) : time_, 0.0f, true, holding);
}

void PlayableDirector::RebuildGraph() {
  CallDepth depth(*this);
  BuildGraph();
  if (state_ == PlayState::Playing && graphBuilt_) {
    StartGraph();
    justStarted_ = true;
  }
}

void PlayableDirector::Advance(double deltaTime) {
  if (state_ != PlayState::Playing) return;
  CallDepth depth(*this);
  if (!graphBuilt_ || GraphStale()) {
    // The timeline changed under the graph (or is gone): build it anew and play on.
    BuildGraph();
    if (!graphBuilt_) {
      Stop();
      return;
    }
    StartGraph();
    // An OnGraphStart callback may have paused or stopped the director.
    if (state_ != PlayState::Playing) return;
  }
  const double step = std::isfinite(deltaTime) && deltaTime > 0.0 ? deltaTime : 0.0;
  const float dt = static_cast<float>(step);
  // After Play at 0, an update of 0.25 processes time 0 and the next, of 0.5, reaches 0.5.
  // Negative and non-finite steps count as 0.
  const double t = justStarted_ ? time_ : time_ + step;
  justStarted_ = false;
  const double d = duration();
  if (t < d) {
    time_ = t;
    Process(t, dt, false, false);
    return;
  }
  switch (wrapMode_) {
    case DirectorWrapMode::None:
      time_ = d;
      Stop();
      return;
    case DirectorWrapMode::Hold:
      time_ = d;
      Process(d, dt, false, true);
      return;
    case DirectorWrapMode::Loop: {
      // Every loop plays its clips afresh: those playing at the end pause first.
      const uint32_t serial = graphSerial_;
      // The pause frames carry the end time, then the overshoot is kept: 1.5 plus 1.1 in a 2 s
      // timeline gives fmod(2.6, 2) = 0.6. A step longer than the timeline drops the whole loops
      // the same way. A zero duration stays at 0, as fmod by zero is NaN.
      time_ = d;
      PauseClips();
      if (serial != graphSerial_ || state_ != PlayState::Playing) return;
      time_ = d > 0.0 ? std::fmod(t, d) : 0.0;
      Process(time_, dt, false, false);
      return;
    }
  }
}

// --- The graph ------------------------------------------------------------------------------

bool PlayableDirector::GraphStale() const {
  const TimelineAsset* a = asset_.Get();
  // The identity test comes first: a built graph has a non-null `graphAsset_`, so a null `a`
  // already differs and is not dereferenced.
  return graphBuilt_ && (a != graphAsset_ || a->version() != graphVersion_);
}

bool PlayableDirector::GraphPointersValid() const { return graphBuilt_ && !GraphStale(); }

void PlayableDirector::BuildGraph() {
  StopGraph();
  TimelineAsset* a = asset_.Get();
  if (a == nullptr) return;
  size_t count = 0;
  for (const auto& track : a->tracks()) count += track->muted() ? 0 : track->clips().size();
  graph_.reserve(count);
  for (const auto& track : a->tracks()) {
    if (track->muted()) continue;
    for (const TimelineClip& clip : track->clips()) {
      ClipPlay& c = graph_.emplace_back();
      c.track = track.get();
      c.clip = &clip;
      c.trackId = track->id();
      c.bindingType = track->bindingType();
      c.start = clip.start;
      c.duration = clip.duration;
      c.easeIn = clip.easeInDuration;
      c.easeOut = clip.easeOutDuration;
      // A clip without settings, or whose CreateBehaviour throws, keeps a null behaviour. It stays
      // in the graph and is entered and left like the others, but Call skips it.
      if (clip.asset != nullptr) {
        World::Guarded(this, [&] { c.behaviour = clip.asset->CreateBehaviour(gameObject()); });
      }
    }
  }
  graphAsset_ = a;
  graphVersion_ = a->version();
  graphBuilt_ = true;
  graphStarted_ = false;
  ++graphSerial_;
  ++graphBuilds_;
}

void PlayableDirector::StartGraph() {
  if (!graphBuilt_ || graphStarted_) return;
  // Set before the loop, so a callback that calls Play or Evaluate does not start the graph a
  // second time.
  graphStarted_ = true;
  for (size_t i = 0; i < graph_.size(); ++i) {
    if (!Call(i, &PlayableBehaviour::OnGraphStart, FrameOf(graph_[i], time_, 0.0f))) return;
  }
}

void PlayableDirector::StopGraph() {
  if (!graphBuilt_) return;
  CallDepth depth(*this);
  const uint32_t serial = graphSerial_;
  PauseClips();
  if (serial != graphSerial_) return;  // a clip stopped the graph itself
  // A graph built ahead but not started is dropped without OnGraphStop.
  if (graphStarted_) {
    for (size_t i = 0; i < graph_.size(); ++i) {
      if (!Call(i, &PlayableBehaviour::OnGraphStop, FrameOf(graph_[i], time_, 0.0f))) return;
    }
  }
  for (ClipPlay& c : graph_) {
    // Parked instead of destroyed, because this may run inside a callback of one of these very
    // behaviours, such as a ProcessFrame that calls Stop.
    if (c.behaviour != nullptr) retired_.push_back(std::move(c.behaviour));
  }
  graph_.clear();
  graphBuilt_ = false;
  graphStarted_ = false;
  graphAsset_ = nullptr;
  ++graphSerial_;
}

void PlayableDirector::PauseClips() {
  for (size_t i = 0; i < graph_.size(); ++i) {
    ClipPlay& c = graph_[i];
    if (!c.playing) continue;
    // Cleared before the call, so a callback that stops the director does not get this clip paused
    // twice.
    c.playing = false;
    if (!Call(i, &PlayableBehaviour::OnBehaviourPause, FrameOf(c, time_, 0.0f))) return;
  }
}

void PlayableDirector::Process(double t, float dt, bool evaluating, bool holding) {
  auto within = [&](const ClipPlay& c) {
    const double end = c.start + c.duration;
    if (t >= c.start && t < end) return true;
    // Clips are half open: one over [1, 2) is out at 2 unless holding. The slack keeps it in when
    // start plus duration rounds to just under the timeline's end.
    return holding && t >= c.start && end >= t - kTimeSlack;
  };
  auto stillPlaying = [&] { return evaluating || state_ == PlayState::Playing; };
  if (!evaluating) {
    // Leaving runs as a pass of its own before entering, so a clip ending where another starts is
    // paused first, whatever their order in the graph.
    for (size_t i = 0; i < graph_.size(); ++i) {
      ClipPlay& c = graph_[i];
      if (!c.playing || within(c)) continue;
      c.playing = false;
      if (!Call(i, &PlayableBehaviour::OnBehaviourPause, FrameOf(c, t, dt)) || !stillPlaying()) return;
    }
  }
  for (size_t i = 0; i < graph_.size(); ++i) {
    if (!within(graph_[i])) continue;
    if (!evaluating && !graph_[i].playing) {
      graph_[i].playing = true;
      if (!Call(i, &PlayableBehaviour::OnBehaviourPlay, FrameOf(graph_[i], t, dt)) || !stillPlaying()) return;
    }
    // Happens when the play callback calls Pause and then Resume: the director is Playing again
    // but the clip's flag is cleared, so the next update enters it afresh.
    if (!evaluating && !graph_[i].playing) continue;  // paused again from its play call
    PlayableFrame f = FrameOf(graph_[i], t, dt);
    f.evaluating = evaluating;
    if (!Call(i, &PlayableBehaviour::ProcessFrame, f) || !stillPlaying()) return;
  }
}

PlayableFrame PlayableDirector::FrameOf(const ClipPlay& c, double t, float dt) const {
  PlayableFrame f;
  f.director = const_cast<PlayableDirector*>(this);
  if (GraphPointersValid()) {
    f.track = c.track;
    f.clip = c.clip;
  }
  // Start and stop frames go to clips outside their span too: a clip over [1, 2) told at 0.6 gets
  // local time 0, and one over [0.5, 1) told at 2 gets 0.5.
  f.localTime = std::clamp(t - c.start, 0.0, c.duration);
  f.duration = c.duration;
  f.weight = TimelineClip::WeightAt(f.localTime, c.duration, c.easeIn, c.easeOut);
  f.effectiveWeight = f.weight;
  f.deltaTime = dt;
  f.boundObject = BoundObjectOf(c.trackId, c.bindingType);
  return f;
}

bool PlayableDirector::Call(size_t clip, void (PlayableBehaviour::*callback)(const PlayableFrame&),
                            const PlayableFrame& f) {
  PlayableBehaviour* b = graph_[clip].behaviour.get();
  if (b == nullptr) return true;
  // Compared after the call: building and stopping both raise the serial, so a difference means
  // `graph_` was refilled or emptied and the caller's index and references are void.
  const uint32_t serial = graphSerial_;
  World::Guarded(this, [&] { (b->*callback)(f); });
  return serial == graphSerial_;
}

// --- Bindings -------------------------------------------------------------------------------

const PlayableDirector::Binding* PlayableDirector::FindBinding(uint64_t trackId) const {
  for (const Binding& b : bindings_) {
    if (b.trackId == trackId) return &b;
  }
  return nullptr;
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, Object* value) {
  if (track == nullptr) {
    Debug::LogWarning(fmt::format("PlayableDirector on '{}': SetGenericBinding without a track", gameObject()->name()),
                      this);
    return;
  }
  for (size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i].trackId != track->id()) continue;
    if (value == nullptr) {
      // One binding per track id at most, so the search ends here; clearing a track that has none
      // does nothing.
      bindings_.erase(bindings_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      bindings_[i].object = value;
    }
    return;
  }
  if (value != nullptr) bindings_.push_back(Binding{track->id(), value});
}

void PlayableDirector::SetGenericBinding(std::string_view streamName, Object* value) {
  const TimelineAsset* a = asset_.Get();
  const TrackAsset* track = a != nullptr ? a->FindTrack(streamName) : nullptr;
  if (track == nullptr) {
    Debug::LogWarning(
        fmt::format("PlayableDirector on '{}': SetGenericBinding: no track \"{}\" in {}", gameObject()->name(),
                    streamName, a != nullptr ? fmt::format("timeline \"{}\"", a->name()) : "no timeline"),
        this);
    return;
  }
  SetGenericBinding(track, value);
}

Object* PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
  if (track == nullptr) return nullptr;
  const Binding* b = FindBinding(track->id());
  return b != nullptr ? b->object.Get() : nullptr;
}

Object* PlayableDirector::GetGenericBinding(std::string_view streamName) const {
  const TimelineAsset* a = asset_.Get();
  return a != nullptr ? GetGenericBinding(a->FindTrack(streamName)) : nullptr;
}

// Converts both ways between a game object and its components, as the track's type asks. A
// subclass of the binding type passes as it is, and without a binding type the object is given
// unconverted.
Object* PlayableDirector::BoundObjectOf(uint64_t trackId, const TypeInfo* bindingType) const {
  const Binding* b = FindBinding(trackId);
  Object* o = b != nullptr ? b->object.Get() : nullptr;
  if (o == nullptr || bindingType == nullptr || o->IsA(*bindingType)) return o;
  if (auto* go = dynamic_cast<GameObject*>(o); go != nullptr && bindingType->IsSubclassOf(Component::StaticType())) {
    return go->GetComponent(*bindingType);
  }
  if (auto* comp = dynamic_cast<Component*>(o); comp != nullptr && bindingType == &GameObject::StaticType()) {
    return comp->gameObject();
  }
  return nullptr;
}

}  // namespace engine
