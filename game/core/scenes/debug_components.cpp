/*
 * The engine drives these components through Awake, Start and Update, and what they touch is
 * mostly their own object and its renderer, text or terrain. The version label is shared by way of
 * a static reference, which a world reset clears together with the warning text. The collector
 * test also acts on the frame's declared expense, and the test scene load goes through a timer to
 * the scene manager.
 */
#include "game/core/scenes/debug_components.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/gc.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/timers/timer_manager.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game {

namespace {
engine::Ref<BetaVersionLabel>& LabelInstance() {
  static engine::Ref<BetaVersionLabel> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] {
  LabelInstance().Reset();
  BetaVersionLabel::warningText.clear();
});

// Destruction is only requested here, so the object is switched off first and does not stay active
// until the request is carried out.
void RemoveObject(engine::Component* c) {
  c->gameObject()->SetActive(false);
  engine::Object::Destroy(c->gameObject());
}
}  // namespace

void GCTest::Update() {
  if (engine::Time::frameCount() % 30 != 0) return;
  const int32_t count = engine::GC::CollectionCount(0);
  const bool collectedSinceLastLook = count != lastCollectionCount;
  // The count is stored before the early return, so a foreign collection costs one look only: the
  // next look compares against the new count.
  lastCollectionCount = count;
  if (collectedSinceLastLook || ExpensiveOperationManager::TotalExpense() > 0.0f) return;
  ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, 5.0f);
  GCManager::GCNow();
  // Read again after the forced collection, or the next look would take this component's own
  // collection for someone else's and skip.
  lastCollectionCount = engine::GC::CollectionCount(0);
}

void CaptureShaders::Start() {
  for (const std::string& name : shaders) {
    // Names that are not found are skipped, so positions in `capturedShaders` need not match those
    // in `shaders`.
    if (engine::Shader* s = engine::Shader::Find(name)) capturedShaders.emplace_back(s);
  }
}

void DebugSwapMaterial::Describe(engine::TypeBuilder<DebugSwapMaterial>& t) {
  t.Field("mats", &DebugSwapMaterial::mats);
  t.Method("NextMaterial", &DebugSwapMaterial::NextMaterial);
  t.Method("ApplyQueueIndex", &DebugSwapMaterial::ApplyQueueIndex);
}

void DebugSwapMaterial::Start() {
  if (auto* r = GetComponent<engine::Renderer>()) {
    if (engine::Material* m = r->sharedMaterial()) renderQueue = m->renderQueue();
  }
}

void DebugSwapMaterial::NextMaterial() {
  auto* r = GetComponent<engine::Renderer>();
  if (r == nullptr || mats.empty()) return;
  // With three materials the index runs 0, 1, 2, 0, so the first call shows slot 1.
  currentIndex = (currentIndex + 1) % static_cast<int32_t>(mats.size());
  r->SetSharedMaterial(mats[static_cast<size_t>(currentIndex)].Get());
}

void DebugSwapMaterial::ApplyQueueIndex() {
  auto* r = GetComponent<engine::Renderer>();
  if (r == nullptr || mats.empty()) return;
  engine::Material* own = r->material();
  if (own == nullptr) return;
  own->SetRenderQueue(renderQueue);
  // The modulo keeps the slot valid if `mats` has shrunk: index 3 with two materials writes slot
  // 1.
  mats[static_cast<size_t>(currentIndex) % mats.size()] = own;
}

BetaVersionLabel* BetaVersionLabel::instance() { return LabelInstance().Get(); }

void BetaVersionLabel::Awake() {
  LabelInstance() = this;
  if (!text) text = GetComponent<engine::TextMesh>();
  if (text) text->SetText(warningText.empty() ? versionString : versionString + "\n" + warningText);
}

void BetaVersionLabel::OnDestroy() {
  // A label that woke later has replaced this one, and its registration must survive.
  if (LabelInstance().Get() == this) LabelInstance().Reset();
}

void LogErrorOnAwake::Awake() { engine::Debug::LogError("LogErrorOnAwake " + gameObject()->name(), gameObject()); }

void DestroyIfFinalRelease::Awake() { RemoveObject(this); }

void SonavixPreview::Awake() { RemoveObject(this); }

void TestSceneLoad::Start() {
  TimerManager::AddTimer(2.0f, TimerManager::Callback(this, &TestSceneLoad::LoadNow), this);
}

void TestSceneLoad::LoadNow() {
  if (DkSceneManager* manager = DkSceneManager::instance()) manager->LoadUniqueSceneAdditive(kScene, true, true);
}

void TestTerrainDataStuff::Awake() {
  engine::TerrainData* data = terrain ? terrain->terrainData() : nullptr;
  if (data == nullptr) return;
  splat = data->GetAlphamaps(0, 0, data->alphamapWidth(), data->alphamapHeight());
}

void TestTerrainDataStuff::Update() {
  if (splat.empty()) return;
  // The volatile target keeps the compiler from dropping the read.
  volatile float sampled = splat[sample_ % splat.size()];
  (void)sampled;
  ++sample_;
}

}  // namespace game
