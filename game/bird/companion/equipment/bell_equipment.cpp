/*
 * Sets one static flag when the bell goes on and clears it when removed.
 */
#include "game/bird/companion/equipment/bell_equipment.h"

#include "game/presentation/audio/anim_events/anim_event_audio.h"

namespace game {

void BellEquipment::Equipped() { AnimEventAudio::BellsOn = true; }

void BellEquipment::Unequipped() { AnimEventAudio::BellsOn = false; }

}  // namespace game
