#pragma once
// PlayerHandTriggerLandmark: the drawing surface on the hand-held map. A hand in it that
// holds the draw button draws; the surface is 4 x 4 cells, and each step of the pen marks
// every cell on the straight line from its previous cell to its new one, so a quick stroke
// leaves no gaps. The pen stays on the surface (clamped to its edges) and the stroke stops
// when the button is let go, keeping what was drawn. Once all 16 cells are drawn the map
// records the landmark at which the player stands. The map resets the surface for the next
// landmark.
//
// The pen starts on the circle inscribed in the surface: the hand's offset from the surface
// centre, in world axes, is taken as a direction only. Display elements are optional; a
// surface with fewer than 16 skips the cells it has none for.

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class Megamap;

class PlayerHandTriggerLandmark : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerLandmark, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerLandmark>& t);

  // Cells per side.
  static constexpr int32_t drawDimensions = 4;

  void HandEntered() override { entered = true; }
  void HandLeft() override { entered = false; }

  // Stops drawing, hides the pen and clears every cell.
  void ResetDrawing();

  bool entered = false;
  bool drawing = false;
  engine::Vector3 lastDrawPos;
  engine::Vector3 lastMapDrawPos;
  uint32_t drawBitfield = 0;
  // Size of a cell in the trigger's local units.
  float drawUnitsPerCell = 0.02f;
  int32_t drawCompleteMask = static_cast<int32_t>((1u << (1u << drawDimensions)) - 1u);
  engine::Ref<Megamap> megaMap;
  std::vector<engine::Ref<engine::GameObject>> mapDisplayElements;
  engine::Ref<engine::GameObject> drawingIndicator;
  engine::Ref<PlayerToolHand> drawHand;

 protected:
  void OnDisable() override;
  void Update() override;

 private:
  void StartDrawing(PlayerToolHand* hand);
  void StopDrawing();
  void SetIndicator(bool value);
  // The pen's step: moves it by the hand's motion and marks the cells it crossed.
  void Draw(PlayerToolHand* hand);
  void MarkLine(int x0, int y0, int x1, int y1);
  void MarkCell(int x, int y);
  int CellOf(float v) const;
};

}  // namespace game
