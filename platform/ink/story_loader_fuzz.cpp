// Fuzz target for the story loader: any bytes are either refused with a StoryException
// or give a story that then runs (a bounded number of lines and choices) without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ink/story.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::ink;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Story story(text);
    story.onError = [](const std::string&, ErrorType) {};
    story.allowExternalFunctionFallbacks = true;
    story.maxStepsPerContinue = 20000;
    story.state().setStorySeed(1);
    for (int turn = 0; turn < 50; ++turn) {
      for (int line = 0; line < 200 && story.canContinue(); ++line) story.Continue();
      auto choices = story.currentChoices();
      if (choices.empty()) break;
      story.ChooseChoiceIndex(turn % static_cast<int>(choices.size()));
    }
    std::string saved = story.state().ToJson();
    Story again(text);
    again.state().LoadJson(saved);
  } catch (const StoryException&) {
    // refused with a message: the expected outcome for bad input
  }
  return 0;
}
