// Fuzz target of the language bundle reader: the input is the start-up language's bundle.
// Whatever the bytes, loading must end (resources finished) without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "platform/localization/localization_manager.h"

using platform::localization::BundleRequest;
using platform::localization::LocalizationManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Debug::SetPrintLevel(engine::LogType::Exception), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::World::Reset();
  LocalizationManager::SetBundleLoader([&text](const std::string&) { return BundleRequest::Completed(text); });
  LocalizationManager::Initialize(std::nullopt);
  engine::World::Current().RunFrame();
  if (!LocalizationManager::ResourcesFinishedLoading()) std::abort();
  LocalizationManager::GetTranslation("SAVEMSG");
  LocalizationManager::FindTranslatedObject("Barlow-Bold SDF", engine::Object::StaticType());
  LocalizationManager::SetCurrentLanguage("fr");
  engine::World::Current().RunFrame();
  engine::World::Reset();
  return 0;
}
