/*
 * Loads language bundles on demand through the installed loader and answers lookups from those
 * already read. Initialize and SetCurrentLanguage only start loads; Update, run as a step of the
 * current World, takes finished requests in, settles start-up first and then the queued switches.
 * All of this shares one static State, where a language is known by its index, so languages and
 * slots must keep the same length. No lock is taken, so the calls belong on one thread.
 */
#include "platform/localization/localization_manager.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/render/material.h"
#include "engine/ui/font.h"

namespace platform::localization {

namespace {

struct Bundle {
  // std::less<> lets find take a string_view without building a string for each lookup.
  std::map<std::string, std::string, std::less<>> terms;
  std::vector<engine::Ref<engine::Object>> assets;
};

// Loaded and Failed are final. StartLoad acts on NotStarted alone, so a language that failed is
// not requested again until the state is reset.
enum class LoadState { NotStarted, Loading, Loaded, Failed };

struct LanguageSlot {
  LoadState state = LoadState::NotStarted;
  // Set by StartLoad and released by Settle, which dereferences it without a check while the slot
  // is Loading.
  std::shared_ptr<BundleRequest> request;
  Bundle bundle;
};

struct Switch {
  int language;
  std::function<void()> onDone;
};

struct State {
  std::vector<Language> languages = LocalizationManager::DefaultLanguages();
  // Sized from languages, which therefore has to be declared, and so initialised, before it.
  std::vector<LanguageSlot> slots = std::vector<LanguageSlot>(languages.size());
  BundleLoader loader;
  bool initialized = false;
  // Means that start-up has ended, also when no bundle could be loaded.
  bool finished = false;
  int startup = -1;  // the language whose bundle start-up waits for
  int current = -1;
  std::deque<Switch> switches;
  // Used only to compare with the current World, not to reach into it.
  engine::World* stepWorld = nullptr;
  int stepHandler = 0;
};

State& S() {
  static State s;
  return s;
}

// The language getters return references, so the case of no language needs a string that outlives
// the call.
const std::string kNone;

// The World's reset has already dropped the old World with its step handler.
const bool kResetHook = (engine::World::AddResetHook([] { S() = State(); }), true);

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts matter as well: tolower is undefined for a negative char, such as a byte of a
// UTF-8 name where char is signed.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The loads are polled from the engine's preloading step of the current World.
void EnsureStep() {
  State& s = S();
  engine::World& w = engine::World::Current();
  // A second handler on the same World would run Update twice in a frame.
  if (s.stepWorld == &w) return;
  s.stepWorld = &w;
  s.stepHandler = w.AddStepHandler("UpdatePreloading", &LocalizationManager::Update);
}

void StartLoad(int language) {
  State& s = S();
  LanguageSlot& slot = s.slots[language];
  if (slot.state != LoadState::NotStarted) return;
  const Language& lang = s.languages[language];
  // Marked before the loader is called, so a loader that asks for the same language again does not
  // start a second load.
  slot.state = LoadState::Loading;
  if (!s.loader) {
    // A missing loader becomes a failed request, so Settle and the fallback treat it like any
    // other failed load.
    slot.request = BundleRequest::Failed("no bundle loader is installed");
  } else {
    slot.request = s.loader(lang.bundle);
    if (!slot.request) slot.request = BundleRequest::Failed("the loader returned no request");
  }
  EnsureStep();
}

// Reads a bundle's text; false with `error` set when it is no usable bundle. Bad entries
// are logged and skipped.
bool ParseBundle(const std::string& text, const Language& lang, Bundle& out, std::string& error) {
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const std::exception& e) {  // yaml-cpp also throws for input nested too deeply
    error = fmt::format("malformed: {}", e.what());
    return false;
  }
  // An empty text parses to a null node and ends here as well.
  if (!root.IsMap()) {
    error = "it is not a map of terms and assets";
    return false;
  }
  const std::string where = fmt::format("Language bundle '{}'", lang.bundle);
  // A wrong or missing code only warns, and the bundle is still used. Case is ignored, so 'en-us'
  // matches 'en-US'.
  if (const YAML::Node code = root["language"];
      !code || !code.IsScalar() || !EqualsIgnoreCase(code.Scalar(), lang.code)) {
    engine::Debug::LogWarning(fmt::format("{}: it does not say it is for '{}'", where, lang.code));
  }
  // A bundle without the key is accepted, but a key with nothing under it is null and not a map,
  // and fails the bundle.
  if (const YAML::Node terms = root["terms"]; terms) {
    if (!terms.IsMap()) {
      error = "'terms' is not a map";
      return false;
    }
    for (const auto& kv : terms) {
      if (!kv.first.IsScalar() || !kv.second.IsScalar()) {
        engine::Debug::LogError(fmt::format("{}: term '{}' skipped: its translation is not a text", where,
                                            kv.first.IsScalar() ? kv.first.Scalar() : "?"));
        continue;
      }
      // If a term occurs twice, the later translation wins.
      out.terms.insert_or_assign(kv.first.Scalar(), kv.second.Scalar());
    }
  }
  auto readAssets = [&](const char* key, auto make) {
    const YAML::Node list = root[key];
    if (!list) return;
    // Unlike bad terms, a bad asset list costs only that list, and the bundle still loads.
    if (!list.IsSequence()) {
      engine::Debug::LogError(fmt::format("{}: '{}' is not a list of names", where, key));
      return;
    }
    for (const auto& n : list) {
      if (!n.IsScalar() || n.Scalar().empty()) {
        engine::Debug::LogError(fmt::format("{}: an entry of '{}' is not a name", where, key));
        continue;
      }
      // Each entry gets a new object that carries just the name; no font or material data is read
      // here.
      engine::Object* o = make();
      o->SetName(n.Scalar());
      out.assets.emplace_back(o);
    }
  };
  readAssets("fonts", [] { return static_cast<engine::Object*>(new engine::Font()); });
  readAssets("materials", [] { return static_cast<engine::Object*>(new engine::Material()); });
  return true;
}

// Takes finished requests in: true when the slot's load has ended (loaded or failed).
bool Settle(int language) {
  State& s = S();
  LanguageSlot& slot = s.slots[language];
  if (slot.state == LoadState::Loaded || slot.state == LoadState::Failed) return true;
  if (slot.state == LoadState::NotStarted || !slot.request->isDone()) return false;
  const Language& lang = s.languages[language];
  std::string error;
  if (!slot.request->succeeded()) {
    error = slot.request->error();
  } else {
    // Parsed into a local, so a bundle that fails halfway leaves the slot's own one empty.
    Bundle b;
    if (ParseBundle(slot.request->text(), lang, b, error)) slot.bundle = std::move(b);
  }
  // Released only after ParseBundle has read the text, which it takes by reference from the
  // request.
  slot.request.reset();
  if (!error.empty()) {
    engine::Debug::LogError(
        fmt::format("Language bundle '{}' for {} could not be loaded: {}", lang.bundle, lang.name, error));
    slot.state = LoadState::Failed;
  } else {
    slot.state = LoadState::Loaded;
  }
  return true;
}

// Waits for the start-up bundle and falls back to language 0 if it fails. If French fails, for
// example, startup becomes 0 and English is requested; when that load is still running, the
// function returns and a later Update resumes with startup at 0, so the fallback happens once.
void AdvanceStartup() {
  State& s = S();
  if (!s.initialized || s.finished || !Settle(s.startup)) return;
  if (s.slots[s.startup].state == LoadState::Loaded) {
    s.current = s.startup;
    s.finished = true;
    return;
  }
  if (s.startup != 0) {
    engine::Debug::LogWarning(fmt::format("Starting in {} instead", s.languages[0].name));
    s.startup = 0;
    StartLoad(0);
    if (!Settle(0)) return;
    if (s.slots[0].state == LoadState::Loaded) {
      s.current = 0;
      s.finished = true;
      return;
    }
  }
  // Nothing could be loaded: start anyway, without translations.
  s.current = s.startup;
  s.finished = true;
}

}  // namespace

