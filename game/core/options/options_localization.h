#pragma once
// OptionsLocalization: what the options store asks of the localisation package: translating
// a term, the current language code, beginning a language switch (which reports back through
// Options::OnFinishLanguageChange) and finding a translated font or material asset by name.
// The localisation fills these hooks in when it starts; until then terms translate to
// themselves, the language is "en-US", a switch request goes nowhere and no asset is found.

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace game {

class OptionsLocalization {
 public:
  static inline std::function<std::string(std::string_view term)> translate;
  static inline std::function<std::string()> currentLanguageCode;
  static inline std::function<void(std::string_view languageName)> beginLanguageSwitch;
  static inline std::function<engine::Object*(std::string_view assetName)> findTranslatedObject;

  static std::string Translate(std::string_view term) { return translate ? translate(term) : std::string(term); }
  static std::string CurrentLanguageCode() { return currentLanguageCode ? currentLanguageCode() : "en-US"; }
  static void BeginLanguageSwitch(std::string_view languageName) {
    if (beginLanguageSwitch) beginLanguageSwitch(languageName);
  }
  static engine::Object* FindTranslatedObject(std::string_view assetName) {
    return findTranslatedObject ? findTranslatedObject(assetName) : nullptr;
  }

  static void Reset() {
    translate = nullptr;
    currentLanguageCode = nullptr;
    beginLanguageSwitch = nullptr;
    findTranslatedObject = nullptr;
  }
};

}  // namespace game
