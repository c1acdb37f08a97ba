/*
 * Runs the wired scene actions on defeat. A check after loading logs each set entry that cannot
 * run, so the defeat itself can pass over it without a word.
 */
#include "game/player/damage/exec_on_defeat.h"

#include <fmt/format.h>

#include <string>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

void ExecOnDefeat::Describe(engine::TypeBuilder<ExecOnDefeat>& t) {
  t.Field("execOnDefeat", &ExecOnDefeat::execOnDefeat);
}

void ExecOnDefeat::OnAfterDeserialize() {
  for (size_t i = 0; i < execOnDefeat.size(); ++i) {
    engine::Object* entry = execOnDefeat[i].Get();
    // An empty slot is passed over without a log; only a set object that lacks IExec is reported.
    if (entry == nullptr || dynamic_cast<IExec*>(entry) != nullptr) continue;
    const engine::Scene* scene = gameObject()->scene();
    engine::Debug::LogError(
        fmt::format("{} '{}': execOnDefeat[{}] ('{}') is not an IExec; skipped",
                    scene != nullptr ? scene->path() : std::string("(no scene)"), name(), i, entry->name()),
        this);
  }
}

void ExecOnDefeat::OnDefeated() {
  for (const engine::Ref<engine::Object>& r : execOnDefeat) {
    if (auto* exec = dynamic_cast<IExec*>(r.Get())) exec->Execute();
  }
}

}  // namespace game
