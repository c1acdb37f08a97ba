#pragma once
// The loader through which the localisation package reads its per-language bundles: each is
// a file under "bundles/" in the streaming assets, read by the streaming-assets reader.

#include <memory>
#include <string>
#include <string_view>

#include "platform/localization/bundle_request.h"

namespace game {

class DkqAssetBundles {
 public:
  static DkqAssetBundles& instance();
  static void ResetForTests();

  // The read of streamingPath + bundlePath, without a checksum. A failed read completes the
  // request as failed with the reader's reason.
  static std::shared_ptr<platform::localization::BundleRequest> LoadBundleAsync(std::string_view bundlePath);
  // Installs LoadBundleAsync as the localisation package's bundle loader.
  static void InstallAsLocalizationLoader();

  std::string streamingPath = "bundles/";
};

}  // namespace game
