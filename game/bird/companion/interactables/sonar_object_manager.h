#pragma once
// SonarObjectManager: keeps every sonar object and, each frame, checks a few of them in turn
// against the active bird's ground position and the sonar radius its buffs give it, so a
// full sweep over n objects takes ceil(n / 10) frames however many there are. It publishes
// the bird's ground position and the radius to the shaders as "_BirdWorldPos" (xyz the
// position with height 0, w the radius). Only objects whose range state flips are touched.

#include <vector>

#include "engine/object/object.h"
#include "engine/object/world.h"
#include "game/core/updater/updater.h"

namespace game {

class SonarObject;

class SonarObjectManager {
 public:
  // The one manager, made on first use.
  static SonarObjectManager& instance();

  // Puts the per-frame sweep on the dispatcher's update list; start-up calls it once.
  static void Init();
  // The sonar radius in metres (the brain sets it from the bird's SONARRADIUS buffs).
  static void SetSonarRange(float range);
  static void AddSonarObject(SonarObject* obj);
  // Swaps the last entry into the removed one's place.
  static void RemoveSonarObject(SonarObject* obj);

  // The sweep: up to CheckPerFrame objects, each in range when its horizontal distance to
  // the bird is strictly below the radius; destroyed entries are dropped when their turn
  // comes. Without an active bird (between a switch of birds) nothing is checked and the
  // shaders keep the last position.
  void OnUpdate();

  std::vector<engine::Ref<SonarObject>> sonarObjects;
  int CheckPerFrame = 10;
  int currentIndex = 0;
  float sonarRadius = 0.0f;
  float sonarRadiusSq = 0.0f;
  int birdWorldPosID = 0;
  Updater::UpdateHandle updateHandle;

 private:
  SonarObjectManager();
  void Reset();
  // A fresh world starts with no objects, no radius and no registration (defined with the
  // manager's code: the class is complete there).
  static const int resetHook;
};

}  // namespace game
