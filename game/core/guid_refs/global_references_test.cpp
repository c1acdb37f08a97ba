/*
 * Tests the text and byte forms of GUIDs, the registry that maps them to live objects, and the
 * fields that refer through it. The registry cases call Set directly to play the part of an object
 * being created, then look at what fields resolve to and which callbacks ran. Two callback orders
 * matter: the registry calls its listeners newest first, while a field calls its own oldest first.
 * Listener counts show whether a field's hook is in place.
 */
#include "game/core/guid_refs/global_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using GlobalReference::GlobalReferenceField;
using GlobalReference::GlobalReferences;

const Guid kGuid = GuidText::FromText("02cf167c-63dd-467d-8bf5-6aa30b0db6ab");
const Guid kOther = GuidText::FromText("0b6f7797-20af-4066-8b41-758674efff3b");

TEST(GuidTextTest, TextFormsOfTheBytes) {
  // The first three groups are stored with their bytes reversed: 02cf167c becomes 7c 16 cf 02, and
  // 63dd becomes dd 63. The last eight bytes keep their written order. Base64 encodes this stored
  // order, so it starts with the code for 7c 16 cf.
  Guid expected = {0x7c, 0x16, 0xcf, 0x02, 0xdd, 0x63, 0x7d, 0x46, 0x8b, 0xf5, 0x6a, 0xa3, 0x0b, 0x0d, 0xb6, 0xab};
  EXPECT_EQ(kGuid, expected);
  EXPECT_EQ(GuidText::Canonical(kGuid), "02cf167c-63dd-467d-8bf5-6aa30b0db6ab");
  EXPECT_EQ(GuidText::Base64(kGuid), "fBbPAt1jfUaL9WqjCw22qw==");
  Guid upper{};
  ASSERT_TRUE(GuidText::Parse("02CF167C-63DD-467D-8BF5-6AA30B0DB6AB", upper));
  EXPECT_EQ(upper, kGuid);
}

TEST(GuidTextTest, RefusesMalformedText) {
  // In order: empty, no hyphens, one digit short, one digit too long, a wrong separator, and a
  // letter that is not a hex digit.
  const char* cases[] = {"",
                         "02cf167c63dd467d8bf56aa30b0db6ab",
                         "02cf167c-63dd-467d-8bf5-6aa30b0db6a",
                         "02cf167c-63dd-467d-8bf5-6aa30b0db6abc",
                         "02cf167c_63dd-467d-8bf5-6aa30b0db6ab",
                         "02cf167g-63dd-467d-8bf5-6aa30b0db6ab"};
  for (const char* text : cases) {
    // Starts with a known value so that a failed parse that wrote even part of its output would
    // show.
    Guid out = kOther;
    EXPECT_FALSE(GuidText::Parse(text, out)) << text;
    EXPECT_EQ(out, kOther) << text;
  }
  EXPECT_THROW(GuidText::FromText("nope"), std::invalid_argument);
}

class UnityGuidWrapperTest : public aerie::testing::WorldTest {};

TEST_F(UnityGuidWrapperTest, BytesRoundTripAndMalformedLengthsReadAsEmpty) {
  UnityGuidWrapper w;
  // A stale text form must not outlive a change of GUID, so SetGuid has to clear it.
  // Deserialising, tested below, leaves it as it was.
  w.base64cache = "cached";
  w.SetGuid(kGuid);
  EXPECT_EQ(w.GUID(), kGuid);
  EXPECT_TRUE(w.base64cache.empty());

  w.OnBeforeSerialize();
  EXPECT_EQ(w._GUIDBytes, std::vector<uint8_t>(kGuid.begin(), kGuid.end()));
  UnityGuidWrapper copy;
  copy._GUIDBytes = w._GUIDBytes;
  copy.base64cache = "kept";
  copy.OnAfterDeserialize();
  EXPECT_EQ(copy.GUID(), kGuid);
  EXPECT_EQ(copy.base64cache, "kept");

  // An empty GUID is written as no bytes at all, not as sixteen zeros.
  UnityGuidWrapper empty;
  empty.OnBeforeSerialize();
  EXPECT_TRUE(empty._GUIDBytes.empty());

  // One byte short. The wrapper held a valid GUID until now, so the call must replace it with the
  // empty one, not keep it, and log an error.
  std::vector<uint8_t> bad(15, 1);
  w.SetGuid(bad);
  EXPECT_TRUE(w.IsEmpty());
  EXPECT_TRUE(LoggedError("16 bytes"));
}

