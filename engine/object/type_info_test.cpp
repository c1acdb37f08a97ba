/*
 * Checks how engine types describe themselves at run time, and how that description is used to
 * create, read, write and call objects by name. The sample types at the top list their fields,
 * properties and methods in Describe; the tests look up the resulting TypeInfo and compare it with
 * what was declared, or use it to reach into a live object. The order of entries in Describe and
 * the flags given there decide the saved lists, so a change to a sample type also changes the
 * lists expected further down. The last tests deliver messages and scene events, which find their
 * handlers by the same method names.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/events/scene_event.h"
#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::FieldInfo;
using engine::GameObject;
using engine::TypeBuilder;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::ValueKind;

// A plain struct, not an engine object: it is described like a component but is only reached as a
// value inside AutoSaved.
struct SaveableTime {
  AERIE_STRUCT(SaveableTime)
  int32_t lowInt = 0;
  int32_t highInt = 0;
  static void Describe(TypeBuilder<SaveableTime>& t) {
    t.Field("lowInt", &SaveableTime::lowInt, engine::kSaved);
    t.Field("highInt", &SaveableTime::highInt, engine::kSaved);
  }
};

enum class Mood { Calm, Angry };

class Damageable : public engine::Behaviour {
  AERIE_COMPONENT(Damageable, engine::Behaviour)
 public:
  float maxHealth = 10;
  int32_t hits = 0;
  bool GetDefeated() const { return defeated_; }
  void SetDefeated(bool d) { defeated_ = d; }
  // A constant is enough, because the tests only need a property that has a getter and no setter.
  int32_t GetHealth() const { return 7; }
  std::string lastMessage;
  // The cast drops the fraction, so 2.9 gives "hit 2". The text shows which number arrived after
  // the argument was converted.
  void Hit(float amount) { lastMessage = "hit " + std::to_string(static_cast<int>(amount)); }

  static void Describe(TypeBuilder<Damageable>& t) {
    // No flags are passed, so the field can be found by name but stays out of SavedFields.
    t.Field("maxHealth", &Damageable::maxHealth);
    t.Field("hits", &Damageable::hits, engine::kSaved | engine::kAuthored);
    // Saved for Damageable itself, but kPrivate keeps it out of the list of a derived type such as
    // AutoSaved.
    t.Field("secret", &Damageable::secret_, engine::kSaved | engine::kPrivate);
    t.Property("defeated", &Damageable::GetDefeated, &Damageable::SetDefeated);
    t.Property("health", &Damageable::GetHealth);  // no setter: never saved
    t.Method("Hit", &Damageable::Hit);
  }

 private:
  bool defeated_ = false;
  int32_t secret_ = 0;
};

struct IMarker {
  virtual ~IMarker() = default;
  // With a virtual destructor and a data member this base takes up room, so the Damageable part
  // that follows it lies at an offset from the start of the object.
  int mark = 1;
};

// The interface comes first, so the engine-object part does not start the object.
class AutoSaved : public IMarker, public Damageable {
  AERIE_COMPONENT(AutoSaved, Damageable)
 public:
  std::vector<int32_t> counts;
  std::vector<std::string> names;
  std::vector<int32_t> slots;  // the same container type as counts, but a fixed array
  std::map<std::string, int32_t> globals;
  SaveableTime when;
  std::vector<SaveableTime> times;
  Mood mood = Mood::Calm;
  uint32_t mask = 0;
  engine::Vector3 offset;
  engine::Ref<engine::Transform> target;
  int32_t GetLevel() const { return level_; }
  void SetLevel(int32_t v) { level_ = v; }
  float GetSpeed() { return speed_; }  // a getter that is not const
  // Takes its value by reference while GetSpeed returns by value, so the property has to accept
  // accessors of different shapes.
  void SetSpeed(const float& v) { speed_ = v; }
  engine::Object* lastObject = nullptr;
  void Take(engine::Transform* t) { lastObject = t; }
  int landed = 0;
  void OnLanded() { ++landed; }

  static void Describe(TypeBuilder<AutoSaved>& t) {
    t.Field("counts", &AutoSaved::counts, engine::kSaved);
    // kArray makes the descriptor report Array for this vector; without the flag a vector such as
    // counts is reported as List.
    t.Field("names", &AutoSaved::names, engine::kSaved | engine::kArray);
    t.Field("slots", &AutoSaved::slots, engine::kAuthored | engine::kArray);
    t.Field("globals", &AutoSaved::globals, engine::kSaved);
    t.Field("when", &AutoSaved::when, engine::kSaved);
    t.Field("times", &AutoSaved::times, engine::kSaved);
    t.Field("mood", &AutoSaved::mood, engine::kSaved);
    t.Field("mask", &AutoSaved::mask, engine::kSaved);
    t.Field("offset", &AutoSaved::offset);
    t.Field("target", &AutoSaved::target);
    t.Property("level", &AutoSaved::GetLevel, &AutoSaved::SetLevel);
    t.Property("speed", &AutoSaved::GetSpeed, &AutoSaved::SetSpeed);
    t.Method("Take", &AutoSaved::Take);
    t.Method("OnLanded", &AutoSaved::OnLanded);
  }

 private:
  int32_t level_ = 0;
  float speed_ = 1.5f;
};

// Struck by the bird: the strike's impulse and where the bird was.
class Struck : public engine::Behaviour {
  AERIE_COMPONENT(Struck, engine::Behaviour)
 public:
  std::vector<engine::VectorPair> strikes;
  // Starts at a value no test case expects, so a call that delivers 0 can be told from no call at
  // all.
  float lastAmount = -1.0f;
  void OnPetAttack(const engine::VectorPair& strike) { strikes.push_back(strike); }
  void Hit(float amount) { lastAmount = amount; }

  static void Describe(TypeBuilder<Struck>& t) {
    t.Method("OnPetAttack", &Struck::OnPetAttack);
    t.Method("Hit", &Struck::Hit);
  }
};

// Authored scene events and animation events store the kind as this index: a new kind must
// not move the old ones.
static_assert(std::is_same_v<std::variant_alternative_t<1, engine::Argument>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<2, engine::Argument>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<3, engine::Argument>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<4, engine::Argument>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<5, engine::Argument>, engine::Object*>);
// MethodInfo::parameter holds this same index for a handler that takes a pair, which the pair test
// below relies on.
static_assert(std::is_same_v<std::variant_alternative_t<6, engine::Argument>, engine::VectorPair>);

// Reduces field or property entries to their names, keeping the order, so that one comparison
// checks both content and order.
template <typename T>
std::vector<std::string> Names(const std::vector<const T*>& v) {
  std::vector<std::string> out;
  for (auto* m : v) out.push_back(m->name);
  return out;
}

class TypeRegistryTest : public aerie::testing::WorldTest {};

TEST_F(TypeRegistryTest, TypesAreRegisteredByNameAtStartUp) {
  const TypeInfo* t = TypeRegistry::Find("AutoSaved");
  ASSERT_NE(t, nullptr);
  // Types are compared by address, so there must be one TypeInfo per type. The base is the one
  // named in AERIE_COMPONENT; IMarker plays no part although it comes first in the class.
  EXPECT_EQ(t->base(), &Damageable::StaticType());
  EXPECT_TRUE(t->IsSubclassOf(engine::Behaviour::StaticType()));
  EXPECT_TRUE(t->CanCreate());
  EXPECT_NE(TypeRegistry::Find("SaveableTime"), nullptr);
  EXPECT_NE(TypeRegistry::Find("Transform"), nullptr);
  EXPECT_EQ(TypeRegistry::Find("Nothing"), nullptr);
}

TEST_F(TypeRegistryTest, SavedMembersOwnFirstThenInheritedWithoutBasePrivatesOrReadOnlyProperties) {
  const TypeInfo& t = AutoSaved::StaticType();
  // Follows the order of Describe. Missing are slots (authored only), offset, target and maxHealth
  // (no flags) and secret (private to the base); hits comes last because it is inherited.
  EXPECT_EQ(Names(t.SavedFields()),
            (std::vector<std::string>{"counts", "names", "globals", "when", "times", "mood", "mask", "hits"}));
  // The type's own two come first, then the inherited defeated. The property health is left out
  // because it cannot be set.
  EXPECT_EQ(Names(t.SavedProperties()), (std::vector<std::string>{"level", "speed", "defeated"}));
  // The base class saves its own private member.
  EXPECT_EQ(Names(Damageable::StaticType().SavedFields()), (std::vector<std::string>{"hits", "secret"}));
  EXPECT_EQ(Names(Damageable::StaticType().SavedProperties()), (std::vector<std::string>{"defeated"}));
  EXPECT_TRUE(SaveableTime::StaticType().SavedProperties().empty());
}

TEST_F(TypeRegistryTest, DeclaredTypesDescribeEachMember) {
  const TypeInfo& t = AutoSaved::StaticType();
  // An element of Opaque means there is no element kind to check for that member.
  struct Case {
    const char* field;
    ValueKind kind;
    ValueKind element;
  };
  const Case cases[] = {
      {"counts", ValueKind::List, ValueKind::Int32},       {"names", ValueKind::Array, ValueKind::String},
      {"globals", ValueKind::Map, ValueKind::Int32},       {"when", ValueKind::Struct, ValueKind::Opaque},
      {"times", ValueKind::List, ValueKind::Struct},       {"mood", ValueKind::Enum, ValueKind::Opaque},
      {"mask", ValueKind::UInt32, ValueKind::Opaque},      {"offset", ValueKind::Vector3, ValueKind::Opaque},
      {"target", ValueKind::ObjectRef, ValueKind::Opaque}, {"maxHealth", ValueKind::Float, ValueKind::Opaque},
      {"slots", ValueKind::Array, ValueKind::Int32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const FieldInfo* f = t.FindField(c.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type->kind, c.kind);
    // Guards the dereference below: element is read only for the containers in the table.
    if (c.element != ValueKind::Opaque) {
      EXPECT_EQ(f->type->element->kind, c.element);
    }
  }
  EXPECT_EQ(t.FindField("globals")->type->key->kind, ValueKind::String);
  // A nested struct points to its own TypeInfo, which is how a reader gets from the member to the
  // fields inside it.
  EXPECT_EQ(t.FindField("when")->type->structType, &SaveableTime::StaticType());
  EXPECT_EQ(&t.FindField("target")->type->targetType(), &engine::Transform::StaticType());
  EXPECT_EQ(t.FindProperty("defeated")->type->kind, ValueKind::Bool);
}

TEST_F(TypeRegistryTest, SceneReaderPathCreatesByNameAndSetsFields) {
  GameObject* go = MakeObject("turret");
  engine::Component* c = go->AddComponent("AutoSaved");
  ASSERT_NE(c, nullptr);
  auto* a = dynamic_cast<AutoSaved*>(c);
  ASSERT_NE(a, nullptr);
  const TypeInfo& t = c->GetType();

  // An inherited field, reached through an object whose base part is not at its start.
  *static_cast<float*>(t.FindField("maxHealth")->Address(c)) = 42.0f;
  EXPECT_EQ(a->maxHealth, 42.0f);
  const engine::TypeDesc* mood = t.FindField("mood")->type;
  // Enums are written as integers through setInt: 1 is the second enumerator, Angry.
  mood->setInt(t.FindField("mood")->Address(c), 1);
  EXPECT_EQ(a->mood, Mood::Angry);

  // Containers through their descriptors.
  void* counts = t.FindField("counts")->Address(c);
  // One descriptor serves each vector of this type, so the container's address is passed to each
  // call. append returns the address of the new element, which the caller then fills in.
  const engine::TypeDesc* list = t.FindField("counts")->type;
  *static_cast<int32_t*>(list->append(counts)) = 5;
  *static_cast<int32_t*>(list->append(counts)) = 6;
  EXPECT_EQ(list->count(counts), 2u);
  EXPECT_EQ(*static_cast<int32_t*>(list->at(counts, 1)), 6);
  const engine::TypeDesc* map = t.FindField("globals")->type;
  std::string key = "coins";
  int32_t value = 3;
  // Key and value are passed as untyped pointers, so they must point to the exact types the map
  // was described with, here std::string and int32_t.
  map->insert(t.FindField("globals")->Address(c), &key, &value);
  EXPECT_EQ(a->globals.at("coins"), 3);
  int entries = 0;
  map->forEach(t.FindField("globals")->Address(c), &entries,
               [](void* ctx, const void*, void*) { ++*static_cast<int*>(ctx); });
  EXPECT_EQ(entries, 1);
  // A nested struct's own fields.
  void* when = t.FindField("when")->Address(c);
  *static_cast<int32_t*>(SaveableTime::StaticType().FindField("highInt")->Address(when, SaveableTime::StaticType())) =
      9;
  // A struct is not an engine object and cannot report its type, so the Address call above is also
  // given the TypeInfo that the pointer belongs to.
  EXPECT_EQ(a->when.highInt, 9);

  // Object references refuse an object of the wrong type.
  const engine::TypeDesc* ref = t.FindField("target")->type;
  void* target = t.FindField("target")->Address(c);
  // A GameObject is not a Transform, so the call reports false; the next one passes a matching
  // object and is accepted.
  EXPECT_FALSE(ref->setObject(target, go));
  EXPECT_TRUE(ref->setObject(target, go->transform()));
  EXPECT_EQ(a->target.Get(), go->transform());
  EXPECT_EQ(ref->getObject(target), go->transform());
}

TEST_F(TypeRegistryTest, PropertiesReadAndWriteThroughTemporaryValues) {
  auto* a = MakeComponent<AutoSaved>();
  const engine::PropertyInfo* p = a->GetType().FindProperty("defeated");
  // The caller owns this value: it is made by the property's descriptor and must go back to the
  // same descriptor's destroy, after the last Get or Set that uses it.
  void* tmp = p->type->create();
  p->Get(a, tmp);
  EXPECT_FALSE(*static_cast<bool*>(tmp));
  *static_cast<bool*>(tmp) = true;
  p->Set(a, tmp);
  p->type->destroy(tmp);
  EXPECT_TRUE(a->GetDefeated());
  EXPECT_FALSE(a->GetType().FindProperty("health")->HasGetterAndSetter());
  const engine::PropertyInfo* speed = a->GetType().FindProperty("speed");
  // A local variable serves as well as a created value, provided it has the property's type.
  float v = 0;
  speed->Get(a, &v);
  EXPECT_EQ(v, 1.5f);
  v = 4.0f;
  speed->Set(a, &v);
  EXPECT_EQ(a->GetSpeed(), 4.0f);
}

TEST_F(TypeRegistryTest, MethodsByNameAdaptTheirArgument) {
  auto* a = MakeComponent<AutoSaved>();
  struct Case {
    engine::Argument arg;
    std::string want;
  };
  // The handler takes a float: 3 becomes 3.0, 2.9 stays and is cut to 2 in the message, while a
  // string or an empty argument arrives as 0.
  const Case cases[] = {{3, "hit 3"}, {2.9f, "hit 2"}, {std::string("x"), "hit 0"}, {{}, "hit 0"}};
  for (const Case& c : cases) {
    // Hit is described by Damageable, so the lookup also covers inherited methods.
    a->GetType().FindMethod("Hit")->Invoke(a, c.arg);
    EXPECT_EQ(a->lastMessage, c.want);
  }
  const engine::MethodInfo* take = a->GetType().FindMethod("Take");
  take->Invoke(a, engine::Argument(static_cast<engine::Object*>(a->gameObject())));
  EXPECT_EQ(a->lastObject, nullptr);  // not a Transform
  // A Transform matches the parameter type, so the same pointer comes through.
  take->Invoke(a, engine::Argument(static_cast<engine::Object*>(a->transform())));
  EXPECT_EQ(a->lastObject, a->transform());
}

TEST_F(TypeRegistryTest, NamedMessagesReachEveryReceiverOfAnActiveObject) {
  GameObject* go = MakeObject("bird");
  auto* first = go->AddComponent<AutoSaved>();
  auto* second = go->AddComponent<AutoSaved>();
  second->SetEnabled(false);  // disabled components still receive messages
  go->SendMessage("OnLanded");
  EXPECT_EQ(first->landed, 1);
  EXPECT_EQ(second->landed, 1);
  // With requireReceiver set, a message nobody handles logs an error that contains its name.
  go->SendMessage("OnNothing", {}, /*requireReceiver=*/true);
  EXPECT_TRUE(LoggedError("OnNothing"));

  GameObject* child = MakeObject("chick", go);
  auto* third = child->AddComponent<AutoSaved>();
  go->BroadcastMessage("OnLanded");
  EXPECT_EQ(third->landed, 1);
  // The count for first is now 1 from SendMessage, 1 from BroadcastMessage and 1 from this call,
  // which climbs from the child to its parent: 3 in all.
  child->SendMessageUpwards("OnLanded");
  EXPECT_EQ(first->landed, 3);
  // An inactive object passes no messages on, so the count stays at 3.
  go->SetActive(false);
  go->SendMessage("OnLanded");
  EXPECT_EQ(first->landed, 3);
}

