#pragma once
// HandTumblerText: an answer on the conversation wheel. It is on the wheel while enabled;
// highlighted it turns yellow; confirmed it picks its choice in the running conversation and
// raises its own event.
//
// Its text draws in the current language's font: the translation of the term
// "Barlow-Bold SDF Material" names the material, and that name up to its last blank the font
// (a translated name without a blank names the font as a whole). All answer texts share the
// pair found; an answer text clears it once for each language it is set up for.

#include <cstdint>

#include "engine/events/scene_event.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "engine/render/material.h"
#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"
#include "game/vr_input/tumbler/i_hand_tumbler_object.h"

namespace game {

class HandTumbler;
class InkConversation;

class HandTumblerText : public engine::Behaviour, public IHandTumblerObject {
  AERIE_COMPONENT(HandTumblerText, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandTumblerText>& t);

  static constexpr const char* kFontMaterialTerm = "Barlow-Bold SDF Material";

  engine::Transform* transform() const override { return engine::Behaviour::transform(); }
  void OnHighlightChange(bool highlighted) override;
  void OnSelected() override;

  // Finds (when needed) and gives the text the shared font and material of langOption.
  void UpdateLanguage();

  engine::Ref<HandTumbler> myTumbler;
  engine::Ref<engine::TextMesh> textMesh;
  int32_t selectionIndex = 0;
  engine::Ref<InkConversation> conversation;
  engine::SceneEvent selectedEvent;
  // The translated text material and font that every answer text uses.
  static inline engine::Ref<engine::Material> locMaterial;
  static inline engine::Ref<engine::Font> locFont;
  int32_t locFontIndex = -1;
  int32_t langOption = -1;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline const int resetHook = engine::World::AddResetHook([] {
    locMaterial.Reset();
    locFont.Reset();
  });
};

}  // namespace game
