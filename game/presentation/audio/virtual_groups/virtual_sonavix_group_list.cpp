/*
 * Prepares the config records and ties groups to the list they read them from. Awake does this for
 * the authored groups, and VirtualGroup repeats the tie for the group it hands out.
 */
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group_list.h"

#include "game/presentation/audio/virtual_groups/audio_source_extensions.h"

namespace game {

void VirtualSonavixGroupList::Describe(engine::TypeBuilder<VirtualSonavixGroupList>& t) {
  t.Field("virtualGroups", &VirtualSonavixGroupList::virtualGroups);
  t.Field("audioSourceConfigs", &VirtualSonavixGroupList::audioSourceConfigs);
}

void VirtualSonavixGroupList::Awake() {
  AudioSourceExtensions::Install();
  for (AudioSourceConfig& c : audioSourceConfigs) c.OnAfterDeserialize();
  for (VirtualSonavixGroup& g : virtualGroups) g.SetOwner(this);
}

platform::audio_middleware::IVirtualSoundGroup* VirtualSonavixGroupList::VirtualGroup(int index) {
  if (index < 0 || index >= VirtualGroupCount()) return nullptr;
  VirtualSonavixGroup& g = virtualGroups[static_cast<size_t>(index)];
  // A group appended after Awake has no owner yet, and without one its config check fails.
  g.SetOwner(this);
  return &g;
}

}  // namespace game
