/*
 * Plays sounds by group name, whether the name belongs to a stock group component or to a virtual
 * group supplied by a provider on the root's object. The public play calls pack their arguments
 * into a PlayArgs and meet in the file-local Play, which finds the group, picks a clip, takes a
 * voice, works out volume, pitch and delay, and starts it. A voice that ends can come back through
 * OnVoiceEnded, which plays the group again for chained loops. One State holds the groups, the
 * waiting stock groups and the fired events for all the static methods. Plays are refused until
 * the root's Start has registered the groups.
 */
#include "platform/audio_middleware/sonavix_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "platform/audio_middleware/sonavix_internal.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "platform/audio_middleware/virtual_sound_group.h"

namespace platform::audio_middleware {

namespace {

// The newest custom events kept for the game and tests to read.
constexpr size_t kCustomEventsKept = 1024;

// One registered group, stock or virtual.
struct GroupEntry {
  std::string name;
  engine::Ref<SonavixSoundGroup> stock;
  // A plain pointer that does not keep the group alive. When it is set, every method of the entry
  // takes the virtual branch and the stock reference is not used.
  IVirtualSoundGroup* virt = nullptr;
  // The component that supplied the virtual group; the group counts as alive only as long as this
  // does.
  engine::Ref<engine::Component> provider;
  // Clip indices in the order they will be played, with orderPos at the next one. FillOrder writes
  // it again when it is used up or the number of clips has changed.
  std::vector<int> order;
  size_t orderPos = 0;
  // Index of the clip chosen last, by order or by name, or -1 before the first play. A shuffled
  // refill uses it to avoid an immediate repeat.
  int lastClip = -1;
  int chainLoops = 0;  // a stock group's passes of a chained loop
  // Each group draws from its own generator, so the plays of one group do not disturb the random
  // sequence of another.
  engine::RandomGenerator random;

