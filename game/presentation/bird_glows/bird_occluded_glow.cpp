/*
 * Tints a marker renderer just before a camera culls, while events decide whether that renderer is
 * enabled. Awake switches it off, hooks the camera event and starts waiting for the inventory
 * panel. Once the panel exists, its opening and closing and the changes of the player's unlocks
 * drive the switch. The tint takes its colour choice and voice flash from BirdMinder; this class
 * reads the shared flash level but does not lower it.
 */
#include "game/presentation/bird_glows/bird_occluded_glow.h"

#include "engine/events/delegate.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/updater/updater.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/bird_glows/bird_minder.h"
#include "game/story/conversation/conversation_camera.h"
#include "game/ui/panels/player_inventory_ui.h"

namespace game {

void BirdOccludedGlow::Describe(engine::TypeBuilder<BirdOccludedGlow>& t) {
  t.Field("glow", &BirdOccludedGlow::glow);
  t.Field("defaultColor", &BirdOccludedGlow::defaultColor);
  t.Field("carryingColor", &BirdOccludedGlow::carryingColor);
  t.Field("hurtColor", &BirdOccludedGlow::hurtColor);
  t.Field("voiceFlashBrightness", &BirdOccludedGlow::voiceFlashBrightness);
  t.Field("voiceFlashDuration", &BirdOccludedGlow::voiceFlashDuration);
}

void BirdOccludedGlow::Awake() {
  if (engine::Renderer* g = glow.Get()) g->SetEnabled(false);
  // The event is static and serves all cameras, so OnDestroy has to remove this same delegate.
  engine::Camera::onPreCull().Add(engine::Delegate<void(engine::Camera*)>(this, &BirdOccludedGlow::OnCameraPreCull));
  WaitForInventoryPanel();
}

void BirdOccludedGlow::OnDestroy() {
  engine::Camera::onPreCull().Remove(engine::Delegate<void(engine::Camera*)>(this, &BirdOccludedGlow::OnCameraPreCull));
}

// The panel is made by the player's rig, which may come after the bird: ask again each pass.
void BirdOccludedGlow::WaitForInventoryPanel() {
  PlayerInventoryUI* ui = PlayerInventoryUI::instance();
  if (ui == nullptr) {
    if (Updater* updater = Updater::instance()) {
      // The component may be destroyed before the update runs; the reference then yields null and
      // the waiting ends.
      engine::Ref<BirdOccludedGlow> self(this);
      updater->AddSingleUpdate([self] {
        if (BirdOccludedGlow* g = self.Get()) g->WaitForInventoryPanel();
      });
    }
    return;
  }
  if (PanelUIRoot* root = ui->panelRoot.Get()) {
    root->OnRootOpened.Add(engine::Delegate<void()>(this, &BirdOccludedGlow::OnRootOpened));
    root->OnRootClosed.Add(engine::Delegate<void()>(this, &BirdOccludedGlow::OnRootClosed));
  }
  PlayerInventory::instance().OnUnlockChange.Add(engine::Delegate<void()>(this, &BirdOccludedGlow::OnUnlockChange));
}

void BirdOccludedGlow::OnRootOpened() {
  if (engine::Renderer* g = glow.Get()) g->SetEnabled(false);
}

void BirdOccludedGlow::OnRootClosed() {
  // Sets the state both ways: closing the panel leaves the marker off while the whistle is locked.
  if (engine::Renderer* g = glow.Get()) g->SetEnabled(PlayerInventory::instance().IsUnlocked(PlayerInventory::WHISTLE));
}

void BirdOccludedGlow::OnUnlockChange() {
  if (!PlayerInventory::instance().IsUnlocked(PlayerInventory::WHISTLE)) return;
  if (engine::Renderer* g = glow.Get()) g->SetEnabled(true);
}

void BirdOccludedGlow::OnCameraPreCull(engine::Camera*) {
  engine::Renderer* g = glow.Get();
  // A marker that is not visible keeps its last tint, which saves the work.
  if (g != nullptr && g->isVisible()) UpdateTint();
}

void BirdOccludedGlow::UpdateTint() {
  engine::Renderer* g = glow.Get();
  if (g == nullptr) return;
  const ConversationCamera* conversation = ConversationCamera::instance.Get();
  // During a conversation the colour stays fully transparent. The enabled flag is left alone, so
  // the panel and unlock handlers need not know about conversations.
  engine::Color c(0, 0, 0, 0);
  if (conversation == nullptr || !conversation->isActive) {
    // A brain on this same object comes first, then the shared pet; with neither, the default
    // colour is used.
    const FlyingPetBrain* bird = GetComponent<FlyingPetBrain>();
    if (bird == nullptr) bird = FlyingPetBrain::pet.Get();
    c = bird != nullptr ? BirdMinder::BaseColor(*bird, defaultColor, carryingColor, hurtColor) : defaultColor;
    const float flash = BirdMinder::FlashFactor(voiceFlashBrightness);
    c = engine::Color(c.r * flash, c.g * flash, c.b * flash, c.a * flash);
  }
  block_.SetColor(BirdMinder::tintColorId(), c);
  g->SetPropertyBlock(block_);
}

}  // namespace game
