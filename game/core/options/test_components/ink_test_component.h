#pragma once
// InkTest: a debugging component that plays a compiled ink story on its own. When it starts
// it builds the story from `storyAsset` (read with the native JSON reader), waits one frame,
// then every 2 seconds shows the story's next line in `textMesh` (or logs it when there is
// none) while the story can continue, or else takes the first choice when there are choices.
// A story that cannot be built or fails while running is logged and the component stops.

#include <memory>

#include "engine/object/behaviour.h"
#include "engine/routine/routine.h"
#include "engine/scene/text_asset.h"
#include "engine/ui/text_mesh.h"

namespace platform::ink {
class Story;
}

namespace game {

class InkTest : public engine::Behaviour {
  AERIE_COMPONENT(InkTest, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<InkTest>& t) {
    t.Field("storyAsset", &InkTest::storyAsset);
    t.Field("textMesh", &InkTest::textMesh);
  }
  InkTest();
  ~InkTest() override;

  static constexpr float kStepSeconds = 2.0f;

  engine::Ref<engine::TextAsset> storyAsset;
  engine::Ref<engine::TextMesh> textMesh;

  platform::ink::Story* story() const { return story_.get(); }

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  // One step of play: false once the story failed.
  bool Step();

  std::unique_ptr<platform::ink::Story> story_;
};

}  // namespace game
