/*
 * Calls StaticType() on six types for the registration it causes and drops the results; a type
 * added to the module needs its own call here for content to find it reliably.
 */
#include "game/presentation/audio/virtual_groups/virtual_groups_types.h"

#include "game/presentation/audio/virtual_groups/audio_pool_test_component.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"
#include "game/presentation/audio/virtual_groups/pooled_audio_source.h"
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group_list.h"

namespace game {

void RegisterVirtualGroupTypes() {
  AudioSourceConfig::StaticType();
  VirtualSonavixGroup::StaticType();
  VirtualSonavixGroupList::StaticType();
  PooledAudioSource::StaticType();
  AudioSourcePool::StaticType();
  AudioPoolTest::StaticType();
}

}  // namespace game
