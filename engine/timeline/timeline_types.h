#pragma once
// TimelineTypes: the clip kinds and track kinds timelines may use, by name. Game code
// registers its kinds once (at start-up, or from a static initialiser); the registry is code,
// not state, so it lasts for the run and World resets leave it alone.
//
// A clip kind is a PlayableAsset (its authored fields described with AERIE_STRUCT) whose
// CreateBehaviour makes what plays the clip. A track kind is a TrackAsset (AERIE_STRUCT) with
// the binding type it fixes (a type name; empty lets each track name its own) and the clip
// kinds it takes (none named: any).
//
//   engine::TimelineTypes::RegisterClip<FadeClip>();
//   engine::TimelineTypes::RegisterTrack<TriggerTrack>("Animator", {"TriggerClip"});
//
// RegisterTimelineTypes registers the engine's own types (the director, the timeline asset,
// the plain track kind) with the type registry and this one; calling it again does nothing.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/type_info.h"

namespace engine {

class PlayableAsset;
class TrackAsset;

class TimelineTypes {
 public:
  struct ClipKind {
    const TypeInfo* type = nullptr;
    std::unique_ptr<PlayableAsset> (*create)() = nullptr;
    void* (*fields)(PlayableAsset*) = nullptr;  // the kind's own part, which its fields describe
  };
  struct TrackKind {
    const TypeInfo* type = nullptr;
    std::unique_ptr<TrackAsset> (*create)() = nullptr;
    void* (*fields)(TrackAsset*) = nullptr;
    std::string bindingType;             // fixed by the kind; empty: each track names its own
    std::vector<std::string> clipKinds;  // empty: any
    bool Takes(std::string_view clipKind) const;
  };

  template <typename T>
  static void RegisterClip() {
    ClipKind k;
    k.type = &T::StaticType();
    k.create = []() -> std::unique_ptr<PlayableAsset> { return std::make_unique<T>(); };
    k.fields = [](PlayableAsset* a) -> void* { return static_cast<T*>(a); };
    AddClip(std::move(k));
  }
  template <typename T>
  static void RegisterTrack(std::string_view bindingType = {}, std::vector<std::string> clipKinds = {}) {
    TrackKind k;
    k.type = &T::StaticType();
    k.create = []() -> std::unique_ptr<TrackAsset> { return std::make_unique<T>(); };
    k.fields = [](TrackAsset* a) -> void* { return static_cast<T*>(a); };
    k.bindingType = bindingType;
    k.clipKinds = std::move(clipKinds);
    AddTrack(std::move(k));
  }

  // The kind of that name; null when none is registered.
  static const ClipKind* FindClip(std::string_view name);
  static const TrackKind* FindTrack(std::string_view name);

 private:
  // A kind registered again keeps its first registration.
  static void AddClip(ClipKind kind);
  static void AddTrack(TrackKind kind);
};

void RegisterTimelineTypes();

}  // namespace engine
