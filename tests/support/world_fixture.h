#pragma once
// A test fixture for engine and game tests: every test starts with a fresh World (the test
// environment resets it before each test), and the fixture builds objects, steps frames and
// reads the log captured since the test began.
//
//   class PlayerTest : public aerie::testing::WorldTest {};
//   TEST_F(PlayerTest, Walks) {
//     auto* go = MakeObject("player");
//     auto* p = go->AddComponent<Player>();
//     StepFrames(10);
//     EXPECT_FALSE(log.Contains(engine::LogType::Error, "player"));
//   }

#include <gtest/gtest.h>

#include <string_view>

#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "tests/support/test_environment.h"

namespace aerie::testing {

class WorldTest : public ::testing::Test {
 protected:
  engine::World& world() { return engine::World::Current(); }

  // A new active object at the origin; with a parent, as its child (keeping local values).
  engine::GameObject* MakeObject(std::string_view name = "object", engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name);
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // A new inactive object, as the scene reader builds them.
  engine::GameObject* MakeInactiveObject(std::string_view name = "object") {
    return engine::GameObject::CreateInactive(name);
  }
  template <typename T>
  T* MakeComponent(std::string_view name = "object") {
    return MakeObject(name)->AddComponent<T>();
  }

  void StepFrame() { world().RunFrame(); }
  void StepFrames(int n) { world().RunFrames(n); }
  // Runs frames until `seconds` of game time have passed (at least one frame).
  void StepSeconds(float seconds) {
    const float end = engine::Time::time() + seconds;
    do {
      StepFrame();
    } while (engine::Time::time() + 1e-6f < end);
  }

  bool LoggedError(std::string_view text) const { return log.Contains(engine::LogType::Error, text); }
  bool LoggedException(std::string_view text) const { return log.Contains(engine::LogType::Exception, text); }

  engine::LogCapture log;
};

}  // namespace aerie::testing
