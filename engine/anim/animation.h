#pragma once
// Animation: the engine's legacy animation component. It holds clips by name and plays one at
// a time; there is no pose, only which clip plays and how far it has come. A clip that does
// not loop ends once its length has played (it is then no longer playing and its time is back
// at 0); a looping clip plays until stopped. Clips advance by the frame's game time in the
// engine's "DirectorUpdateAnimation" step while the component is active and enabled.
//
// Authored fields: `clip` (the name of the default clip), `clips` (AnimationClip records;
// their events are not fired by legacy animation), `playAutomatically` (the default clip plays
// whenever the component is enabled; default true). Disabling the component stops its clips.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/object/behaviour.h"

namespace engine {

// The play state of one clip of an Animation.
struct AnimationState {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  bool enabled = false;  // playing
  float time = 0.0f;     // seconds; for a looping clip it counts on past the length
  float speed = 1.0f;
  float normalizedTime() const { return length > 0.0f ? time / length : 0.0f; }
};

class Animation final : public Behaviour {
  AERIE_COMPONENT(Animation, Behaviour)
 public:
  static void Describe(TypeBuilder<Animation>& t);

  // Plays the default clip, or the named one, stopping the others. A clip already playing
  // goes on from where it is. False (with a warning) for a name the component has no clip of
  // or without a default clip; false while the component is not active and enabled.
  bool Play();
  bool Play(std::string_view clipName);
  void Stop();
  void Stop(std::string_view clipName);
  // Some clip is playing; the named clip is playing.
  bool isPlaying() const;
  bool IsPlaying(std::string_view clipName) const;

  // Adds (or replaces) a clip by its name.
  void AddClip(const AnimationClip& clip);
  int GetClipCount() const;
  // The clip's play state; null for a name it has no clip of.
  AnimationState* operator[](std::string_view clipName);
  const std::string& clip() const { return defaultClip_; }
  void SetClip(std::string_view clipName) { defaultClip_ = clipName; }
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool value) { playAutomatically_ = value; }

  // Advances the playing clips by `deltaTime` seconds, as the engine's step does each frame.
  void Advance(float deltaTime);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SyncStates();
  bool AddState(const AnimationClip& clip);
  AnimationState* Find(std::string_view clipName);
  const AnimationState* Find(std::string_view clipName) const;

  std::string defaultClip_;
  std::vector<AnimationClip> clips_;  // as authored
  std::vector<AnimationState> states_;
  bool playAutomatically_ = true;
  bool statesBuilt_ = false;
  bool listed_ = false;
};

}  // namespace engine