// Records the calls made to it, with a different prefix for each kind of callback. Its methods are
// bound as delegates, which lets tests remove a callback by building an equal one.
class GuidProbe : public engine::Behaviour {
  AERIE_COMPONENT(GuidProbe, engine::Behaviour)
 public:
  void OnObject(engine::Object* o) { seen.push_back("probe:" + o->name()); }
  // Logs how many callbacks the field has at the moment of the call.
  void OnField(GlobalReferenceField* f) { seen.push_back("field:" + std::to_string(f->ListenerCount())); }
  void OtherField(GlobalReferenceField*) { seen.push_back("other"); }
  std::vector<std::string> seen;
};

// A second, unrelated component type, for lookups that find an object of the wrong type.
class GuidMarker : public engine::Behaviour {
  AERIE_COMPONENT(GuidMarker, engine::Behaviour)
};

class GlobalReferencesTest : public aerie::testing::WorldTest {};

TEST_F(GlobalReferencesTest, FieldResolvesOnceTheObjectRegistersAndAfterItComesBack) {
  GlobalReferenceField field(kGuid);
  EXPECT_EQ(field.Get<engine::GameObject>(), nullptr);
  EXPECT_FALSE(field.HasCachedObject());

  auto* first = MakeObject("first");
  GlobalReferences::Set(kGuid, first);
  EXPECT_EQ(field.Get<engine::GameObject>(), first);

  // The cache and the registry entry both point at the destroyed object. The field must treat its
  // cache as empty, or it would not find the second object later.
  engine::Object::DestroyImmediate(first);
  EXPECT_EQ(field.Get<engine::GameObject>(), nullptr);
  auto* second = MakeObject("second");
  GlobalReferences::Set(kGuid, second);
  EXPECT_EQ(field.Get<engine::GameObject>(), second);
}

TEST_F(GlobalReferencesTest, WrongTypeReturnsNothingButCaches) {
  auto* go = MakeObject("target");
  auto* marker = go->AddComponent<GuidMarker>();
  GlobalReferences::Set(kGuid, marker);
  GlobalReferenceField field(kGuid);
  EXPECT_EQ(field.Get<GuidProbe>(), nullptr);
  EXPECT_TRUE(field.HasCachedObject());
  // GetCached does no lookup, so finding the marker proves that the failed Get above filled the
  // cache.
  EXPECT_EQ(field.GetCached<GuidMarker>(), marker);
  EXPECT_EQ(field.Get<GuidMarker>(), marker);
  EXPECT_EQ(GlobalReferences::Get<GuidProbe>(kGuid), nullptr);
}

TEST_F(GlobalReferencesTest, RegistryCallbacksRunNewestFirstAndMaySelfRemove) {
  auto* a = MakeComponent<GuidProbe>("a");
  auto* b = MakeComponent<GuidProbe>("b");
  std::vector<std::string> order;
  GlobalReference::CreationCallback first([&](engine::Object*) { order.push_back("first"); });
  GlobalReference::CreationCallback selfRemoving;
  // Assigned after its declaration so that the lambda can capture the delegate by reference and
  // hand it to RemoveListener.
  selfRemoving = GlobalReference::CreationCallback([&](engine::Object*) {
    order.push_back("second");
    GlobalReferences::RemoveListener(kGuid, selfRemoving);
  });
  GlobalReferences::AddListener(kGuid, first);
  GlobalReferences::AddListener(kGuid, selfRemoving);
  GlobalReferences::AddListener(kGuid, GlobalReference::CreationCallback(a, &GuidProbe::OnObject));

  // The probe at index 2 runs first, then the self-removing callback at index 1. Its removal
  // shifts the probe down to index 1, but the loop goes on to index 0, so nothing is skipped or
  // repeated.
  GlobalReferences::Set(kGuid, b->gameObject());
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(a->seen, (std::vector<std::string>{"probe:b"}));

  // A second object under the GUID replaces the first and calls the remaining callbacks again.
  auto* c = MakeObject("c");
  GlobalReferences::Set(kGuid, c);
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "first"}));
  EXPECT_EQ(a->seen.back(), "probe:c");
  EXPECT_EQ(GlobalReferences::GetObject(kGuid), c);

  // A newly built delegate is enough, since the same method on the same object compares equal.
  GlobalReferences::RemoveListener(kGuid, GlobalReference::CreationCallback(a, &GuidProbe::OnObject));
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 1u);
}

