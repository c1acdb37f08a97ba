#pragma once
// VirtualSonavixGroupList: the game's component on the middleware root's object that holds
// the authored virtual groups and the shared list of AudioSourceConfig records, and hands the
// groups to the middleware (IVirtualGroupProvider) when the root starts.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/presentation/audio/virtual_groups/audio_source_config.h"
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group.h"
#include "platform/audio_middleware/virtual_sound_group.h"

namespace game {

class VirtualSonavixGroupList final : public engine::Behaviour,
                                      public platform::audio_middleware::IVirtualGroupProvider {
  AERIE_COMPONENT(VirtualSonavixGroupList, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<VirtualSonavixGroupList>& t);

  std::vector<VirtualSonavixGroup> virtualGroups;
  std::vector<AudioSourceConfig> audioSourceConfigs;

  int VirtualGroupCount() const override { return static_cast<int>(virtualGroups.size()); }
  platform::audio_middleware::IVirtualSoundGroup* VirtualGroup(int index) override;
  int ConfigCount() const { return static_cast<int>(audioSourceConfigs.size()); }

 protected:
  void Awake() override;
};

}  // namespace game