  bool alive() const { return virt != nullptr ? provider.Get() != nullptr : stock.Get() != nullptr; }
  // Zero for a stock group that is gone, which makes NextClip report that there is nothing to
  // play.
  int ClipCount() const {
    if (virt != nullptr) return virt->ClipCount();
    SonavixSoundGroup* g = stock.Get();
    return g != nullptr ? static_cast<int>(g->clips.size()) : 0;
  }
  // An index out of range gives null for a stock group; for a virtual group the index is passed on
  // as it is.
  engine::AudioClip* Clip(int i) const {
    if (virt != nullptr) return virt->Clip(i);
    SonavixSoundGroup* g = stock.Get();
    if (g == nullptr || i < 0 || i >= static_cast<int>(g->clips.size())) return nullptr;
    return g->clips[static_cast<size_t>(i)].Get();
  }
  SoundGroupSettings Settings() const {
    if (virt != nullptr) return virt->Settings();
    SonavixSoundGroup* g = stock.Get();
    return g != nullptr ? g->Settings() : SoundGroupSettings{};
  }
  // For a stock group this takes random order, the refill flag and at least three clips. With two
  // clips, swapping away every repeat would turn the random order into a fixed alternation.
  bool UsesNoRepeat() const {
    if (virt != nullptr) return virt->UsesNoRepeat();
    const SoundGroupSettings s = Settings();
    return s.curVariationSequence == static_cast<int>(VariationSequence::Randomized) && ClipCount() >= 3 &&
           s.useNoRepeatRefill;
  }
  // Calls f on every voice the group holds now.
  template <typename F>
  void ForEachVoice(F&& f) const {
    if (virt != nullptr) {
      // From the end: a voice stopped with return leaves the list by a swap with the last.
      for (int i = virt->CurrentVariationCount() - 1; i >= 0; --i) {
        // A call to f can take more than one voice off the list, so the index may now lie past its
        // end. The voice that a swap moves into a freed slot came from the end and has been
        // visited already.
        if (i >= virt->CurrentVariationCount()) continue;
        if (SoundGroupVariation* v = virt->CurrentVariation(i)) f(v);
      }
    } else if (SonavixSoundGroup* g = stock.Get()) {
      // Voices of a stock group are addressed by a fixed clip index, so the direction of this walk
      // does not matter.
      for (int i = 0; i < g->VoiceCount(); ++i) {
        if (SoundGroupVariation* v = g->Voice(i)) f(v);
      }
    }
  }
};

struct State {
  engine::Ref<SonavixAudio> instance;
  // True from the end of the root's Start until its OnDestroy; Play refuses while it is false.
  bool ready = false;
  bool paused = false;
  // Keeps the warning about plays without a ready root to one, however many plays are tried.
  bool warnedNoRoot = false;
  std::vector<GroupEntry> groups;
  // Stock groups that registered while no root was ready, in the order they came; Start takes them
  // over.
  std::vector<engine::Ref<SonavixSoundGroup>> pending;
  // Names already reported as missing, so a sound played every frame does not fill the log.
  std::vector<std::string> warnedMissing;
  std::vector<CustomEventRecord> events;
};

// The state is built on first use, so code that runs during static initialisation does not depend
// on the order of files.
State& S() {
  static State s;
  return s;
}

// Kept outside State, so the world's reset leaves an installed writer in place.
SonavixAudio::VoiceVolumeWriter gVolumeWriter = nullptr;

// The comma expression registers the hook while the program's statics are set up. Each world reset
// then replaces the whole state with an empty one.
const bool kResetHook = (engine::World::AddResetHook([] { S() = State(); }), true);

// An FNV-1a hash of the name mixed with the root's seed. The same name and seed give the same
// random sequence in every run, whatever order the groups register in.
uint32_t NameSeed(std::string_view name, int seed) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h ^ static_cast<uint32_t>(seed);
}

// Entries whose group is gone are passed over, so their name counts as free again. The returned
// pointer lasts only until the group list next grows or shrinks.
GroupEntry* Find(std::string_view name) {
  for (GroupEntry& e : S().groups) {
    if (e.name == name && e.alive()) return &e;
  }
  return nullptr;
}

bool Taken(std::string_view name) { return Find(name) != nullptr; }

// Writes the order for one pass over the clips: ascending, or shuffled for a random group. Needs
// the entry's stock or virtual group to be set already, because the clip count and settings come
// from there.
void FillOrder(GroupEntry& e) {
  const int n = e.ClipCount();
  e.order.resize(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) e.order[static_cast<size_t>(i)] = i;
  if (e.Settings().curVariationSequence == static_cast<int>(VariationSequence::Randomized)) {
    e.random.Shuffle(e.order);
    // A refill must not repeat the clip that was heard last.
    if (n > 1 && e.lastClip >= 0 && e.order.front() == e.lastClip && e.UsesNoRepeat()) {
      // Swaps the repeated clip with one from a later slot. If clip 2 was heard last and the
      // shuffle gave 2, 0, 3, 1, a swap with slot 2 gives 3, 0, 2, 1.
      std::swap(e.order.front(), e.order[static_cast<size_t>(e.random.Range(1, n))]);
    }
  }
  e.orderPos = 0;
}

// The reference points into the group list and must not be kept once another entry is added or
// removed.
GroupEntry& AddEntry(std::string name, int seed) {
  GroupEntry& e = S().groups.emplace_back();
  e.name = std::move(name);
  e.random.InitState(NameSeed(e.name, seed));
  return e;
}

int Seed() {
  SonavixAudio* root = S().instance.Get();
  return root != nullptr ? root->randomSeed : 1;
}

// The first group to take a name keeps it; a later one is logged and left out. The entry's stock
// reference is set before FillOrder, which reads the clips through it.
void RegisterStockNow(SonavixSoundGroup* g) {
  if (Taken(g->GroupName())) {
    engine::Debug::LogError(
        fmt::format("Sound group '{}' is already registered; the group on this object is ignored", g->GroupName()), g);
    return;
  }
  GroupEntry& e = AddEntry(g->GroupName(), Seed());
  e.stock = g;
  FillOrder(e);
  g->BeginLoading();
}

// Warns once for each name and returns whether this call was the one that did.
bool WarnMissing(std::string_view sType) {
  auto& warned = S().warnedMissing;
  if (std::find(warned.begin(), warned.end(), sType) != warned.end()) return false;
  warned.emplace_back(sType);
  engine::Debug::LogWarning(fmt::format("Sound group '{}' not found; nothing plays", sType));
  return true;
}

enum class Placement { TwoD, AtTransform, FollowTransform, AtPoint };

struct PlayArgs {
  Placement placement = Placement::TwoD;
  engine::Transform* trans = nullptr;
  engine::Vector3 point;
  float volumePercentage = 1.0f;
  // Empty means the group's own pitch settings decide; a value replaces them altogether.
  std::optional<float> pitch;
  float delay = 0.0f;
  // Only a view, so the caller's text has to live until Play returns. When empty, the clip comes
  // from the group's order.
  std::string_view variationName;
  // Set for a repeat made by OnVoiceEnded: it keeps the chain's loop count going and skips the
  // intro silence.
  bool chained = false;
};

// The settings every public play call passes on.
PlayArgs CallArgs(Placement placement, float volumePercentage, std::optional<float> pitch, float delaySoundTime,
                  std::string_view variationName) {
  PlayArgs a;
  a.placement = placement;
  a.volumePercentage = volumePercentage;
  a.pitch = pitch;
  a.delay = delaySoundTime;
  a.variationName = variationName;
  return a;
}

// A stock group's bus index starts at 2, as 0 and 1 mean no bus: index 2 is the first entry of
// groupBuses, index 5 the fourth. An index past the list gives null, and the group then plays
// without a bus.
GroupBus* BusOf(const GroupEntry& e) {
  if (e.virt != nullptr) return e.virt->BusForGroup();
  SonavixAudio* root = S().instance.Get();
  const int index = e.Settings().busIndex;
  return root != nullptr && index >= 2 ? root->GetBus(index - 2) : nullptr;
}

// Returns -1 for a group without clips. Otherwise it refills when the order is used up or no
// longer matches the clip count, so an index from an older, longer list is never handed out.
int NextClip(GroupEntry& e) {
  if (e.ClipCount() <= 0) return -1;
  if (e.orderPos >= e.order.size() || e.order.size() != static_cast<size_t>(e.ClipCount())) FillOrder(e);
  return e.order[e.orderPos++];
}

// The first clip with exactly this name wins, and slots without a clip are skipped.
int ClipByName(const GroupEntry& e, std::string_view variationName) {
  for (int i = 0; i < e.ClipCount(); ++i) {
    engine::AudioClip* c = e.Clip(i);
    if (c != nullptr && c->name() == variationName) return i;
  }
  return -1;
}

// Declared ahead because Play and PlayChild call each other.
PlaySoundResult Play(std::string_view sType, const PlayArgs& a);

// The child is an index into the registered groups, and a negative one means none. A group that
// names itself as its child is passed over, as it would otherwise start itself without end.
void PlayChild(const GroupEntry& e, const PlayArgs& a, int child) {
  if (child < 0 || child >= static_cast<int>(S().groups.size())) return;
  const GroupEntry& c = S().groups[static_cast<size_t>(child)];
  if (&c == &e || !c.alive()) return;
  PlayArgs ca = a;
  // The variation name belongs to the parent's clips, so the child picks from its own order. With
  // chained cleared as well, the child begins a chain of its own from zero.
  ca.variationName = {};
  ca.chained = false;
  Play(c.name, ca);
}

// Each refusal returns an empty result before any voice is started. The group is looked up first,
// then the clip, then the voice, since each step needs the one before.
PlaySoundResult Play(std::string_view sType, const PlayArgs& a) {
  State& s = S();
  if (!s.ready) {
    if (!s.warnedNoRoot) {
      s.warnedNoRoot = true;
      engine::Debug::LogWarning(fmt::format("No audio middleware is ready; '{}' does not play", sType));
    }
    return {};
  }
  // Checked before the lookup, so a missing transform does not use up a clip from the group's
  // order.
  if ((a.placement == Placement::AtTransform || a.placement == Placement::FollowTransform) && a.trans == nullptr) {
    engine::Debug::LogWarning(fmt::format("Sound group '{}': a 3D play needs a transform; nothing plays", sType));
    return {};
  }
  GroupEntry* e = Find(sType);
  if (e == nullptr) {
    WarnMissing(sType);
    return {};
  }
  int clip = -1;
  if (!a.variationName.empty()) {
    // A clip asked for by name leaves the group's order where it was.
    clip = ClipByName(*e, a.variationName);
    if (clip < 0) {
      engine::Debug::LogWarning(
          fmt::format("Sound group '{}' has no variation '{}'; nothing plays", sType, a.variationName));
      return {};
    }
  } else {
    clip = NextClip(*e);
    if (clip < 0) return {};
  }
  // Also set for a clip asked for by name, so the next shuffled refill avoids that one too.
  e->lastClip = clip;

  const SoundGroupSettings st = e->Settings();
  SoundGroupVariation* voice = nullptr;
  if (e->virt != nullptr) {
    // A virtual group hands out a voice for the clip, and a negative index means that it has none
    // to give.
    const int index = e->virt->AcquireVariation(clip);
    if (index < 0) return {};
    voice = e->virt->CurrentVariation(index);
    if (voice == nullptr) return {};
    voice->BindToVirtualGroup(e->virt, e->provider.Get(), clip);
  } else {
    // A stock group has one voice for each clip, so playing a clip again takes over the voice that
    // may still be sounding.
    voice = e->stock->Voice(clip);
    if (voice == nullptr) return {};
  }
  // Dialog: a new line silences the group's others.
  if (st.variationMode == static_cast<int>(VariationMode::Dialog)) {
    e->ForEachVoice([voice](SoundGroupVariation* v) {
      if (v != voice && v->InUse()) v->Stop(true);
    });
    // Stopping others may have moved the voice within a virtual group's list; it is still bound.
  }
  // Stopped without being returned to its group: the voice just acquired has to stay in a virtual
  // group's list, as it is about to play.
  voice->Stop(false);

  // A play asked for by the game begins a new chain. Only the repeats from OnVoiceEnded leave the
  // count alone; resetting it for them would keep a limited chain from ever reaching its limit.
  if (!a.chained) {
    if (e->virt != nullptr) {
      e->virt->SetChainLoopCount(0);
    } else {
      e->chainLoops = 0;
    }
  }

  SoundGroupVariation::PlayRequest r;
  r.volumePercentage = a.volumePercentage;
  // Group volume is master times bus, or zero for a muted bus. With a master of 0.8 and a bus at
  // 0.5 it is 0.4; a random draw of 0.1 then gives 0.4 * 1.1 = 0.44 when added to the clip volume.
  float groupVolume = st.masterVolume;
  if (GroupBus* bus = BusOf(*e)) groupVolume *= bus->isMuted ? 0.0f : bus->volume;
  switch (static_cast<RandomVolumeMode>(st.randomVolumeMode)) {
    case RandomVolumeMode::AddToClipVolume:
      groupVolume *= 1.0f + e->random.Range(st.randomVolumeMin, st.randomVolumeMax);
      break;
    case RandomVolumeMode::IgnoreClipVolume:
      groupVolume *= e->random.Range(st.randomVolumeMin, st.randomVolumeMax);
      break;
    default: break;
  }
  // A draw below -1, or a negative range, would make the product negative, so it is cut off at
  // silence.
  r.groupVolume = std::max(groupVolume, 0.0f);

  voice->EnsureOriginals();
  const float basePitch = voice->originalPitch();
  // A pitch from the caller wins over the random modes, and then no pitch is drawn from the
  // generator.
  if (a.pitch.has_value()) {
    r.pitch = *a.pitch;
  } else {
    switch (static_cast<RandomPitchMode>(st.randomPitchMode)) {
      case RandomPitchMode::AddToClipPitch:
        r.pitch = basePitch + e->random.Range(st.randomPitchMin, st.randomPitchMax);
        break;
      case RandomPitchMode::IgnoreClipPitch: r.pitch = e->random.Range(st.randomPitchMin, st.randomPitchMax); break;
      default: r.pitch = basePitch; break;
    }
  }
  // NaN needs its own test: std::max compares with less-than, which is false for NaN, and would
  // hand it on. A negative delay becomes zero.
  r.delay = std::isnan(a.delay) ? 0.0f : std::max(a.delay, 0.0f);
  // The silence belongs before the first pass of a chain only; later passes bring their own delay
  // from OnVoiceEnded.
  if (st.variationMode == static_cast<int>(VariationMode::LoopedChain) && !a.chained && st.introSilenceMax > 0.0f) {
    r.delay += e->random.Range(st.introSilenceMin, st.introSilenceMax);
  }
  if (st.randomStartMaxPercent > 0.0f) {
    engine::AudioClip* c = e->Clip(clip);
    // Drawn as a percentage of the clip's length: 25 on a clip of 10 s starts it at 2.5 s.
    // Clamping keeps the start inside the clip.
    const float pct = e->random.Range(st.randomStartMinPercent, st.randomStartMaxPercent);
    if (c != nullptr) r.startTime = c->length() * std::clamp(pct, 0.0f, 100.0f) / 100.0f;
  }
  r.fadeIn = st.fadeInTime;
  r.is2D = a.placement == Placement::TwoD;
  r.following = a.placement == Placement::FollowTransform;
  // Both transform placements pass their transform here, and only the following flag tells them
  // apart; 2D and point plays pass null.
  r.at = a.placement == Placement::AtTransform || a.placement == Placement::FollowTransform ? a.trans : nullptr;
  r.hasPoint = a.placement == Placement::AtPoint;
  r.point = a.point;

  const int child = st.childSoundGroup;
  engine::Ref<SoundGroupVariation> played = voice;
  voice->Play(r);
  // The child plays after its parent with the same placement, volume, pitch and delay. Its own
  // result is dropped, so the caller gets the parent's voice even if the child could not play.
  if (child >= 0) PlayChild(*e, a, child);
  return PlaySoundResult{played, true};
}

}  // namespace

