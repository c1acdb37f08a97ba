/*
 * Keeps a volume's blend settings and makes its private profile on demand.
 */
#include "engine/render/post_process_volume.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine {

void PostProcessVolume::Describe(TypeBuilder<PostProcessVolume>& t) {
  t.Field("isGlobal", &PostProcessVolume::isGlobal_);
  t.Field("weight", &PostProcessVolume::weight_);
  t.Field("priority", &PostProcessVolume::priority_);
  t.Field("blendDistance", &PostProcessVolume::blendDistance_);
  t.Field("sharedProfile", &PostProcessVolume::sharedProfile_);
}

void PostProcessVolume::SetWeight(float value) {
  // NaN has to be caught first: its comparisons are all false, so std::clamp would return it
  // unchanged.
  if (std::isnan(value)) {
    Debug::LogError("Post-process volume weight must be a number", this);
    return;
  }
  weight_ = std::clamp(value, 0.0f, 1.0f);
}

PostProcessProfile* PostProcessVolume::profile() {
  // Once made, the copy is returned from here, so a shared profile set later does not alter it.
  if (PostProcessProfile* own = ownProfile_.Get()) return own;
  PostProcessProfile* copy = nullptr;
  if (const PostProcessProfile* shared = sharedProfile_.Get()) {
    copy = PostProcessProfile::CreateCopy(*shared);
  } else {
    copy = new PostProcessProfile();
    copy->SetName(name() + " profile");
  }
  ownProfile_ = copy;
  return copy;
}

void PostProcessVolume::OnDestroy() {
  // Only the private copy is destroyed, if it was ever made; the shared profile may serve other
  // volumes.
  if (PostProcessProfile* own = ownProfile_.Get()) Object::Destroy(own);
}

}  // namespace engine
