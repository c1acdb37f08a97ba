/*
 * Checks that the reference walk reaches the different places where a described value can hold an
 * object, and that the slots can be written through their descriptions. The test fills a Nest,
 * counts and reads its slots in a first walk, then points the filled ones at a single object in a
 * second walk and reads the fields back.
 */
#include "engine/object/object_references.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::TypeBuilder;
using engine::TypeDesc;

struct Leash {
  AERIE_STRUCT(Leash)
  Ref<GameObject> holder;
  // Plain integers hold no references, so this list must add nothing to the slot count.
  std::vector<int32_t> knots;
  static void Describe(TypeBuilder<Leash>& t) {
    t.Field("holder", &Leash::holder);
    t.Field("knots", &Leash::knots);
  }
};

class Perch : public engine::Behaviour {
  AERIE_COMPONENT(Perch, engine::Behaviour)
 public:
  // A raw pointer, unlike the Ref fields elsewhere, and declared in the base class, so it is seen
  // only if the walk climbs from Nest to Perch.
  GameObject* post = nullptr;
  static void Describe(TypeBuilder<Perch>& t) { t.Field("post", &Perch::post); }
};

// References in every place a described value can hold them, its base class included.
class Nest : public Perch {
  AERIE_COMPONENT(Nest, Perch)
 public:
  Ref<GameObject> mate;
  std::vector<Ref<GameObject>> eggs;
  std::map<std::string, Ref<GameObject>> byName;
  Leash leash;
  std::vector<Leash> leashes;
  std::vector<float> sizes;
  static void Describe(TypeBuilder<Nest>& t) {
    t.Field("mate", &Nest::mate);
    t.Field("eggs", &Nest::eggs);
    t.Field("byName", &Nest::byName);
    t.Field("leash", &Nest::leash);
    t.Field("leashes", &Nest::leashes);
    t.Field("sizes", &Nest::sizes);
  }
};

class ObjectReferencesTest : public aerie::testing::WorldTest {};

TEST_F(ObjectReferencesTest, EveryReferenceSlotIsVisitedAndCanBeRepointed) {
  auto* nest = MakeComponent<Nest>("nest");
  GameObject* a = MakeObject("a");
  GameObject* b = MakeObject("b");
  GameObject* c = MakeObject("c");
  GameObject* d = MakeObject("d");
  GameObject* e = MakeObject("e");
  GameObject* f = MakeObject("f");
  nest->post = a;
  nest->mate = b;
  // The second egg stays empty to show that a slot is reported even when it refers to nothing.
  nest->eggs = {c, nullptr};
  nest->byName = {{"d", d}};
  nest->leash.holder = e;
  nest->leashes.resize(1);
  nest->leashes[0].holder = f;
  nest->sizes = {1, 2};

  std::vector<std::string> seen;
  int slots = 0;
  engine::ForEachObjectReference(nest, [&](void* slot, const TypeDesc& desc) {
    ++slots;
    if (Object* o = desc.getObject(slot)) seen.push_back(o->name());
  });
  // Sorting keeps the check independent of the order in which fields and base classes are visited.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  // The slots are post, mate, two eggs, one map value, leash.holder and leashes[0].holder; knots
  // and sizes add none.
  EXPECT_EQ(slots, 7);  // the empty egg slot too

  GameObject* copy = MakeObject("copy");
  engine::ForEachObjectReference(nest, [&](void* slot, const TypeDesc& desc) {
    // Empty slots are left alone here, so eggs[1] stays empty.
    if (desc.getObject(slot) != nullptr) {
      EXPECT_TRUE(desc.setObject(slot, copy));
    }
  });
  EXPECT_EQ(nest->post, copy);
  EXPECT_EQ(nest->mate.Get(), copy);
  EXPECT_EQ(nest->eggs[0].Get(), copy);
  EXPECT_EQ(nest->byName["d"].Get(), copy);
  EXPECT_EQ(nest->leash.holder.Get(), copy);
  EXPECT_EQ(nest->leashes[0].holder.Get(), copy);
}

}  // namespace