// The first entry is also the fallback for start-up, so the order matters.
std::vector<Language> LocalizationManager::DefaultLanguages() {
  return {
      {"English (United States)", "en-US", "localization_en-us.yaml"},
      {"French", "fr", "localization_fr.yaml"},
      {"German", "de", "localization_de.yaml"},
      {"Spanish", "es", "localization_es.yaml"},
      {"Japanese", "ja", "localization_ja.yaml"},
      {"Korean", "ko", "localization_ko.yaml"},
  };
}

// An empty list is refused because index 0 must exist. After Initialize the list is fixed, since
// startup, current and the slots refer to positions in it.
void LocalizationManager::SetLanguages(std::vector<Language> languages) {
  State& s = S();
  if (languages.empty()) {
    engine::Debug::LogError("The language list cannot be empty");
    return;
  }
  if (s.initialized) {
    engine::Debug::LogError("The language list cannot change once localisation has started");
    return;
  }
  s.languages = std::move(languages);
  s.slots = std::vector<LanguageSlot>(s.languages.size());
}

const std::vector<Language>& LocalizationManager::languages() { return S().languages; }

int LocalizationManager::FindLanguage(std::string_view nameOrCode) {
  const auto& ls = S().languages;
  for (size_t i = 0; i < ls.size(); ++i) {
    if (EqualsIgnoreCase(ls[i].name, nameOrCode) || EqualsIgnoreCase(ls[i].code, nameOrCode))
      return static_cast<int>(i);
  }
  return -1;
}

