/*
 * Turns a bundle name into a streaming-assets read and returns a request that is already completed
 * or failed. The path prefix lives in a singleton created on first use, which the world's reset
 * hook discards.
 */
#include "game/core/scenes/dkq_asset_bundles.h"

#include "engine/object/world.h"
#include "platform/localization/localization_manager.h"
#include "platform/services/streaming_assets_reader.h"

namespace game {

namespace {
std::unique_ptr<DkqAssetBundles>& Instance() {
  static std::unique_ptr<DkqAssetBundles> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { DkqAssetBundles::ResetForTests(); });
}  // namespace

DkqAssetBundles& DkqAssetBundles::instance() {
  auto& i = Instance();
  if (!i) i = std::make_unique<DkqAssetBundles>();
  return *i;
}

void DkqAssetBundles::ResetForTests() { Instance().reset(); }

std::shared_ptr<platform::localization::BundleRequest> DkqAssetBundles::LoadBundleAsync(std::string_view bundlePath) {
  auto read =
      platform::services::StreamingAssetsReader::LoadAsync(instance().streamingPath + std::string(bundlePath), 0);
  if (read->succeeded()) return platform::localization::BundleRequest::Completed(read->text());
  return platform::localization::BundleRequest::Failed(read->error());
}

void DkqAssetBundles::InstallAsLocalizationLoader() {
  // The lambda captures nothing and looks the singleton up on each call, so it does not dangle
  // when a reset destroys the instance.
  platform::localization::LocalizationManager::SetBundleLoader(
      [](const std::string& name) { return LoadBundleAsync(name); });
}

}  // namespace game
