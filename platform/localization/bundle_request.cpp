/*
 * Moves a request from pending to done once: both factories go through Complete or Fail, so a
 * request that is born finished obeys the same done_ guard as one finished later.
 */
#include "platform/localization/bundle_request.h"

namespace platform::localization {

std::shared_ptr<BundleRequest> BundleRequest::Completed(std::string text) {
  auto r = std::make_shared<BundleRequest>();
  r->Complete(std::move(text));
  return r;
}

std::shared_ptr<BundleRequest> BundleRequest::Failed(std::string error) {
  auto r = std::make_shared<BundleRequest>();
  r->Fail(std::move(error));
  return r;
}

void BundleRequest::Complete(std::string text) {
  if (done_) return;
  done_ = true;
  ok_ = true;
  text_ = std::move(text);
}

void BundleRequest::Fail(std::string error) {
  if (done_) return;
  done_ = true;
  ok_ = false;
  error_ = std::move(error);
}

}  // namespace platform::localization