// StartLoad reads the loader at the moment a load begins, so it has to be installed before
// Initialize, or the start-up language fails for good.
void LocalizationManager::SetBundleLoader(BundleLoader loader) { S().loader = std::move(loader); }

// Only starts the load. Even when the request is complete at once, ResourcesFinishedLoading stays
// false until Update has run.
void LocalizationManager::Initialize(const std::optional<std::string>& startupLanguage) {
  State& s = S();
  if (s.initialized) {
    engine::Debug::LogWarning("Localisation is already initialised");
    return;
  }
  s.initialized = true;
  s.startup = 0;
  if (startupLanguage.has_value()) {
    const int found = FindLanguage(*startupLanguage);
    if (found < 0) {
      engine::Debug::LogWarning(
          fmt::format("Unknown start-up language '{}'; using {}", *startupLanguage, s.languages[0].name));
    } else {
      s.startup = found;
    }
  }
  StartLoad(s.startup);
}

bool LocalizationManager::ResourcesFinishedLoading() { return S().finished; }

const std::string& LocalizationManager::CurrentLanguage() {
  const State& s = S();
  return s.current < 0 ? kNone : s.languages[s.current].name;
}

const std::string& LocalizationManager::CurrentLanguageCode() {
  const State& s = S();
  return s.current < 0 ? kNone : s.languages[s.current].code;
}

// Leaves out untouched on failure, which is why GetTranslation returns an empty string for an
// unknown term. Only this method tells a missing term from an empty translation.
bool LocalizationManager::TryGetTranslation(std::string_view term, std::string& out) {
  const State& s = S();
  if (s.current < 0) return false;
  const auto& terms = s.slots[s.current].bundle.terms;
  auto it = terms.find(term);
  if (it == terms.end()) return false;
  out = it->second;
  return true;
}

std::string LocalizationManager::GetTranslation(std::string_view term) {
  std::string out;
  TryGetTranslation(term, out);
  return out;
}

// True means queued, not switched: onDone runs from Update, even for a language already loaded.
// For an unknown language it is dropped uncalled.
bool LocalizationManager::SetCurrentLanguage(std::string_view nameOrCode, std::function<void()> onDone) {
  const int found = FindLanguage(nameOrCode);
  if (found < 0) {
    engine::Debug::LogWarning(fmt::format("Cannot switch to unknown language '{}'", nameOrCode));
    return false;
  }
  S().switches.push_back({found, std::move(onDone)});
  StartLoad(found);
  // StartLoad returns early for a slot that has already started, so the step has to be ensured
  // here too.
  EnsureStep();
  return true;
}

engine::Object* LocalizationManager::FindTranslatedObject(std::string_view name, const engine::TypeInfo& type) {
  const State& s = S();
  auto search = [&](int language) -> engine::Object* {
    for (const auto& ref : s.slots[language].bundle.assets) {
      engine::Object* o = ref.Get();
      if (o != nullptr && o->name() == name && o->IsA(type)) return o;
    }
    return nullptr;
  };
  if (s.current >= 0) {
    if (engine::Object* o = search(s.current)) return o;
  }
  // Falls back to the bundles of other languages in list order; a slot that is not loaded has no
  // assets and adds nothing.
  for (int i = 0; i < static_cast<int>(s.slots.size()); ++i) {
    if (i == s.current) continue;
    if (engine::Object* o = search(i)) return o;
  }
  return nullptr;
}

void LocalizationManager::Update() {
  State& s = S();
  AdvanceStartup();
  // Switches end in request order, each once its bundle's load has ended; none ends while
  // start-up is still choosing its language, so a switch is never undone by it.
  const bool startupPending = s.initialized && !s.finished;
  // The front switch holds back those behind it: if French is still loading, a later switch to the
  // loaded German waits.
  while (!startupPending && !s.switches.empty() && Settle(s.switches.front().language)) {
    // Taken off the queue before onDone runs, so the callback can queue another switch, which this
    // same loop takes up if its bundle is ready.
    Switch sw = std::move(s.switches.front());
    s.switches.pop_front();
    if (s.slots[sw.language].state == LoadState::Loaded) {
      s.current = sw.language;
    } else {
      engine::Debug::LogWarning(fmt::format("Staying in {}", CurrentLanguage()));
    }
    // Called after a failed load too, so a callback has to look at CurrentLanguage to learn the
    // outcome.
    if (sw.onDone) sw.onDone();
  }
}

void LocalizationManager::Reset() {
  // The step handler stays with its World; with nothing pending it does nothing.
  State& s = S();
  engine::World* world = s.stepWorld;
  const int handler = s.stepHandler;
  // Drops the loader, the bundles and any queued switches without calling their onDone. World and
  // handler are put back afterwards so that EnsureStep does not add a second handler.
  s = State();
  s.stepWorld = world;
  s.stepHandler = handler;
}

}  // namespace platform::localization
