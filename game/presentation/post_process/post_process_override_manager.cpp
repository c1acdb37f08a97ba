/*
 * Keeps a static list of requests and a cached level that adding and removing keep equal to the
 * highest request in the list. The loading screen's hook goes through the same two calls.
 * Separately, each manager instance switches off the layer on its own object and disposes of its
 * volume.
 */
#include "game/presentation/post_process/post_process_override_manager.h"

#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"

namespace game {

namespace {
// The requests go with the world: a test or a run that ends does not leave its hosts behind.
const int resetHook = engine::World::AddResetHook([] { PostProcessOverrideManager::ResetForTests(); });
}  // namespace

void PostProcessOverrideManager::Describe(engine::TypeBuilder<PostProcessOverrideManager>& t) {
  t.Field("modalUIProfile", &PostProcessOverrideManager::modalUIProfile);
  t.Field("offProfile", &PostProcessOverrideManager::offProfile);
  t.Field("_layer", &PostProcessOverrideManager::_layer);
}

void PostProcessOverrideManager::AddPostProcessOverride(const PostProcessOverrideData& data) {
  // Requests are not merged by host: a host that asks twice holds two entries and must withdraw
  // twice.
  overriders.push_back(data);
  if (data.type > currentOverride) SetOverride(data.type);
}

void PostProcessOverrideManager::RemovePostProcessOverride(const void* host) {
  for (std::size_t i = 0; i < overriders.size(); ++i) {
    if (overriders[i].host != host) continue;
    const PostProcessOverride removed = overriders[i].type;
    overriders[i] = overriders.back();
    overriders.pop_back();
    // Removing a lower request cannot change the level, so the list is searched again only when
    // the removed one equalled it. With two OFF requests, removing one finds OFF again and sets
    // nothing.
    if (removed == currentOverride) {
      const PostProcessOverride highest = HighestOverride();
      if (highest != currentOverride) SetOverride(highest);
    }
    return;
  }
}

PostProcessOverrideManager::PostProcessOverride PostProcessOverrideManager::HighestOverride() {
  PostProcessOverride highest = NONE;
  for (const auto& o : overriders) highest = o.type > highest ? o.type : highest;
  return highest;
}

void PostProcessOverrideManager::LoadingScreenRequest(engine::Camera* camera, const void* host, bool off) {
  // Withdrawal comes before the camera check, so a request can be taken back after its camera has
  // gone.
  if (!off) {
    RemovePostProcessOverride(host);
    return;
  }
  if (camera == nullptr || camera->gameObject()->GetComponent<PostProcessOverrideManager>() == nullptr) return;
  AddPostProcessOverride({host, OFF});
}

void PostProcessOverrideManager::ResetForTests() {
  overriders.clear();
  currentOverride = NONE;
}

void PostProcessOverrideManager::OnEnable() {
  // The layer is looked up on the first enable only, so it must be on the object by then;
  // switching it off is repeated at every enable.
  if (!layerLookedUp_) {
    postProcessLayer = gameObject()->GetComponent<engine::PostProcessLayer>();
    layerLookedUp_ = true;
  }
  if (postProcessLayer) postProcessLayer->SetEnabled(false);
}

void PostProcessOverrideManager::OnDisable() {
  if (!ppVolume) return;
  // Destroys the volume's whole object, not just the component; clearing the reference keeps a
  // later disable from asking again.
  engine::Object::Destroy(ppVolume->gameObject());
  ppVolume.Reset();
}

}  // namespace game
