#pragma once
// BundleRequest: one asynchronous load of a language bundle, handed out by the loader hook
// that the game installs (LocalizationManager::SetBundleLoader). The loader completes it,
// at once or in a later frame, with the bundle's text or with the reason it failed; the
// localisation package polls it once per frame.

#include <memory>
#include <string>

namespace platform::localization {

class BundleRequest {
 public:
  static std::shared_ptr<BundleRequest> Completed(std::string text);
  static std::shared_ptr<BundleRequest> Failed(std::string error);

  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && ok_; }
  const std::string& text() const { return text_; }
  const std::string& error() const { return error_; }

  // The first completion counts; later ones are ignored.
  void Complete(std::string text);
  void Fail(std::string error);

 private:
  bool done_ = false;
  bool ok_ = false;
  std::string text_;
  std::string error_;
};

}  // namespace platform::localization