namespace detail {

// Decides whether an ended voice goes on as a chained loop. Returns true if it has returned the
// voice and asked for the next pass, and false if the chain is over or the group does not chain.
bool OnVoiceEnded(SoundGroupVariation* voice) {
  State& s = S();
  if (!s.ready || voice == nullptr) return false;
  GroupEntry* e = Find(voice->GroupName());
  if (e == nullptr) return false;
  const SoundGroupSettings st = e->Settings();
  if (st.variationMode != static_cast<int>(VariationMode::LoopedChain)) return false;
  const int loops = e->virt != nullptr ? e->virt->ChainLoopCount() : e->chainLoops;
  // The count is of repeats, not passes. With a limit of 2 the voice ends at counts 0, 1 and 2,
  // and only the last end stops the chain, so three passes are heard.
  if (st.chainLoopMode == static_cast<int>(ChainedLoopLoopMode::NumberOfLoops) && loops >= st.chainLoopNumLoops)
    return false;
  // Raised before the replay, which is marked as chained and so leaves the new value in place.
  if (e->virt != nullptr) {
    e->virt->SetChainLoopCount(loops + 1);
  } else {
    e->chainLoops = loops + 1;
  }
  // The next pass keeps the volume and the place of the ended voice and draws a new delay. No
  // pitch is set, so the group's pitch settings choose again.
  PlayArgs a;
  a.chained = true;
  a.volumePercentage = voice->volumePercentage();
  a.delay = e->random.Range(st.chainLoopDelayMin, st.chainLoopDelayMax);
  // Following is tested first, because Play hands over the transform for both kinds of transform
  // placement and the other test alone could not tell them apart.
  if (engine::Transform* t = voice->ObjectToFollow()) {
    a.placement = Placement::FollowTransform;
    a.trans = t;
  } else if (engine::Transform* at = voice->PlayedAtTransform()) {
    a.placement = Placement::AtTransform;
    a.trans = at;
  } else {
    a.placement = Placement::AtPoint;
    a.point = voice->transform()->position();
  }
  // The ended voice goes back first, so a group of one clip can chain on the same voice.
  voice->Stop(true);
  Play(e->name, a);
  return true;
}

}  // namespace detail

