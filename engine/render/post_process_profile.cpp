/*
 * Stores named overrides in two separate maps, one for floats and one for flags. The same name may
 * be in both, so the calls that ask about or remove an override look at both maps, while each
 * getter reads only its own. CreateCopy duplicates the maps, which keeps later edits to the copy
 * away from the source.
 */
#include "engine/render/post_process_profile.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

void PostProcessProfile::Describe(TypeBuilder<PostProcessProfile>& t) {
  t.Field("floats", &PostProcessProfile::floats_);
  t.Field("bools", &PostProcessProfile::bools_);
}

PostProcessProfile* PostProcessProfile::CreateCopy(const PostProcessProfile& source) {
  auto* p = new PostProcessProfile();
  p->SetName(source.name() + " (Instance)");
  p->floats_ = source.floats_;
  p->bools_ = source.bools_;
  return p;
}

void PostProcessProfile::SetFloat(std::string_view setting, float value) {
  // The return comes before the write, so an earlier value for the setting survives a refused one.
  if (std::isnan(value)) {
    Debug::LogError(fmt::format("Post-process profile '{}': {} must be a number", name(), setting), this);
    return;
  }
  floats_.insert_or_assign(std::string(setting), value);
}

float PostProcessProfile::GetFloat(std::string_view setting, float fallback) const {
  // The map's default ordering cannot look up a string_view, hence the temporary string.
  auto it = floats_.find(std::string(setting));
  return it != floats_.end() ? it->second : fallback;
}

void PostProcessProfile::SetBool(std::string_view setting, bool value) {
  bools_.insert_or_assign(std::string(setting), value);
}

bool PostProcessProfile::GetBool(std::string_view setting, bool fallback) const {
  auto it = bools_.find(std::string(setting));
  return it != bools_.end() ? it->second : fallback;
}

bool PostProcessProfile::HasOverride(std::string_view setting) const {
  const std::string key(setting);
  return floats_.count(key) != 0 || bools_.count(key) != 0;
}

bool PostProcessProfile::RemoveOverride(std::string_view setting) {
  const std::string key(setting);
  // Adding the two counts makes both erases run; a short-circuiting `||` would leave the flag
  // behind when a float was found.
  const size_t removed = floats_.erase(key) + bools_.erase(key);
  return removed != 0;
}

}  // namespace engine
