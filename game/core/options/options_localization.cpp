#include "game/core/options/options_localization.h"

#include "engine/render/material.h"
#include "engine/ui/font.h"
#include "game/core/options/options.h"
#include "platform/localization/localization_manager.h"

namespace game {

using platform::localization::LocalizationManager;

std::string OptionsLocalization::Translate(std::string_view term) {
  if (translate) return translate(term);
  std::string out;
  return LocalizationManager::TryGetTranslation(term, out) ? out : std::string(term);
}

std::string OptionsLocalization::CurrentLanguageCode() {
  return currentLanguageCode ? currentLanguageCode() : LocalizationManager::CurrentLanguageCode();
}

void OptionsLocalization::BeginLanguageSwitch(std::string_view languageName) {
  if (beginLanguageSwitch) {
    beginLanguageSwitch(languageName);
    return;
  }
  // The callback carries no result, so listeners must read the language again to learn the
  // outcome. A hook receives only the name and has to call OnFinishLanguageChange itself.
  LocalizationManager::SetCurrentLanguage(languageName, [] { Options::OnFinishLanguageChange(); });
}

engine::Material* OptionsLocalization::FindMaterial(std::string_view name) {
  engine::Object* o = findTranslatedObject
                          ? findTranslatedObject(name, engine::Material::StaticType())
                          : LocalizationManager::FindTranslatedObject(name, engine::Material::StaticType());
  // Gives null both when nothing was found and when the object is of another type.
  return dynamic_cast<engine::Material*>(o);
}

engine::Font* OptionsLocalization::FindFont(std::string_view name) {
  engine::Object* o = findTranslatedObject
                          ? findTranslatedObject(name, engine::Font::StaticType())
                          : LocalizationManager::FindTranslatedObject(name, engine::Font::StaticType());
  return dynamic_cast<engine::Font*>(o);
}

void OptionsLocalization::Reset() {
  translate = nullptr;
  currentLanguageCode = nullptr;
  beginLanguageSwitch = nullptr;
  findTranslatedObject = nullptr;
}

}  // namespace game