void SonavixAudio::Describe(engine::TypeBuilder<SonavixAudio>& t) {
  t.Field("groupBuses", &SonavixAudio::groupBuses);
  t.Field("randomSeed", &SonavixAudio::randomSeed);
}

SonavixAudio::SonavixAudio() = default;
SonavixAudio::~SonavixAudio() = default;

// The first root to wake becomes the one in use. A second one only marks itself idle, which makes
// its Start, Update and OnDestroy leave the shared state alone.
void SonavixAudio::Awake() {
  State& s = S();
  SonavixAudio* other = s.instance.Get();
  if (other != nullptr && other != this) {
    idle_ = true;
    engine::Debug::LogError(
        fmt::format("A second audio middleware root on '{}' is ignored; '{}' is the one in use", name(), other->name()),
        this);
    return;
  }
  s.instance = this;
}

void SonavixAudio::Start() {
  if (idle_) return;
  State& s = S();
  // Stock groups first, in the order they woke.
  std::vector<engine::Ref<SonavixSoundGroup>> pending;
  // Taking the list over empties it, so groups waiting from now on are not mixed with those
  // registered here.
  pending.swap(s.pending);
  for (const auto& ref : pending) {
    // A group destroyed while it waited is skipped.
    if (SonavixSoundGroup* g = ref.Get()) RegisterStockNow(g);
  }
  // Then the game's virtual groups, in their list order.
  IVirtualGroupProvider* provider = nullptr;
  engine::Component* providerComponent = nullptr;
  for (engine::Component* c : gameObject()->components()) {
    if (!engine::Object::IsAlive(c)) continue;
    // The provider is an interface that a component may also implement, hence the cast. The first
    // live component that does is used and others are ignored.
    if (auto* p = dynamic_cast<IVirtualGroupProvider*>(c)) {
      provider = p;
      providerComponent = c;
      break;
    }
  }
  if (provider != nullptr) {
    for (int i = 0; i < provider->VirtualGroupCount(); ++i) {
      IVirtualSoundGroup* g = provider->VirtualGroup(i);
      if (g == nullptr) continue;
      const std::string& groupName = g->GameObjectName();
      const std::string problem = g->ConfigProblem();
      // An empty text means the group can be used. A group with a problem is left out on its own,
      // and the others still register.
      if (!problem.empty()) {
        engine::Debug::LogError(fmt::format("Virtual sound group '{}' will not play: {}", groupName, problem), this);
        continue;
      }
      // Stock groups have registered by now, so they keep a name that both kinds claim; among
      // virtual groups the earlier one keeps it.
      if (Taken(groupName)) {
        engine::Debug::LogWarning(
            fmt::format("Virtual sound group '{}': a group of that name is already registered; skipped", groupName),
            this);
        continue;
      }
      // Comes before FillOrder, which asks the group for its clip count and settings.
      g->Init();
      GroupEntry& e = AddEntry(groupName, randomSeed);
      e.virt = g;
      // Without the provider the entry would not count as alive, and Find would pass it over.
      e.provider = providerComponent;
      FillOrder(e);
    }
  }
  // Set last, once every group is in place. From here on a stock group that registers goes
  // straight in without waiting.
  s.ready = true;
}

