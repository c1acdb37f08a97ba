#pragma once
// OptionsLocalization: what the options store asks of the localisation: translating a term,
// the current language code, beginning a language switch (which reports back through
// Options::OnFinishLanguageChange) and finding a translated material or font by name.
// By default these go to the localisation package; tests and tools may put their own in
// place through the hooks (an empty hook means the default).

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Font;
class Material;
class Object;
class TypeInfo;
}  // namespace engine

namespace game {

class OptionsLocalization {
 public:
  static inline std::function<std::string(std::string_view term)> translate;
  static inline std::function<std::string()> currentLanguageCode;
  static inline std::function<void(std::string_view languageName)> beginLanguageSwitch;
  static inline std::function<engine::Object*(std::string_view assetName, const engine::TypeInfo& type)>
      findTranslatedObject;

  // The term in the current language; the term itself where the language has no translation.
  static std::string Translate(std::string_view term);
  static std::string CurrentLanguageCode();
  static void BeginLanguageSwitch(std::string_view languageName);
  static engine::Material* FindMaterial(std::string_view name);
  static engine::Font* FindFont(std::string_view name);

  // Back to the defaults.
  static void Reset();
};

}  // namespace game
