#include "game/bird/companion/care/suppress_bird_sound.h"

#include <algorithm>

namespace game {

void SuppressBirdSound::Describe(engine::TypeBuilder<SuppressBirdSound>& t) {
  t.Field("onEnable", &SuppressBirdSound::onEnable);
}

void SuppressBirdSound::AddSuppressObject(const void* obj) {
  if (std::find(suppressObjects.begin(), suppressObjects.end(), obj) != suppressObjects.end()) return;
  suppressObjects.push_back(obj);
}

void SuppressBirdSound::RemoveSuppressObject(const void* obj) {
  auto it = std::find(suppressObjects.begin(), suppressObjects.end(), obj);
  if (it != suppressObjects.end()) suppressObjects.erase(it);
}

void SuppressBirdSound::OnEnable() {
  if (onEnable) Suppress();
}

// Always, whether or not it suppressed: a hold taken through Suppress ends with the component.
void SuppressBirdSound::OnDisable() { Unsupress(); }

}  // namespace game
