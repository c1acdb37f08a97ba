/*
 * Builds an ink story from a JSON text asset and plays it from a coroutine. Run constructs the
 * story once and then calls Step at a fixed pace. Step shows one line or takes one choice, and its
 * result decides whether the loop goes on.
 */
#include "game/core/options/test_components/ink_test_component.h"

#include <exception>
#include <string_view>

#include "engine/log/log.h"
#include "game/core/native_text/native_json.h"
#include "game/core/native_text/native_json_ink_view.h"
#include "platform/ink/story.h"

namespace game {

InkTest::InkTest() = default;
InkTest::~InkTest() = default;

void InkTest::Start() { StartCoroutine(Run()); }

engine::Routine InkTest::Run() {
  engine::TextAsset* asset = storyAsset.Get();
  if (asset == nullptr) {
    engine::Debug::LogError("InkTest: no story asset", this);
    co_return;
  }
  try {
    NativeJson::JsonReader reader;
    const NativeJsonInkView view(reader.ReadJsonData(std::string_view(asset->text())));
    // When reading or construction throws, this assignment is not reached and story_ stays null.
    story_ = std::make_unique<platform::ink::Story>(view);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, this);
    co_return;
  }
  co_yield nullptr;
  while (Step()) co_yield engine::WaitForSeconds(kStepSeconds);
}

bool InkTest::Step() {
  try {
    if (story_->canContinue()) {
      const std::string line = story_->Continue();
      if (engine::TextMesh* mesh = textMesh.Get()) {
        mesh->SetText(line);
      } else {
        engine::Debug::Log(line, this);
      }
    } else if (!story_->currentChoices().empty()) {
      story_->ChooseChoiceIndex(0);
    }
    // Also reached at the story's end, with neither lines nor choices left: the coroutine then
    // keeps polling without effect.
    return true;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, this);
    return false;
  }
}

}  // namespace game