TEST_F(TypeRegistryTest, APairOfVectorsReachesOnlyThePairHandlersOfEveryComponent) {
  GameObject* go = MakeObject("prey");
  auto* first = go->AddComponent<Struck>();
  auto* second = go->AddComponent<Struck>();
  const engine::VectorPair strike{{1.5f, -2.0f, 3.0f}, {10.0f, 20.0f, -30.0f}};
  // Both components have the handler, so each must record the strike once and no missing receiver
  // may be reported.
  go->SendMessage("OnPetAttack", strike, /*requireReceiver=*/true);
  EXPECT_FALSE(LoggedError("OnPetAttack"));
  for (const Struck* s : {first, second}) {
    ASSERT_EQ(s->strikes.size(), 1u);
    EXPECT_EQ(s->strikes[0], strike);
  }
  // Other kinds do not become a pair, nor a pair another kind.
  struct Case {
    engine::Argument arg;
    engine::VectorPair wantPair;
    float wantAmount;
  };
  // In the order argument, pair received, amount received. The handler is called even when the
  // kinds differ, but with a default value: 3 gives a default pair to OnPetAttack and 3.0 to Hit,
  // while a pair gives 0 to Hit.
  const Case cases[] = {{{}, {}, 0.0f}, {3, {}, 3.0f}, {std::string("x"), {}, 0.0f}, {strike, strike, 0.0f}};
  for (const Case& c : cases) {
    first->GetType().FindMethod("OnPetAttack")->Invoke(first, c.arg);
    // Each call appends to strikes, so the newest entry is the one this case produced.
    EXPECT_EQ(first->strikes.back(), c.wantPair);
    first->GetType().FindMethod("Hit")->Invoke(first, c.arg);
    EXPECT_EQ(first->lastAmount, c.wantAmount);
  }
  EXPECT_EQ(first->GetType().FindMethod("OnPetAttack")->parameter, engine::Argument(strike).index());
}

