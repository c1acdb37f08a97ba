// The two content notifications: a component hears OnAfterDeserialize once its authored
// fields are filled (a scene or template build, a copy made by Instantiate) and
// OnBeforeSerialize before its data is copied out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

// Keeps a run-time value next to its authored one, as a baked graph keeps its flat arrays.
class Recorder : public Behaviour {
  AERIE_COMPONENT(Recorder, Behaviour)
 public:
  static void Describe(TypeBuilder<Recorder>& t) {
    t.Field("value", &Recorder::value);
    t.Field("target", &Recorder::target);
    t.Field("fail", &Recorder::fail);
  }
  int value = 0;
  Ref<GameObject> target;
  bool fail = false;
  int runtimeValue = 0;  // not authored: rebuilt from `value` on every read
  bool awake = false;

  void OnAfterDeserialize() override {
    runtimeValue = value;
    GameObject* t = target.Get();
    Events().push_back(fmt::format("read {} {} {} {}", gameObject()->name(), value, t ? t->name() : "none",
                                   awake ? "awake" : "asleep"));
    if (fail) throw std::runtime_error("recorder cannot read");
  }
  void OnBeforeSerialize() override {
    value = runtimeValue;
    Events().push_back(fmt::format("write {} {}", gameObject()->name(), value));
  }

 protected:
  void Awake() override {
    awake = true;
    Events().push_back("Awake " + gameObject()->name());
  }
};

class ContentNotificationsTest : public SceneTest {};

TEST_F(ContentNotificationsTest, EveryFilledComponentHearsOnceWithReferencesResolvedBeforeAnythingWakes) {
  AddTemplate("nest", R"(
objects:
  - {id: 1, name: Nest, components: [{type: Recorder, fields: {value: 1, target: {ref: 2}}}]}
  - {id: 2, name: Egg, parent: 1, components: [{type: Recorder, fields: {value: 2}}]}
)");
  AddScene("yard", R"(
objects:
  - {id: 1, name: Tree, components: [{type: Recorder, fields: {value: 3, target: {ref: 2}}}]}
  - {id: 2, name: Owl, template: nest, components: [{type: Recorder, fields: {value: 30}}]}
  - {id: 3, name: Bare}
)");
  Scene* yard = Load("yard");
  ASSERT_NE(yard, nullptr);
  // The template is built (and read) on first use and written as it is copied; the instance's
  // copies are read once, after its own values are set, at the end of the scene's build.
  EXPECT_EQ(Events(), (std::vector<std::string>{"read Nest 1 Egg asleep", "read Egg 2 none asleep", "write Nest 1",
                                                "write Egg 2", "read Tree 3 Owl asleep", "read Owl 30 Egg asleep",
                                                "read Egg 2 none asleep", "Awake Tree", "Awake Owl", "Awake Egg"}));
  EXPECT_EQ(Find(yard, "Owl")->GetComponent<Recorder>()->runtimeValue, 30);
}

TEST_F(ContentNotificationsTest, InstantiateWritesTheOriginalFirstAndReadsTheCopyBeforeItWakes) {
  GameObject* root = MakeObject("Hawk");
  GameObject* wing = MakeObject("Wing", root);
  auto* r = root->AddComponent<Recorder>();
  r->target = wing;
  r->runtimeValue = 7;  // changed at run time: the write brings the authored value up to date
  Events().clear();

  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"write Hawk 7", "read Hawk 7 Wing asleep", "Awake Hawk(Clone)"}));
  auto* rc = copy->GetComponent<Recorder>();
  EXPECT_EQ(rc->target.Get(), copy->transform()->GetChild(0)->gameObject());  // read after the references moved
  EXPECT_EQ(rc->runtimeValue, 7);

  Events().clear();
  GameObject* asleep = InstantiateInactive(root);
  EXPECT_EQ(Events(), (std::vector<std::string>{"write Hawk 7", "read Hawk 7 Wing asleep"}));
  EXPECT_FALSE(asleep->GetComponent<Recorder>()->awake);
}

TEST_F(ContentNotificationsTest, AThrowingNotificationIsLoggedAndTheRestGoesOn) {
  AddScene("yard", R"(
objects:
  - {id: 1, name: Bad, components: [{type: Recorder, fields: {value: 1, fail: true}}]}
  - {id: 2, name: Good, components: [{type: Recorder, fields: {value: 2}}]}
)");
  Scene* yard = Load("yard");
  EXPECT_TRUE(LoggedException("recorder cannot read"));
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"read Bad 1 none asleep", "read Good 2 none asleep", "Awake Bad", "Awake Good"}));
  EXPECT_EQ(Find(yard, "Good")->GetComponent<Recorder>()->runtimeValue, 2);
}

}  // namespace
}  // namespace engine::scene_test
