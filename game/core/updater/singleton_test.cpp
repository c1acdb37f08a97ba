/*
 * Exercises both ways a service can become the registered instance: through its own creation
 * callback, or through an earlier request that finds it by search. The service counts its Init
 * calls, which shows whether registration happened once, twice or not at all. The registered
 * reference is static and outlives a single test, so the world is reset before and after each one.
 */
#include "game/core/updater/singleton.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace game {
namespace {

class TestService : public Singleton<TestService> {
  AERIE_COMPONENT(TestService, engine::Behaviour)

 public:
  void Init() override { ++inits; }
  int inits = 0;
};

// Asks for the service from its own creation callback, before the service's has run.
class EarlyAsker : public engine::Behaviour {
  AERIE_COMPONENT(EarlyAsker, engine::Behaviour)

 public:
  static inline TestService* seen = nullptr;

 protected:
  void Awake() override { seen = TestService::instance(); }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    EarlyAsker::seen = nullptr;
  }
  void TearDown() override { engine::World::Reset(); }
};

TEST_F(SingletonTest, AccessBeforeTheCreationCallbackRegistersAndInitialisesOnce) {
  // Creation callbacks wait while the object is inactive, so both components are in place before
  // either runs. The asker is added first so that its request comes before the service registers
  // itself.
  engine::GameObject* go = engine::GameObject::CreateInactive("services");
  go->AddComponent<EarlyAsker>();
  auto* service = go->AddComponent<TestService>();
  go->SetActive(true);
  EXPECT_EQ(EarlyAsker::seen, service);
  EXPECT_EQ(service->inits, 1) << "its own creation callback found it registered";
  EXPECT_EQ(TestService::instance(), service);
  EXPECT_EQ(service->inits, 1);
}

TEST_F(SingletonTest, TheFirstRegisteredWinsAndTheOtherIsLeftAlone) {
  auto* first = engine::GameObject::Create("a")->AddComponent<TestService>();
  // Awake finds a live instance and returns before Init, hence the count of 0 below.
  auto* second = engine::GameObject::Create("b")->AddComponent<TestService>();
  EXPECT_EQ(TestService::instance(), first);
  EXPECT_EQ(first->inits, 1);
  EXPECT_EQ(second->inits, 0);
  EXPECT_TRUE(engine::Object::IsAlive(second));
}

TEST_F(SingletonTest, ExistsNeverSearchesAndADestroyedInstanceIsReplacedOnTheNextAccess) {
  EXPECT_FALSE(TestService::Exists());
  EXPECT_EQ(TestService::instance(), nullptr) << "none in the loaded scenes";

  auto* first = engine::GameObject::Create("a")->AddComponent<TestService>();
  EXPECT_TRUE(TestService::Exists());
  engine::GameObject* hidden = engine::GameObject::CreateInactive("b");
  // Being inactive keeps this one from registering, so destroying the first leaves no instance
  // until SetActive.
  auto* second = hidden->AddComponent<TestService>();
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(TestService::Exists());
  hidden->SetActive(true);  // its creation callback registers it
  EXPECT_TRUE(TestService::Exists());
  EXPECT_EQ(TestService::instance(), second);
  EXPECT_EQ(second->inits, 1);
}

TEST_F(SingletonTest, QuittingClearsTheInstance) {
  engine::GameObject::Create("a")->AddComponent<TestService>();
  ASSERT_TRUE(TestService::Exists());
  // Quitting reaches OnApplicationQuit, which resets the static reference.
  engine::World::Current().Quit();
  EXPECT_FALSE(TestService::Exists());
}

}  // namespace
}  // namespace game