TEST_F(GlobalReferencesTest, FieldCallbacksFirstAddedFirstAndTheRegistryHookFollowsThem) {
  auto* probe = MakeComponent<GuidProbe>("probe");
  GlobalReferenceField field(kGuid);
  field.AddCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OnField));
  field.AddCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OtherField));
  // Two callbacks on the field, but a single hook in the registry.
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 1u);

  auto* target = MakeObject("target");
  GlobalReferences::Set(kGuid, target);
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"field:2", "other"}));
  EXPECT_EQ(field.GetCached<engine::GameObject>(), target);

  // One callback is left, so the hook must stay; only removing the last one takes it out, and
  // adding one again puts it back.
  field.RemoveCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OnField));
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 1u);
  field.RemoveCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OtherField));
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 0u);
  field.AddCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OnField));
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 1u);

  // The hook moves with the GUID; left behind, it would report objects registered under the old
  // one.
  field.ChangeGuid(kOther);
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 0u);
  EXPECT_EQ(GlobalReferences::ListenerCount(kOther), 1u);
}

TEST_F(GlobalReferencesTest, FieldCallbackRemovingItselfSkipsTheNextInThatPassOnly) {
  GlobalReferenceField field(kGuid);
  std::vector<std::string> order;
  GlobalReferenceField::FieldCallback first;
  first = GlobalReferenceField::FieldCallback([&](GlobalReferenceField* f) {
    order.push_back("first");
    f->RemoveCreationListener(first);
  });
  GlobalReferenceField::FieldCallback second([&](GlobalReferenceField*) { order.push_back("second"); });
  GlobalReferenceField::FieldCallback third([&](GlobalReferenceField*) { order.push_back("third"); });
  field.AddCreationListener(first);
  field.AddCreationListener(second);
  field.AddCreationListener(third);
  // Removing first moves second to index 0 while the loop steps on to index 1, which is now third.
  // The next registration starts from index 0 again and reaches both.
  GlobalReferences::Set(kGuid, MakeObject("a"));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
  GlobalReferences::Set(kGuid, MakeObject("b"));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "second", "third"}));
}

TEST_F(GlobalReferencesTest, EmptyGuidIsNeverRegisteredNorListenedTo) {
  auto* probe = MakeComponent<GuidProbe>("probe");
  GlobalReferenceField field;
  // With no GUID there is nothing to listen for, so the callback is dropped and not kept for
  // later.
  field.AddCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OnField));
  EXPECT_EQ(field.ListenerCount(), 0u);

  auto* go = MakeInactiveObject("holder");
  auto* reg = go->AddComponent<GlobalReference::GlobalReferenceGameObject>();
  // Waking the component runs its registration, which must stop at the GUID that was left empty.
  go->SetActive(true);
  EXPECT_EQ(GlobalReferences::instance().references.size(), 0u);
  (void)reg;

  // Registering directly under the empty GUID is refused too: every object without an
  // authored GUID would otherwise answer for all the others.
  GlobalReferences::Set(Guid{}, go);
  EXPECT_EQ(GlobalReferences::instance().references.size(), 0u);
  EXPECT_EQ(GlobalReferences::GetObject(Guid{}), nullptr);
}

TEST_F(GlobalReferencesTest, FieldGoingAwayLeavesNoCallbackBehind) {
  auto* probe = MakeComponent<GuidProbe>("probe");
  {
    // The field leaves this scope with its callback still attached, so its destructor has to
    // remove the hook. Otherwise the Set below would call into a destroyed field.
    GlobalReferenceField field(kGuid);
    field.AddCreationListener(GlobalReferenceField::FieldCallback(probe, &GuidProbe::OnField));
  }
  EXPECT_EQ(GlobalReferences::ListenerCount(kGuid), 0u);
  GlobalReferences::Set(kGuid, probe);
  EXPECT_TRUE(probe->seen.empty());
}

TEST_F(GlobalReferencesTest, RegistrationComponentsRegisterTheirTargets) {
  // Inactive, so that Awake does not run before the GUIDs and the preprocess flag are set.
  auto* go = MakeInactiveObject("holder");
  auto* byObject = go->AddComponent<GlobalReference::GlobalReferenceGameObject>();
  byObject->guid_.SetGuid(kGuid);
  auto* byTransform = go->AddComponent<GlobalReference::GlobalReferenceTransform>();
  byTransform->guid_.SetGuid(kOther);
  // Leaves registration to the list, which is why kOther still finds nothing after the holder
  // wakes.
  byTransform->preprocess = true;
  go->SetActive(true);
  EXPECT_EQ(GlobalReferences::GetObject(kGuid), go);
  EXPECT_EQ(GlobalReferences::GetObject(kOther), nullptr);

  auto* list = MakeInactiveObject("list")->AddComponent<GlobalReference::GlobalReferenceInitList>();
  // The null entry and the marker, which is no global reference, are skipped; the third entry
  // shows that the list carries on past them.
  list->refs = {nullptr, go->AddComponent<GuidMarker>(), byTransform};
  list->gameObject()->SetActive(true);
  EXPECT_EQ(GlobalReferences::GetObject(kOther), go->transform());
}

}  // namespace
}  // namespace game
