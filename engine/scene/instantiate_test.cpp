/*
 * Checks that copying a live object or a template gives a separate hierarchy whose inner
 * references lead to the copies, with placement, scene and active state as asked or authored. Each
 * test builds a source with the SceneTest helpers, copies it and compares the two. Events() is the
 * shared, ordered record of probe callbacks, so a test that compares it exactly must either clear
 * it after its setup or build only sources that log nothing themselves.
 */
#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

class InstantiateTest : public SceneTest {};

TEST_F(InstantiateTest, ACopyTakesTheHierarchyAndPointsInnerReferencesAtTheCopies) {
  GameObject* outside = MakeObject("outside");
  GameObject* root = MakeObject("bird");
  GameObject* wing = MakeObject("wing", root);
  GameObject* off = MakeObject("off", root);
  off->SetActive(false);
  root->SetTag("Player");
  root->SetLayer(3);
  wing->SetStatic(true);
  wing->transform()->SetLocalPosition({1, 0, 0});
  auto* p = root->AddComponent<Probe>();
  p->speed = 4;
  p->target = wing;
  p->partner = wing->AddComponent<Probe>();
  // One entry points out of the hierarchy and one into it, so a single list shows both outcomes:
  // the first must stay as it is, the second must become the copied child.
  p->others = {outside, off};
  p->settings.anchor = root;
  p->settingsList.resize(1);
  p->settingsList[0].anchor = wing;
  p->SetEnabled(false);
  // Anything the setup logged would otherwise stand ahead of the copy's callbacks in the exact
  // comparison at the end.
  Events().clear();

  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "bird(Clone)");
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_EQ(copy->layer(), 3);
  // Children keep their order, so wing is child 0 and off is child 1; the lookups below depend on
  // both being there.
  ASSERT_EQ(copy->transform()->childCount(), 2);
  GameObject* wingCopy = copy->transform()->GetChild(0)->gameObject();
  GameObject* offCopy = copy->transform()->GetChild(1)->gameObject();
  EXPECT_EQ(wingCopy->name(), "wing");
  EXPECT_TRUE(wingCopy->isStatic());
  EXPECT_FALSE(copy->isStatic());
  EXPECT_EQ(wingCopy->transform()->localPosition(), Vector3(1, 0, 0));
  EXPECT_FALSE(offCopy->activeSelf());
  Probe* pc = copy->GetComponent<Probe>();
  ASSERT_NE(pc, nullptr);
  EXPECT_FLOAT_EQ(pc->speed, 4.0f);
  EXPECT_FALSE(pc->enabled());
  EXPECT_EQ(pc->target.Get(), wingCopy);
  EXPECT_EQ(pc->partner.Get(), wingCopy->GetComponent<Probe>());
  EXPECT_EQ(pc->others[0].Get(), outside);  // outside the copied hierarchy: unchanged
  EXPECT_EQ(pc->others[1].Get(), offCopy);
  EXPECT_EQ(pc->settings.anchor.Get(), copy);
  EXPECT_EQ(pc->settingsList[0].anchor.Get(), wingCopy);
  // The original is untouched; the copy woke at once (the disabled probe wakes but is not enabled).
  EXPECT_EQ(p->target.Get(), wing);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Awake bird(Clone)", "Awake wing", "OnEnable wing"}));
}

TEST_F(InstantiateTest, PlacementUnderAParentInLocalOrWorldPoseOrAtAGivenPose) {
  GameObject* original = MakeObject("o");
  original->transform()->SetPosition({1, 2, 3});
  GameObject* parent = MakeObject("p");
  parent->transform()->SetPosition({10, 0, 0});

  // The parent stands at x = 10. Passing false keeps the local position, so (1, 2, 3) is now
  // measured from the parent; passing true keeps the world position, so the local x has to become
  // -9.
  GameObject* local = Instantiate(original, parent->transform(), false);
  EXPECT_EQ(local->transform()->parent(), parent->transform());
  EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 2, 3));
  GameObject* world = Instantiate(original, parent->transform(), true);
  EXPECT_EQ(world->transform()->position(), Vector3(1, 2, 3));
  // The given position is a world position even with a parent: the copy lands at (0, 5, 0), not at
  // (10, 5, 0).
  GameObject* placed = Instantiate(original, Vector3(0, 5, 0), Quaternion::identity, parent->transform());
  EXPECT_EQ(placed->transform()->position(), Vector3(0, 5, 0));
  EXPECT_EQ(placed->transform()->parent(), parent->transform());
  // Copying a component copies its whole object and answers the matching component on the new one.
  Probe* c = Instantiate(original->AddComponent<Probe>());
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->gameObject(), original);
  EXPECT_EQ(c->gameObject()->name(), "o(Clone)");
}

TEST_F(InstantiateTest, TemplateCopiesWakeAsAuthoredAndJoinTheParentsScene) {
  AddTemplate("egg", "objects:\n  - {id: 1, name: Egg, components: [{type: Probe}]}\n");
  AddTemplate("sleeper", "objects:\n  - {id: 1, name: Sleeper, active: false, components: [{type: Probe}]}\n");
  AddScene("nest", "objects:\n  - {id: 1, name: Nest}\n");
  AddScene("other", "objects: []\n");
  Scene* other = Load("other");
  Scene* nest = Load("nest");
  // The scene loaded first stays active, so the egg can only have got "nest" from its parent,
  // while the sleeper, which has no parent, goes to "other".
  ASSERT_EQ(SceneManager::GetActiveScene(), other);
  GameObject* nestRoot = Find(nest, "Nest");

  GameObject* egg = InstantiateTemplate("egg", nestRoot->transform());
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->name(), "Egg(Clone)");
  EXPECT_EQ(egg->scene(), nest);
  EXPECT_TRUE(egg->activeInHierarchy());
  GameObject* sleeper = InstantiateTemplate("sleeper", Vector3(1, 1, 1), Quaternion::identity);
  ASSERT_NE(sleeper, nullptr);
  EXPECT_EQ(sleeper->scene(), other);
  EXPECT_FALSE(sleeper->activeSelf());
  // The sleeper adds nothing here: it was authored inactive, so its probe has not woken.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Egg(Clone)", "OnEnable Egg(Clone)"}));

  EXPECT_EQ(InstantiateTemplate("missing"), nullptr);
  EXPECT_TRUE(LoggedError("templates/missing.yaml: cannot be read"));
  EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
  EXPECT_TRUE(LoggedError("Instantiate: the object to copy is null or destroyed"));
}

}  // namespace
}  // namespace engine::scene_test