TEST_F(TypeRegistryTest, SceneEventsSkipMissingTargetsAndMethods) {
  auto* a = MakeComponent<AutoSaved>("a");
  auto* doomed = MakeComponent<AutoSaved>("doomed");
  GameObject* holder = MakeObject("holder");
  auto* viaObject = holder->AddComponent<AutoSaved>();
  engine::SceneEvent ev;
  ev.Add(a, "OnLanded");
  ev.Add(doomed, "OnLanded");
  ev.Add(nullptr, "OnLanded");
  ev.Add(a, "NoSuchMethod");
  ev.Add(holder, "OnLanded");  // a game object passes it to its components
  // lastMessage keeps the latest call only, so the order of the two Hit entries decides the final
  // text: "hit 8", from the second.
  ev.Add(a, "Hit", 4);
  ev.Add(a, "Hit");  // takes the dynamic argument
  // Destroyed after it was added, so the event still has the entry but its target is gone when
  // Invoke runs.
  engine::Object::DestroyImmediate(doomed->gameObject());
  ev.Invoke(8);
  EXPECT_EQ(a->landed, 1);
  EXPECT_EQ(viaObject->landed, 1);
  EXPECT_EQ(a->lastMessage, "hit 8");
  // Entries that cannot be delivered are passed over silently: the destroyed target, the null
  // target and the unknown method log no error.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  // Scene events are described for the scene reader.
  EXPECT_EQ(engine::SceneEvent::StaticType().FindField("entries")->type->element->structType,
            &engine::SceneEventEntry::StaticType());
}

}  // namespace
