#pragma once
// CombinedFade: the one full-screen fade, a component on the main camera. Any number of
// requesters (teleports, damage, conversations, scene loads, timeline clips) each list a
// request; every late frame the most opaque request (opacity times its colour's alpha; on a tie
// the one nearer the end of the list) is the fade of the frame, and after the camera renders one
// full-screen triangle of its colour is drawn. Requests that ask for it pull the listener volume
// down with the fade, and fully black frames are used for a garbage collection (at most one per
// black period, one every 5 s) and a release of unused assets (one per period, every 15 s), both
// from the second black frame on, when the hitch cannot be seen.
//
// Requests are shared: the list holds its own reference, so a requester may drop or keep its
// request at any time. An expired request leaves the list; its owner's copy stays usable and can
// be listed again.
//
//   auto fade = std::make_shared<CombinedFade::FadeInstanceData>(true);  // never expires
//   fade->color = engine::Color(0, 0, 0, 1);
//   CombinedFade::AddFade(fade);
//   fade->opacity = 0.5f;  // any time
//   CombinedFade::RemoveFade(fade);
//
//   - type: CombinedFade
//     fields: {_fadeMat: {asset: FadeOverlay}}   # optional; default "VR/Overlay Color"

#include <concepts>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/render/material.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class CombinedFade : public engine::Behaviour {
  AERIE_COMPONENT(CombinedFade, engine::Behaviour)

 public:
  // One full-screen fade request, owned by its requester and listed while active.
  struct FadeInstanceData {
    // With `setExpireTime` true the request never expires; otherwise its expiry is 0, so it
    // lapses at the next late frame unless its owner sets one. Only a bool picks this form, so
    // that `FadeInstanceData(2)` is a duration.
    template <std::same_as<bool> B>
    explicit FadeInstanceData(B setExpireTime);
    // Expires `duration` seconds of level time from now.
    explicit FadeInstanceData(float duration);
    FadeInstanceData(float duration, float opacity, engine::Color color, bool fadeAudio, bool fadeGC,
                     bool fadeUnloadAssets);

    engine::Color color;  // its alpha scales the opacity
    float opacity = 0.0f;
    float expireTime = 0.0f;  // level time; infinite: never
    bool fadeAudio = false;
    bool fadeGC = false;
    bool fadeUnloadAssets = false;
  };
  using FadeRef = std::shared_ptr<FadeInstanceData>;

  static void Describe(engine::TypeBuilder<CombinedFade>& t);

  static constexpr const char* kShaderName = "VR/Overlay Color";
  static constexpr const char* kAlphaTestKeyword = "_ALPHATEST_ON";
  static constexpr float kGCInterval = 5.0f;
  static constexpr float kUnloadInterval = 15.0f;

  // Appends the request (a null request is refused with an error).
  static void AddFade(FadeRef fade);
  // Removes the first listing of that very request; nothing when it is not listed.
  static void RemoveFade(const FadeInstanceData* fade);
  static void RemoveFade(const FadeRef& fade) { RemoveFade(fade.get()); }
  // Whether that request is listed.
  static bool IsListed(const FadeInstanceData* fade);

  // Empties the list and forgets the applied opacity and the audio state (the World's reset).
  static void ResetForTests();

  // The active requests. A vector with room kept, so steady frames do not allocate.
  static inline std::vector<FadeRef> fades;
  // The opacity applied in the last frame (0: no fade).
  static inline float FadeOpacity = 0.0f;
  // The listener volume is being driven by a fade.
  static inline bool fadingAudio = false;

  // The late frame's choice of fade and its audio and black-frame work.
  void UpdateFade();
  // The draw after the camera has rendered.
  void OnPostRender();

  engine::Ref<engine::Material> _fadeMat;
  engine::Ref<engine::Material> _matInstance;
  int _colorID = 0;
  float _fadeOpacity = 0.0f;
  engine::Color _fadeColor;
  bool thisFadeGC = false;
  bool thisFadeUnload = false;
  bool wasFullyOpaque = false;
  SimpleTimer GCTimer;
  SimpleTimer unloadTimer;

 protected:
  void Awake() override;
  void LateUpdate() override { UpdateFade(); }
  void OnDestroy() override;
};

template <std::same_as<bool> B>
CombinedFade::FadeInstanceData::FadeInstanceData(B setExpireTime)
    : expireTime(setExpireTime ? std::numeric_limits<float>::infinity() : 0.0f) {}

}  // namespace game
