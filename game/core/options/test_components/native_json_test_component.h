#pragma once
// NativeJsonTest: a debugging component that runs two self-tests of the native text and JSON
// reader and logs what they give: slices of the text "test", and the diagnostic text of a
// small parsed document.

#include "engine/object/behaviour.h"

namespace game {

class NativeJsonTest : public engine::Behaviour {
  AERIE_COMPONENT(NativeJsonTest, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<NativeJsonTest>& t) {
    t.Method("DoNativeJsonTest", &NativeJsonTest::DoNativeJsonTest);
  }

  static constexpr const char* kDocument = R"({ "key": true, "key2": false, "arrkey" : ["hello", null] })";

  void DoNativeJsonTest();
};

}  // namespace game