void SonavixAudio::Update() {
  if (idle_) return;
  for (GroupEntry& e : S().groups) {
    // Virtual entries have no stock group and are skipped; only stock groups load step by step
    // here.
    if (SonavixSoundGroup* g = e.stock.Get()) g->StepLoading();
  }
}

void SonavixAudio::OnDestroy() {
  State& s = S();
  // An ignored second root, or one that is no longer in use, must not clear the groups of the
  // active one.
  if (idle_ || s.instance.Get() != this) return;
  // Groups that outlive the root wait for the next one.
  for (GroupEntry& e : s.groups) {
    SonavixSoundGroup* g = e.stock.Get();
    // Only stock groups that are not themselves being destroyed go back to waiting. Virtual
    // entries are dropped, and the next root collects its own from its provider.
    if (g != nullptr && !g->IsDestroyRequested() && g->gameObject() != nullptr) s.pending.emplace_back(g);
  }
  // Has to follow the loop above, which still reads the surviving groups from this list.
  s.groups.clear();
  s.instance.Reset();
  s.ready = false;
  s.paused = false;
}

SonavixAudio* SonavixAudio::Instance() { return S().instance.Get(); }

bool SonavixAudio::SoundsReady() { return S().ready && S().instance.Get() != nullptr; }

bool SonavixAudio::SoundGroupExists(std::string_view sType) { return SoundsReady() && Find(sType) != nullptr; }

