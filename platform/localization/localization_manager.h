#pragma once
// LocalizationManager: the game's languages, the current one, translated terms and the font
// and material assets each language brings.
//
// Every language has a name ("English (United States)"), a code ("en-US") and a resource
// bundle, a YAML file under "bundles/" in the streaming assets:
//
//   language: fr                  # the code of the language the bundle is for
//   terms:                        # term -> translation
//     SAVEMSG: Partie sauvegardée
//   fonts: [Barlow-Bold SDF]      # font assets the language brings, by name
//   materials: [Barlow-Bold SDF Material]
//
// Bundles are read through a loader hook that the game installs; the package never builds a
// path itself. `Initialize` chooses the start-up language from the value handed over (a
// language name or code, matched without regard to case; an unknown value is warned about
// and the default language, the first of the list, is used) and begins loading its bundle.
// `ResourcesFinishedLoading` turns true once that load has ended. A bundle that cannot be
// loaded is logged; at start-up the default language is tried in its place, and loading
// still finishes (with untranslated terms) when that fails too, so start-up never waits
// forever.
//
// Bundle loads and language switches are taken forward once per frame, in the engine's
// preloading step; a switch therefore always completes in a later frame than the request.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "platform/localization/bundle_request.h"

namespace platform::localization {

struct Language {
  std::string name;
  std::string code;
  std::string bundle;  // the bundle's name, handed to the loader
};

// Takes a bundle's name ("localization_fr.yaml") and returns its request.
using BundleLoader = std::function<std::shared_ptr<BundleRequest>(const std::string& bundleName)>;

class LocalizationManager {
 public:
  // The game's languages, the default first.
  static std::vector<Language> DefaultLanguages();
  static void SetLanguages(std::vector<Language> languages);
  static const std::vector<Language>& languages();
  // The index of the language with this name or code (any case); -1 when none.
  static int FindLanguage(std::string_view nameOrCode);

  static void SetBundleLoader(BundleLoader loader);
  // Chooses the start-up language and begins loading its bundle; once per run (a second
  // call is ignored with a warning). `startupLanguage` is the value handed over, if any.
  static void Initialize(const std::optional<std::string>& startupLanguage);
  static bool ResourcesFinishedLoading();

  // The current language's name and code; empty before the start-up bundle has loaded.
  static const std::string& CurrentLanguage();
  static const std::string& CurrentLanguageCode();

  // The term in the current language; false (and `out` untouched) when it has none.
  static bool TryGetTranslation(std::string_view term, std::string& out);
  // The same, empty when the current language has no translation for the term.
  static std::string GetTranslation(std::string_view term);

  // Begins switching to the language of that name or code; `onDone` is called, in a later
  // frame, once the switch has ended (also when its bundle failed to load, leaving the
  // language as it was). False, with a warning and no call, for an unknown language.
  static bool SetCurrentLanguage(std::string_view nameOrCode, std::function<void()> onDone = {});

  // An asset the loaded bundles bring, by name: the current language's first, then the other
  // loaded languages' in list order. Null when none of that name and type exists.
  static engine::Object* FindTranslatedObject(std::string_view name, const engine::TypeInfo& type);
  template <typename T>
  static T* GetTranslatedObjectByName(std::string_view name) {
    return static_cast<T*>(FindTranslatedObject(name, T::StaticType()));
  }

  // Takes the pending loads and switches forward (run every frame in "UpdatePreloading").
  static void Update();

  // Forgets languages, bundles, switches and the loader (the World's reset does the same).
  static void Reset();
};

}  // namespace platform::localization
