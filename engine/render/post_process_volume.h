#pragma once
// PostProcessVolume: where a post-processing profile applies: everywhere (`isGlobal`) or
// inside the object's colliders, blended in with `weight` (0 to 1); among overlapping
// volumes a higher `priority` wins. Nothing is rendered; the settings are recorded.
//
// `sharedProfile` is the authored profile asset; `profile()` gives the volume its own copy
// of it, made on first use (changes to it reach no other volume), as the engine does. The
// copy goes with the volume.
//
//   - type: PostProcessVolume
//     fields: {isGlobal: true, weight: 1, priority: 2, sharedProfile: {asset: GroveLook}}

#include "engine/object/behaviour.h"
#include "engine/render/post_process_profile.h"

namespace engine {

class PostProcessVolume final : public Behaviour {
  AERIE_COMPONENT(PostProcessVolume, Behaviour)
 public:
  static void Describe(TypeBuilder<PostProcessVolume>& t);

  bool isGlobal() const { return isGlobal_; }
  void SetIsGlobal(bool value) { isGlobal_ = value; }
  float weight() const { return weight_; }
  // Kept within 0 to 1; not a number is refused with an error.
  void SetWeight(float value);
  float priority() const { return priority_; }
  void SetPriority(float value) { priority_ = value; }
  float blendDistance() const { return blendDistance_; }
  void SetBlendDistance(float value) { blendDistance_ = value; }

  PostProcessProfile* sharedProfile() const { return sharedProfile_.Get(); }
  void SetSharedProfile(PostProcessProfile* profile) { sharedProfile_ = profile; }
  // The volume's own copy of the shared profile (an empty profile when there is none).
  PostProcessProfile* profile();
  bool HasInstantiatedProfile() const { return ownProfile_.Get() != nullptr; }

 protected:
  void OnDestroy() override;

 private:
  bool isGlobal_ = false;
  float weight_ = 1.0f;
  float priority_ = 0.0f;
  float blendDistance_ = 0.0f;
  Ref<PostProcessProfile> sharedProfile_;
  Ref<PostProcessProfile> ownProfile_;
};

}  // namespace engine
