#pragma once
// PostProcessProfile: a set of post-processing overrides, as named settings ("Bloom.intensity",
// "Vignette.enabled") with a float or a flag each. A setting present in the profile overrides
// the effect's default; absent, it does not. Nothing is rendered; the settings are recorded.
//
// Content authors one as an asset:
//
//   type: PostProcessProfile
//   fields: {floats: {Bloom.intensity: 2.5, ColorGrading.saturation: -20}, bools: {Vignette.enabled: true}}

#include <map>
#include <string>
#include <string_view>

#include "engine/object/object.h"

namespace engine {

class PostProcessProfile final : public Object {
  AERIE_OBJECT(PostProcessProfile, Object)
 public:
  static void Describe(TypeBuilder<PostProcessProfile>& t);

  // A new profile with the source's settings, named "<source name> (Instance)".
  static PostProcessProfile* CreateCopy(const PostProcessProfile& source);

  // Sets an override; not a number is refused with an error.
  void SetFloat(std::string_view setting, float value);
  // The override's value, or `fallback` when the profile does not override the setting.
  float GetFloat(std::string_view setting, float fallback = 0.0f) const;
  void SetBool(std::string_view setting, bool value);
  bool GetBool(std::string_view setting, bool fallback = false) const;
  bool HasOverride(std::string_view setting) const;
  // Removes the override (float and flag alike); false when there was none.
  bool RemoveOverride(std::string_view setting);
  int overrideCount() const { return static_cast<int>(floats_.size() + bools_.size()); }

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, bool>& bools() const { return bools_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
};

}  // namespace engine
