/*
 * Turns each component's clips into play states and moves the playing ones forward by game time.
 * Enabling a component puts it in one process-wide list, and the first to be enabled in a world
 * also registers the step that walks that list every frame. Disabling blanks the list entry, which
 * is erased once no step is running. Authored clips become states on first use, so the calls that
 * need them sync first.
 */
#include "engine/anim/animation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace engine {

namespace {

// The legacy animations the engine advances: those enabled, in the order they were enabled.
struct AnimationList {
  // An entry may be blank until CloseGaps runs, so readers check it for null.
  std::vector<Ref<Animation>> items;
  bool gaps = false;
  int stepping = 0;
  // The world that already has the step handler, so that each world gets it once.
  World* world = nullptr;
};

AnimationList& Animations() {
  static AnimationList list;
  return list;
}

// Erasing moves later entries down, which would make a running step skip some, so it waits until
// `stepping` is back at 0. The order of the rest is kept.
void CloseGaps(AnimationList& list) {
  if (!list.gaps || list.stepping > 0) return;
  list.items.erase(std::remove_if(list.items.begin(), list.items.end(), [](const Ref<Animation>& r) { return !r; }),
                   list.items.end());
  list.gaps = false;
}

void StepAnimations() {
  AnimationList& list = Animations();
  const float dt = Time::deltaTime();
  ++list.stepping;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Animation* a = list.items[i].Get();
    if (a != nullptr && a->isActiveAndEnabled()) a->Advance(dt);
  }
  --list.stepping;
  CloseGaps(list);
}

// Clearing `world` makes the next OnEnable register the step again, even if the next world has the
// same address.
const bool kResetRegistered = (World::AddResetHook([] {
                                 AnimationList& list = Animations();
                                 list.items.clear();
                                 list.gaps = false;
                                 list.stepping = 0;
                                 list.world = nullptr;
                               }),
                               true);

}  // namespace

void Animation::Describe(TypeBuilder<Animation>& t) {
  t.Field("clip", &Animation::defaultClip_);
  t.Field("clips", &Animation::clips_);
  t.Field("playAutomatically", &Animation::playAutomatically_);
}

void Animation::SyncStates() {
  // Authored clips arrive after construction; their play states follow on first use.
  if (statesBuilt_) return;
  statesBuilt_ = true;
  for (const AnimationClip& c : clips_) AddState(c);
}

// Refuses a negative or non-finite length, leaving an existing state of that name alone; zero is
// accepted. Replacing a clip stops and rewinds it but keeps its `speed`. A new state may move the
// vector, so pointers from operator[] don't outlast an added clip.
bool Animation::AddState(const AnimationClip& clip) {
  if (!std::isfinite(clip.length) || clip.length < 0.0f) {
    Debug::LogError(fmt::format("Animation on '{}': clip \"{}\" has a negative length ({}); the clip is skipped",
                                gameObject()->name(), clip.name, clip.length),
                    this);
    return false;
  }
  AnimationState* s = Find(clip.name);
  if (s == nullptr) s = &states_.emplace_back();
  s->name = clip.name;
  s->length = clip.length;
  s->loop = clip.loop;
  s->enabled = false;
  s->time = 0.0f;
  return true;
}

void Animation::AddClip(const AnimationClip& clip) {
  SyncStates();
  // A refused clip stays out of the authored list as well, or syncing from that list would refuse
  // it again.
  if (!AddState(clip)) return;
  // The authored list keeps it too, so that a copy of the object has it.
  for (AnimationClip& c : clips_) {
    if (c.name == clip.name) {
      c = clip;
      return;
    }
  }
  clips_.push_back(clip);
}

// Doesn't sync, so a caller that needs the authored clips calls SyncStates first.
AnimationState* Animation::Find(std::string_view clipName) {
  for (AnimationState& s : states_) {
    if (s.name == clipName) return &s;
  }
  return nullptr;
}

const AnimationState* Animation::Find(std::string_view clipName) const {
  return const_cast<Animation*>(this)->Find(clipName);
}

int Animation::GetClipCount() const {
  const_cast<Animation*>(this)->SyncStates();
  return static_cast<int>(states_.size());
}

AnimationState* Animation::operator[](std::string_view clipName) {
  SyncStates();
  return Find(clipName);
}

void Animation::Awake() { SyncStates(); }

// `listed_` keeps the component from entering the list twice. Without a default clip nothing is
// played, which spares the warning Play() would log.
void Animation::OnEnable() {
  if (!listed_) {
    AnimationList& list = Animations();
    World& w = World::Current();
    if (list.world != &w) {
      list.world = &w;
      w.AddStepHandler("DirectorUpdateAnimation", &StepAnimations);
    }
    list.items.emplace_back(this);
    listed_ = true;
  }
  if (playAutomatically_ && !defaultClip_.empty()) Play();
}

// Blanks the entry instead of erasing it, since a step may be walking the list.
void Animation::OnDisable() {
  Stop();
  if (!listed_) return;
  listed_ = false;
  AnimationList& list = Animations();
  for (Ref<Animation>& r : list.items) {
    if (r.Unchecked() == this) {
      r.Reset();
      list.gaps = true;
    }
  }
  CloseGaps(list);
}

// After an ordinary disable this only repeats Stop, as `listed_` is already false.
void Animation::OnDestroy() { OnDisable(); }

bool Animation::Play() {
  if (defaultClip_.empty()) {
    Debug::LogWarning(fmt::format("Animation on '{}': Play: there is no default clip", gameObject()->name()), this);
    return false;
  }
  return Play(defaultClip_);
}

bool Animation::Play(std::string_view clipName) {
  SyncStates();
  AnimationState* s = Find(clipName);
  if (s == nullptr) {
    Debug::LogWarning(fmt::format("Animation on '{}': Play(\"{}\"): no clip of that name; nothing plays",
                                  gameObject()->name(), clipName),
                      this);
    return false;
  }
  // Comes after the name check, so an unknown clip is warned about even while disabled; nothing
  // has been stopped yet.
  if (!isActiveAndEnabled()) return false;
  // The chosen state's time isn't touched: a playing clip goes on, while a stopped or ended one
  // was already set back to 0.
  for (AnimationState& other : states_) {
    if (&other != s && other.enabled) {
      other.enabled = false;
      other.time = 0.0f;
    }
  }
  s->enabled = true;
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

void Animation::Stop(std::string_view clipName) {
  SyncStates();
  if (AnimationState* s = Find(clipName)) {
    s->enabled = false;
    s->time = 0.0f;
  }
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(std::string_view clipName) const {
  const AnimationState* s = Find(clipName);
  return s != nullptr && s->enabled;
}

void Animation::Advance(float deltaTime) {
  if (!std::isfinite(deltaTime) || deltaTime <= 0.0f) return;
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    s.time += deltaTime * s.speed;
    if (!s.loop && s.time >= s.length) {
      // The clip has played its length: it ends.
      s.enabled = false;
      s.time = 0.0f;
    }
  }
}

}  // namespace engine