bool SonavixAudio::IsSoundGroupFullyLoaded(std::string_view sType) {
  if (!SoundsReady()) return false;
  GroupEntry* e = Find(sType);
  if (e == nullptr) return false;
  SonavixSoundGroup* g = e->stock.Get();
  // A virtual group has no stock reference and counts as loaded as soon as it is registered.
  return g == nullptr || g->IsFullyLoaded();
}

// Zero when nothing is ready or the name is unknown. The stock pointer needs no test, because Find
// returns live entries only.
float SonavixAudio::GetGroupAudibleRange(std::string_view sType) {
  GroupEntry* e = SoundsReady() ? Find(sType) : nullptr;
  if (e == nullptr) return 0.0f;
  if (e->virt != nullptr) return e->virt->AudibleRange();
  return e->stock->maxDistance;
}

bool SonavixAudio::IsWithinAudibleRange(std::string_view sType, engine::Vector3 position, engine::Vector3 listener) {
  GroupEntry* e = SoundsReady() ? Find(sType) : nullptr;
  // Needed although the range of an unknown group is zero: a listener at the very same spot has
  // distance 0, which would pass the comparison below.
  if (e == nullptr) return false;
  return engine::Vector3::Distance(position, listener) <= GetGroupAudibleRange(sType);
}

PlaySoundResult SonavixAudio::PlaySound(std::string_view sType, float volumePercentage, std::optional<float> pitch,
                                        float delaySoundTime, std::string_view variationName) {
  return Play(sType, CallArgs(Placement::TwoD, volumePercentage, pitch, delaySoundTime, variationName));
}

