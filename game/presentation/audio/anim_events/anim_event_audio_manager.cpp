#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"

#include <algorithm>

#include "engine/object/world.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"

namespace game {

namespace {
const int resetHook = engine::World::AddResetHook([] {
  AnimEventAudioManager& m = AnimEventAudioManager::instance();
  m.aeaList.clear();
  m.currentIndex = -1;
});
}  // namespace

AnimEventAudioManager& AnimEventAudioManager::instance() {
  static AnimEventAudioManager manager;
  return manager;
}

AnimEventAudioManager::AnimEventAudioManager() {
  aeaList.reserve(kInitialCapacity);
  onUpdate = [this] { OnUpdate(); };
}

void AnimEventAudioManager::Init() {
  AnimEventAudioManager& m = instance();
  Updater* updater = Updater::instance();
  if (updater == nullptr || m.registeredWith.Get() == updater) return;
  // The pass runs for the rest of the run, so its handle is not kept.
  updater->AddUpdate(m.onUpdate);
  m.registeredWith = updater;
}

void AnimEventAudioManager::Add(AnimEventAudio* audio) { instance().aeaList.emplace_back(audio); }

void AnimEventAudioManager::Remove(AnimEventAudio* audio) {
  if (audio == nullptr) return;
  std::vector<engine::Ref<AnimEventAudio>>& list = instance().aeaList;
  // By instance id: the emitter may be in its destruction already, when its handle reads as none.
  const int32_t id = audio->GetInstanceID();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].instanceId() != id) continue;
    list[i] = list.back();
    list.pop_back();
    return;
  }
}

void AnimEventAudioManager::OnUpdate() {
  const int count = static_cast<int>(aeaList.size());
  // Emitters removed since the last pass can leave the position past the end; the round then
  // starts again at the last entry, as it does once a round has ended.
  if (currentIndex < 0 || currentIndex >= count) currentIndex = count - 1;
  const int last = std::max(currentIndex - num_to_evaluate, 0);
  for (int i = currentIndex; i >= last; --i) {
    AnimEventAudio* audio = aeaList[static_cast<size_t>(i)].Get();
    if (audio == nullptr) {
      aeaList[static_cast<size_t>(i)] = aeaList.back();
      aeaList.pop_back();
    } else {
      audio->CheckRange();
    }
    --currentIndex;
  }
}

}  // namespace game
