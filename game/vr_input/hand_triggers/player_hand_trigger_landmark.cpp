/*
 * Turns a hand's motion into a bitfield of drawn cells and tells the map when the field is full.
 * Update starts a stroke, lets Draw move the pen and then tests the mask. Two positions must
 * advance together: lastDrawPos is the hand in world space, lastMapDrawPos the pen in surface
 * units from 0 to the surface's size. Stopping a stroke leaves the bits alone, so the cells may be
 * filled over several strokes; ResetDrawing clears them.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_landmark.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/math/vector2.h"
#include "engine/object/transform.h"
#include "game/ui/maps/megamap.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool DrawHeld(const PlayerToolHand* hand) {
  const HandHandlerBase* handler = hand != nullptr ? hand->handHandler() : nullptr;
  return handler != nullptr && handler->DrawMapLandmark();
}

}  // namespace

void PlayerHandTriggerLandmark::Describe(engine::TypeBuilder<PlayerHandTriggerLandmark>& t) {
  t.Field("drawUnitsPerCell", &PlayerHandTriggerLandmark::drawUnitsPerCell);
  t.Field("megaMap", &PlayerHandTriggerLandmark::megaMap);
  t.Field("mapDisplayElements", &PlayerHandTriggerLandmark::mapDisplayElements);
  t.Field("drawingIndicator", &PlayerHandTriggerLandmark::drawingIndicator);
  t.Method("ResetDrawing", &PlayerHandTriggerLandmark::ResetDrawing);
}

void PlayerHandTriggerLandmark::OnDisable() {
  DisableTrigger();
  StopDrawing();
}

void PlayerHandTriggerLandmark::ResetDrawing() {
  StopDrawing();
  drawBitfield = 0;
  for (const engine::Ref<engine::GameObject>& entry : mapDisplayElements) {
    if (engine::GameObject* element = entry.Get()) element->SetActive(false);
  }
}

void PlayerHandTriggerLandmark::Update() {
  // The entered flag gates just the start: a hand that leaves the surface while drawing goes on
  // with its stroke.
  if (entered && !drawing) {
    // A later hand in the list takes over from an earlier one.
    for (const HandEntry& entry : hands) {
      PlayerToolHand* hand = entry.hand.Get();
      if (DrawHeld(hand)) StartDrawing(hand);
    }
  }
  if (drawing) {
    PlayerToolHand* hand = drawHand.Get();
    if (hand == nullptr || !hand->isActiveAndEnabled() || !DrawHeld(hand)) {
      StopDrawing();
      // Also skips the completion test, which waits for a later update.
      return;
    }
    Draw(hand);
  }
  if ((drawBitfield & static_cast<uint32_t>(drawCompleteMask)) == static_cast<uint32_t>(drawCompleteMask)) {
    StopDrawing();
    if (Megamap* map = megaMap.Get()) map->DrawCurrentLandmark();
  }
}

void PlayerHandTriggerLandmark::StartDrawing(PlayerToolHand* hand) {
  drawing = true;
  SetIndicator(true);
  drawHand = hand;
  lastDrawPos = hand->transform()->position();
  const engine::Vector3 offset = lastDrawPos - transform()->position();
  const engine::Vector2 direction = engine::Vector2(offset.x, offset.y).normalized();
  // Half the surface's side: 0.02 * 0.5 * 4 = 0.04, so a hand straight to the right starts the pen
  // at (0.08, 0.04).
  const float scale = drawUnitsPerCell * 0.5f * static_cast<float>(drawDimensions);
  lastMapDrawPos = engine::Vector3(scale * (direction.x + 1.0f), scale * (direction.y + 1.0f), 0.0f);
}

void PlayerHandTriggerLandmark::StopDrawing() {
  drawing = false;
  SetIndicator(false);
}

void PlayerHandTriggerLandmark::SetIndicator(bool value) {
  if (engine::GameObject* indicator = drawingIndicator.Get()) indicator->SetActive(value);
}

void PlayerHandTriggerLandmark::Draw(PlayerToolHand* hand) {
  const float size = drawUnitsPerCell * static_cast<float>(drawDimensions);
  const engine::Transform* surface = transform();
  const engine::Vector3 handPos = hand->transform()->position();
  // Both points go through the surface's present transform, so a map moving under a still hand
  // gives no pen motion.
  const engine::Vector3 d = surface->InverseTransformPoint(handPos) - surface->InverseTransformPoint(lastDrawPos);
  lastDrawPos = handPos;
  // The clamped value becomes the pen's position, so overshoot is forgotten and a hand turning
  // back moves the pen at once.
  const float cx = std::clamp(lastMapDrawPos.x + d.x, 0.0f, size);
  const float cy = std::clamp(lastMapDrawPos.y + d.y, 0.0f, size);
  if (engine::GameObject* indicator = drawingIndicator.Get()) {
    engine::Transform* pen = indicator->transform();
    pen->SetLocalPosition(engine::Vector3(cx / size, cy / size, pen->localPosition().z));
  }
  MarkLine(CellOf(lastMapDrawPos.x), CellOf(lastMapDrawPos.y), CellOf(cx), CellOf(cy));
  lastMapDrawPos = engine::Vector3(cx, cy, 0.0f);
}

int PlayerHandTriggerLandmark::CellOf(float v) const {
  // Halves round to the even cell (the default rounding mode).
  const int cell = static_cast<int>(std::nearbyint(v / drawUnitsPerCell));
  // A ratio of 4, the far edge, is brought back to cell 3.
  return std::clamp(cell, 0, drawDimensions - 1);
}

// Steps along the longer axis and adds the shorter distance to counter, moving diagonally whenever
// it reaches steps. From (0, 0) to (3, 1) counter starts at 1 and the marked cells are (0, 0), (1,
// 0), (2, 1) and (3, 1). With equal ends steps is 0 and the one cell is marked.
void PlayerHandTriggerLandmark::MarkLine(int x0, int y0, int x1, int y1) {
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const int sx = Sign(dx);
  const int sy = Sign(dy);
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int steps = xMajor ? std::abs(dx) : std::abs(dy);
  const int minor = xMajor ? std::abs(dy) : std::abs(dx);
  int counter = steps / 2;
  int x = x0;
  int y = y0;
  for (int i = 0; i <= steps; ++i) {
    MarkCell(x, y);
    counter += minor;
    if (counter >= steps) {
      counter -= steps;
      x += sx;
      y += sy;
    } else if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
  }
}

void PlayerHandTriggerLandmark::MarkCell(int x, int y) {
  const int index = x + y * drawDimensions;
  // Cell (2, 1) is bit 2 + 1 * 4 = 6. The bit is set even without a display element, so completion
  // does not depend on the elements.
  drawBitfield |= 1u << index;
  if (index < static_cast<int>(mapDisplayElements.size())) {
    if (engine::GameObject* element = mapDisplayElements[static_cast<size_t>(index)].Get()) element->SetActive(true);
  }
}

}  // namespace game