bool SonavixAudio::PlaySoundAndForget(std::string_view sType, float volumePercentage, std::optional<float> pitch,
                                      float delaySoundTime, std::string_view variationName) {
  return PlaySound(sType, volumePercentage, pitch, delaySoundTime, variationName).SoundPlayed;
}

PlaySoundResult SonavixAudio::PlaySound3DAtTransform(std::string_view sType, engine::Transform* sourceTrans,
                                                     float volumePercentage, std::optional<float> pitch,
                                                     float delaySoundTime, std::string_view variationName) {
  PlayArgs a = CallArgs(Placement::AtTransform, volumePercentage, pitch, delaySoundTime, variationName);
  // A null transform is not checked here; Play refuses it with a warning.
  a.trans = sourceTrans;
  return Play(sType, a);
}

bool SonavixAudio::PlaySound3DAtTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                                   float volumePercentage, std::optional<float> pitch,
                                                   float delaySoundTime, std::string_view variationName) {
  return PlaySound3DAtTransform(sType, sourceTrans, volumePercentage, pitch, delaySoundTime, variationName).SoundPlayed;
}

PlaySoundResult SonavixAudio::PlaySound3DFollowTransform(std::string_view sType, engine::Transform* sourceTrans,
                                                         float volumePercentage, std::optional<float> pitch,
                                                         float delaySoundTime, std::string_view variationName) {
  PlayArgs a = CallArgs(Placement::FollowTransform, volumePercentage, pitch, delaySoundTime, variationName);
  a.trans = sourceTrans;
  return Play(sType, a);
}

bool SonavixAudio::PlaySound3DFollowTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                                       float volumePercentage, std::optional<float> pitch,
                                                       float delaySoundTime, std::string_view variationName) {
  return PlaySound3DFollowTransform(sType, sourceTrans, volumePercentage, pitch, delaySoundTime, variationName)
      .SoundPlayed;
}

PlaySoundResult SonavixAudio::PlaySound3DAtVector3(std::string_view sType, engine::Vector3 sourcePosition,
                                                   float volumePercentage, std::optional<float> pitch,
                                                   float delaySoundTime, std::string_view variationName) {
  PlayArgs a = CallArgs(Placement::AtPoint, volumePercentage, pitch, delaySoundTime, variationName);
  a.point = sourcePosition;
  return Play(sType, a);
}

bool SonavixAudio::PlaySound3DAtVector3AndForget(std::string_view sType, engine::Vector3 sourcePosition,
                                                 float volumePercentage, std::optional<float> pitch,
                                                 float delaySoundTime, std::string_view variationName) {
  return PlaySound3DAtVector3(sType, sourcePosition, volumePercentage, pitch, delaySoundTime, variationName)
      .SoundPlayed;
}

// An unknown name does nothing and gives no warning. Stopped voices are returned to the group,
// which ForEachVoice allows for by walking a virtual group's list from its end.
void SonavixAudio::StopAllOfSound(std::string_view sType) {
  if (GroupEntry* e = Find(sType)) {
    e->ForEachVoice([](SoundGroupVariation* v) {
      if (v->InUse()) v->Stop(true);
    });
  }
}

void SonavixAudio::StopSoundGroupOfTransform(engine::Transform* trans, std::string_view sType) {
  if (trans == nullptr) return;
  if (GroupEntry* e = Find(sType)) {
    e->ForEachVoice([trans](SoundGroupVariation* v) {
      // Compares the transform itself, so sounds played at a parent or child of it go on.
      if (v->InUse() && v->PlayedAtTransform() == trans) v->Stop(true);
    });
  }
}

void SonavixAudio::StopEverything() {
  // Goes by index and reads the size on each pass, so no iterator is held while voices are being
  // stopped.
  for (size_t i = 0; i < S().groups.size(); ++i) {
    const GroupEntry& e = S().groups[i];
    if (!e.alive()) continue;
    e.ForEachVoice([](SoundGroupVariation* v) {
      if (v->InUse()) v->Stop(true);
    });
  }
}

void SonavixAudio::PauseEverything() {
  // Set before the voices are told, so code that asks IsEverythingPaused during the walk gets the
  // new state.
  S().paused = true;
  for (const GroupEntry& e : S().groups) {
    if (!e.alive()) continue;
    e.ForEachVoice([](SoundGroupVariation* v) { v->Pause(); });
  }
}

void SonavixAudio::UnpauseEverything() {
  S().paused = false;
  for (const GroupEntry& e : S().groups) {
    if (!e.alive()) continue;
    e.ForEachVoice([](SoundGroupVariation* v) { v->Unpause(); });
  }
}

