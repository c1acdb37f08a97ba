/*
 * Holds one shared list of sonar objects and walks it a slice per frame, telling each visited
 * object whether the bird is near. The static functions act on the single instance; Init() hooks
 * its sweep into the updater, and a world reset empties the list and forgets that hook. The cursor
 * is kept between frames, so each sweep resumes where the last one stopped.
 */
#include "game/bird/companion/interactables/sonar_object_manager.h"

#include <algorithm>

#include "engine/math/vector4.h"
#include "engine/object/transform.h"
#include "engine/render/shader.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

namespace {
constexpr size_t kInitialCapacity = 256;
}  // namespace

SonarObjectManager::SonarObjectManager() : birdWorldPosID(engine::Shader::PropertyToID("_BirdWorldPos")) {
  sonarObjects.reserve(kInitialCapacity);
}

SonarObjectManager& SonarObjectManager::instance() {
  static SonarObjectManager manager;
  return manager;
}

const int SonarObjectManager::resetHook = engine::World::AddResetHook([] { instance().Reset(); });

void SonarObjectManager::Reset() {
  sonarObjects.clear();
  currentIndex = 0;
  sonarRadius = 0.0f;
  sonarRadiusSq = 0.0f;
  updateHandle.Invalidate();
}

void SonarObjectManager::Init() {
  SonarObjectManager& m = instance();
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;
  // A second Init() replaces the registration; otherwise the sweep would run twice a frame.
  if (m.updateHandle.IsValid()) updater->RemoveUpdate(m.updateHandle);
  m.updateHandle = updater->AddUpdate([] { instance().OnUpdate(); });
}

void SonarObjectManager::SetSonarRange(float range) {
  SonarObjectManager& m = instance();
  m.sonarRadius = range;
  m.sonarRadiusSq = range * range;
}

void SonarObjectManager::AddSonarObject(SonarObject* obj) {
  if (obj != nullptr) instance().sonarObjects.emplace_back(obj);
}

void SonarObjectManager::RemoveSonarObject(SonarObject* obj) {
  std::vector<engine::Ref<SonarObject>>& list = instance().sonarObjects;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Unchecked() == obj) {
      list[i] = list.back();
      list.pop_back();
      return;
    }
  }
}

void SonarObjectManager::OnUpdate() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  engine::Vector3 p = bird->transform()->position();
  p.y = 0.0f;
  const int checks = std::min(CheckPerFrame, static_cast<int>(sonarObjects.size()));
  for (int i = 0; i < checks && !sonarObjects.empty(); ++i) {
    // The cursor moves before the check, so a fresh list of 25 is visited as 1 to 10, then 11 to
    // 20, then 21 to 24 and 0 to 5. The modulo also brings the cursor back into range after
    // removals have shortened the list.
    currentIndex = (currentIndex + 1) % static_cast<int>(sonarObjects.size());
    SonarObject* obj = sonarObjects[currentIndex].Get();
    if (obj == nullptr) {
      sonarObjects[currentIndex] = sonarObjects.back();
      sonarObjects.pop_back();
      // Stepping back makes the next pass visit the entry just swapped in. From index 0 this gives
      // -1, which the next increment turns into 0.
      --currentIndex;
      continue;
    }
    engine::Vector3 at = obj->transform()->position();
    at.y = 0.0f;
    // Comparing squares avoids a square root; with radius 0 nothing is in range, not even at
    // distance 0.
    obj->SetInRange((at - p).sqrMagnitude() < sonarRadiusSq);
  }
  engine::Shader::SetGlobalVector(birdWorldPosID, engine::Vector4(p.x, 0.0f, p.z, sonarRadius));
}

}  // namespace game
