/*
 * Makes one text an answer on the wheel: it joins the wheel while enabled, changes colour when the
 * wheel moves the highlight, and passes a confirmed choice to the conversation and to an event. It
 * also keeps the text in the font and material of the chosen language, looked up by a translated
 * name and cached until the language changes.
 */
#include "game/vr_input/tumbler/hand_tumbler_text.h"

#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "game/core/options/options.h"
#include "game/core/options/options_localization.h"
#include "game/story/conversation/ink_conversation.h"
#include "game/vr_input/tumbler/hand_tumbler.h"

namespace game {

namespace {

// The font's name within a material's: up to the last blank, or the whole name without one.
std::string_view FontNameOf(std::string_view materialName) {
  // The returned view points into the caller's string, which must outlive it.
  const size_t blank = materialName.rfind(' ');
  return blank == std::string_view::npos ? materialName : materialName.substr(0, blank);
}

const engine::Color kHighlighted{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const engine::Color kPlain{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void HandTumblerText::Describe(engine::TypeBuilder<HandTumblerText>& t) {
  t.Field("myTumbler", &HandTumblerText::myTumbler);
  t.Field("textMesh", &HandTumblerText::textMesh);
  t.Field("selectionIndex", &HandTumblerText::selectionIndex);
  t.Field("conversation", &HandTumblerText::conversation);
  t.Field("selectedEvent", &HandTumblerText::selectedEvent);
}

void HandTumblerText::Awake() {
  langOption = Options::GetOption(Options::LANGUAGE);
  UpdateLanguage();
}

void HandTumblerText::OnEnable() {
  if (HandTumbler* wheel = myTumbler.Get()) wheel->AddTumblerObject(this);
  const engine::TextMesh* text = textMesh.Get();
  const int32_t current = Options::GetOption(Options::LANGUAGE);
  // The language may have changed while this answer was disabled, so it is compared again on
  // enabling.
  if (langOption != current || text == nullptr || text->fontSharedMaterial() == nullptr || text->font() == nullptr) {
    langOption = current;
    UpdateLanguage();
  }
}

void HandTumblerText::OnDisable() {
  // The wheel keeps a plain pointer to this object, so it has to be taken off here. Enabling again
  // appends it at the end of the wheel's order.
  if (HandTumbler* wheel = myTumbler.Get()) wheel->RemoveTumblerObject(this);
}

void HandTumblerText::UpdateLanguage() {
  if (locFontIndex != langOption) {
    locMaterial.Reset();
    locFont.Reset();
    locFontIndex = langOption;
  }
  if (locMaterial.Get() == nullptr && locFont.Get() == nullptr) {
    const std::string name = OptionsLocalization::Translate(kFontMaterialTerm);
    locMaterial = OptionsLocalization::FindMaterial(name);
    // The font is sought only once its material is found.
    if (locMaterial.Get() != nullptr) locFont = OptionsLocalization::FindFont(FontNameOf(name));
  }
  engine::Material* material = locMaterial.Get();
  engine::Font* font = locFont.Get();
  engine::TextMesh* text = textMesh.Get();
  // Font and material are applied only as a pair; otherwise the text keeps its present look.
  if (material != nullptr && font != nullptr && text != nullptr) {
    text->SetFont(font);
    text->SetFontSharedMaterial(material);
  }
}

void HandTumblerText::OnHighlightChange(bool highlighted) {
  if (engine::TextMesh* text = textMesh.Get()) text->SetColor(highlighted ? kHighlighted : kPlain);
}

void HandTumblerText::OnSelected() {
  // Uses this answer's own selectionIndex, not its place on the wheel, which depends on the order
  // of enabling.
  if (InkConversation* ink = conversation.Get()) ink->ChooseOption(selectionIndex);
  if (!selectedEvent.Empty()) selectedEvent.Invoke();
}

}  // namespace game