bool SonavixAudio::IsEverythingPaused() { return S().paused; }

// Adds the event to the list that the game reads back. A repeat within the frame is only warned
// about and is recorded all the same.
void SonavixAudio::FireCustomEvent(std::string_view customEventName, engine::Transform* originObject, bool logDupe) {
  State& s = S();
  if (!SoundsReady()) {
    engine::Debug::LogWarning(
        fmt::format("Custom event '{}' fired without a ready audio middleware; nobody hears it", customEventName));
    return;
  }
  const int frame = engine::Time::frameCount();
  if (logDupe) {
    // Goes back from the newest event and stops at the first from another frame, so the search
    // covers this frame's events only.
    for (auto it = s.events.rbegin(); it != s.events.rend() && it->frame == frame; ++it) {
      if (it->eventName == customEventName) {
        engine::Debug::LogWarning(fmt::format("Custom event '{}' fired more than once this frame", customEventName));
        break;
      }
    }
  }
  // Drops the oldest event once the limit is reached. FiredCustomEvents and CustomEventCount
  // therefore know only the newest ones, not all that were ever fired.
  if (s.events.size() >= kCustomEventsKept) s.events.erase(s.events.begin());
  s.events.push_back({std::string(customEventName), originObject, frame});
}

// Refers to the live list, which changes with the next event fired and is emptied by a world
// reset.
const std::vector<CustomEventRecord>& SonavixAudio::FiredCustomEvents() { return S().events; }

int SonavixAudio::CustomEventCount(std::string_view customEventName) {
  return static_cast<int>(std::count_if(S().events.begin(), S().events.end(),
                                        [&](const CustomEventRecord& r) { return r.eventName == customEventName; }));
}

int SonavixAudio::PlayingVoiceCount(std::string_view sType) {
  GroupEntry* e = Find(sType);
  if (e == nullptr) return 0;
  int n = 0;
  e->ForEachVoice([&n](SoundGroupVariation* v) {
    if (v->IsPlaying()) ++n;
  });
  return n;
}

// Counts clips, which for a stock group is also the number of its voices; for a virtual group it
// does not tell how many voices are in use now.
int SonavixAudio::VoiceCount(std::string_view sType) {
  GroupEntry* e = Find(sType);
  return e != nullptr ? e->ClipCount() : 0;
}

// Counts from zero, unlike the bus index in a group's settings, which BusOf shifts by 2. The
// pointer leads into groupBuses and lasts until that list is resized.
GroupBus* SonavixAudio::GetBus(int index) {
  if (index < 0 || index >= static_cast<int>(groupBuses.size())) return nullptr;
  return &groupBuses[static_cast<size_t>(index)];
}

std::vector<std::string> SonavixAudio::GroupNames() const {
  std::vector<std::string> names;
  // Names come in the order of registration, without groups that are gone.
  for (const GroupEntry& e : S().groups) {
    if (e.alive()) names.push_back(e.name);
  }
  return names;
}

// Installs a function that takes over all volume writes made through WriteVoiceVolume; null brings
// back the plain write to the source.
void SonavixAudio::SetVoiceVolumeWriter(VoiceVolumeWriter writer) { gVolumeWriter = writer; }

void SonavixAudio::WriteVoiceVolume(engine::AudioSource* source, float volume) {
  if (source == nullptr) return;
  if (gVolumeWriter != nullptr) {
    gVolumeWriter(source, volume);
  } else {
    source->SetVolume(volume);
  }
}

// Registers at once when a root is ready, otherwise puts the group in line for the next root's
// Start.
void SonavixAudio::RegisterStockGroup(SonavixSoundGroup* group) {
  if (group == nullptr) return;
  State& s = S();
  if (s.ready) {
    RegisterStockNow(group);
  } else {
    s.pending.emplace_back(group);
  }
}

// Takes the group out of both lists, since it may be registered or still waiting. The raw pointers
// are compared because a group on its way out may no longer be returned by Get. Erasing moves
// later entries, so no pointer to an entry may be held across this call.
void SonavixAudio::UnregisterStockGroup(SonavixSoundGroup* group) {
  State& s = S();
  std::erase_if(s.groups, [group](const GroupEntry& e) { return e.stock.Unchecked() == group; });
  std::erase_if(s.pending, [group](const engine::Ref<SonavixSoundGroup>& r) { return r.Unchecked() == group; });
}

}  // namespace platform::audio_middleware
