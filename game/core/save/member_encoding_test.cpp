/*
 * Checks how the save backend flattens described members into one record's int, float and string
 * fields, and how it rebuilds them. The small types at the top describe members of many kinds. The
 * fixture writes an object under one fixed GUID, dumps the record as text for comparison, and
 * reads it into an object. Because writes share that GUID within a test, fields from an earlier
 * write can still be there at the next one, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/save/save_test_support.h"
#include "game/core/timers/time_manager.h"

namespace game::GameSave {
namespace {

constexpr uint32_t kSaved = SaveElement;

struct SavedItem {
  AERIE_STRUCT(SavedItem)
  static void Describe(engine::TypeBuilder<SavedItem>& t) {
    t.Field("itemCount", &SavedItem::itemCount, kSaved);
    // The record uses the described name, not the C++ member: the second item's name ends up under
    // "items1*itemPrefabName".
    t.Property("itemPrefabName", &SavedItem::GetName, &SavedItem::SetName, kSaved);
  }
  std::string GetName() const { return name; }
  void SetName(std::string n) { name = std::move(n); }
  int32_t itemCount = 0;
  std::string name;
};

struct SavedRuntime {
  AERIE_STRUCT(SavedRuntime)
  static void Describe(engine::TypeBuilder<SavedRuntime>& t) {
    t.Field("loaded", &SavedRuntime::loaded, kSaved);
    t.Property("saveState", &SavedRuntime::GetState, &SavedRuntime::SetState, kSaved);
  }
  int32_t GetState() const { return state; }
  void SetState(int32_t s) { state = s; }
  bool loaded = false;
  int32_t state = 0;
};

enum class Mode { A, B };

struct SavedEverything {
  AERIE_STRUCT(SavedEverything)
  static void Describe(engine::TypeBuilder<SavedEverything>& t) {
    // Described without the saved mark, so it stays out of the record and a read leaves it at 9.
    t.Field("authoredOnly", &SavedEverything::authoredOnly);
    t.Field("currency", &SavedEverything::currency, kSaved);
    t.Field("speed", &SavedEverything::speed, kSaved);
    t.Field("level", &SavedEverything::level, kSaved);
    t.Field("note", &SavedEverything::note, kSaved);
    t.Field("items", &SavedEverything::items, kSaved);
    t.Field("mainLoadedScenes", &SavedEverything::mainLoadedScenes, kSaved);
    t.Field("inkGlobalInts", &SavedEverything::inkGlobalInts, kSaved);
    t.Field("runtimeSaveData", &SavedEverything::runtimeSaveData, kSaved);
    t.Field("destroyedTime", &SavedEverything::destroyedTime, kSaved);
    t.Field("enabledHints", &SavedEverything::enabledHints, kSaved);
    t.Field("mode", &SavedEverything::mode, kSaved);
    t.Field("where", &SavedEverything::where, kSaved);
    t.Property("TargetActive", &SavedEverything::GetActive, &SavedEverything::SetActive, kSaved);
    // kArray sets this apart from a list field such as mainLoadedScenes: when a read fails, the
    // array keeps its old value while the list is emptied.
    t.Property("currentEquipmentNames", &SavedEverything::GetNames, &SavedEverything::SetNames,
               kSaved | engine::kArray);
    // Has a getter but no setter. It carries the saved mark, yet the expected record has no
    // "readOnly" entry, even while active is true.
    t.Property("readOnly", &SavedEverything::GetActive, kSaved);
  }
  bool GetActive() const { return active; }
  void SetActive(bool a) { active = a; }
  std::vector<std::string> GetNames() const { return names; }
  void SetNames(std::vector<std::string> n) { names = std::move(n); }

  int32_t authoredOnly = 9;
  int32_t currency = 0;
  float speed = 0;
  uint8_t level = 0;
  std::string note;
  std::vector<SavedItem> items;
  std::vector<std::string> mainLoadedScenes;
  std::map<std::string, int32_t> inkGlobalInts;
  std::map<std::string, SavedRuntime> runtimeSaveData;
  TimeManager::SaveableGlobalTime destroyedTime;
  uint32_t enabledHints = 0;
  Mode mode = Mode::A;
  engine::Vector3 where;
  bool active = false;
  std::vector<std::string> names;
};

class SavedHealth : public engine::Behaviour {
  AERIE_COMPONENT(SavedHealth, engine::Behaviour)
  static void Describe(engine::TypeBuilder<SavedHealth>& t) {
    // The private mark makes the owning class matter: the field is saved for a SavedHealth object
    // but left out when the object is a SavedHealthAuto.
    t.Field("secret", &SavedHealth::secret, kSaved | engine::kPrivate);
    t.Property("defeated", &SavedHealth::GetDefeated, &SavedHealth::SetDefeated, kSaved);
  }

 public:
  bool GetDefeated() const { return defeated; }
  void SetDefeated(bool d) { defeated = d; }
  bool defeated = false;
  int32_t secret = 0;
};

class SavedHealthAuto : public SavedHealth {
  AERIE_COMPONENT(SavedHealthAuto, SavedHealth)
};

const Guid kKey = GuidText::FromText("fe33228d-eb3d-4568-9145-80c09d286f4e");

class MemberEncodingTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    backend.SetSlot("NORMAL");
  }
  // For an engine object MakeSaveTarget asks the object for its type, so a component is walked as
  // its most derived class; a plain struct uses its static type.
  template <typename T>
  void WriteObject(T& obj) {
    SaveTarget target = MakeSaveTarget(obj);
    backend.BeginWriteObject(kKey, "");
    backend.WriteClass(target.object, *target.type, "");
    backend.EndWriteObject();
  }
  // The result is kept in a variable so that EndReadObject runs whether or not the read succeeds.
  // False does not mean the object is untouched: lists and maps may have been emptied.
  template <typename T>
  bool ReadObject(T& obj) {
    SaveTarget target = MakeSaveTarget(obj);
    backend.BeginReadObject(kKey, "");
    bool found = backend.TryReadClass(target.object, *target.type, "");
    backend.EndReadObject();
    return found;
  }
  // The record as "kind name=value" lines, sorted.
  std::set<std::string> Record() {
    std::set<std::string> out;
    // Each kind of field has its own table, and a record may be absent from one of them, so each
    // look-up is checked separately.
    if (auto* r = backend.currentSlot.intFields().Find(kKey)) {
      for (auto& [k, v] : *r) out.insert("int " + k + "=" + std::to_string(v));
    }
    if (auto* r = backend.currentSlot.floatFields().Find(kKey)) {
      for (auto& [k, v] : *r) out.insert("float " + k + "=" + fmt::format("{}", v));
    }
    if (auto* r = backend.currentSlot.stringFields().Find(kKey)) {
      for (auto& [k, v] : *r) out.insert("string " + k + "=" + (v ? *v : "null"));
    }
    return out;
  }
  GameSaveReadWriteFile backend;
};

TEST_F(MemberEncodingTest, FieldNamesOfEveryMemberKind) {
  SavedEverything e;
  e.currency = 12;
  e.speed = 1.5f;
  e.level = 200;
  e.note = "n";
  e.items = {{3, "meat"}, {1, "egg"}};
  e.mainLoadedScenes = {"a", "b"};
  e.inkGlobalInts = {{"gold", 5}};
  e.runtimeSaveData = {{"obj", {true, 2}}};
  // The upper 32 bits are 1 and the lower 32 bits are 2, so swapped halves would show up in
  // highInt and lowInt.
  e.destroyedTime = TimeManager::SaveableGlobalTime(0x100000002ull);
  e.enabledHints = 0xffffffff;
  e.mode = Mode::B;
  e.where = {1, 2, 3};
  e.active = true;
  // The empty second name must still be counted and stored, giving a count of 2 and an entry with
  // nothing after the equals sign.
  e.names = {"hat", ""};
  WriteObject(e);

  // A list stores its count under its own name and its elements under the name plus index. A
  // nested member follows after "*", and a map splits into _KEYS and _VALUES entries with matching
  // indexes. The comparison is exact, so it also proves that authoredOnly, enabledHints, mode,
  // where and readOnly write nothing.
  const std::set<std::string> expected = {
      "int currency=12",
      "float speed=1.5",
      "int level=200",
      "string note=n",
      "int items=2",
      "int items0*itemCount=3",
      "string items0*itemPrefabName=meat",
      "int items1*itemCount=1",
      "string items1*itemPrefabName=egg",
      "int mainLoadedScenes=2",
      "string mainLoadedScenes0=a",
      "string mainLoadedScenes1=b",
      "int inkGlobalInts=1",
      "string inkGlobalInts_KEYS0=gold",
      "int inkGlobalInts_VALUES0=5",
      "int runtimeSaveData=1",
      "string runtimeSaveData_KEYS0=obj",
      "int runtimeSaveData_VALUES0*loaded=1",
      "int runtimeSaveData_VALUES0*saveState=2",
      "int destroyedTime*lowInt=2",
      "int destroyedTime*highInt=1",
      "int TargetActive=1",
      "int currentEquipmentNames=2",
      "string currentEquipmentNames0=hat",
      "string currentEquipmentNames1=",
  };
  EXPECT_EQ(Record(), expected);

  SavedEverything back;
  // 7 is neither the default 0 nor the written 0xffffffff, so finding it afterwards shows that the
  // read did not touch the member.
  back.enabledHints = 7;
  back.mode = Mode::A;
  EXPECT_TRUE(ReadObject(back));
  EXPECT_EQ(back.currency, 12);
  EXPECT_EQ(back.level, 200);
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.items[1].name, "egg");
  EXPECT_EQ(back.mainLoadedScenes, e.mainLoadedScenes);
  EXPECT_EQ(back.inkGlobalInts, e.inkGlobalInts);
  EXPECT_EQ(back.runtimeSaveData.at("obj").state, 2);
  EXPECT_EQ(back.destroyedTime.GlobalTime(), 0x100000002ull);
  EXPECT_TRUE(back.active);
  EXPECT_EQ(back.names, e.names);
  // Types the encoding does not store read as found and stay as they were.
  EXPECT_EQ(back.enabledHints, 7u);
  EXPECT_EQ(back.mode, Mode::A);
  EXPECT_EQ(back.authoredOnly, 9);
}

TEST_F(MemberEncodingTest, IndexTenHasTwoDigits) {
  SavedEverything e;
  // Eleven elements make 10 the last index, the first one that needs a second digit in the field
  // name.
  e.items.resize(11);
  e.items[10].itemCount = 4;
  WriteObject(e);
  EXPECT_TRUE(Record().count("int items10*itemCount=4"));
}

TEST_F(MemberEncodingTest, ShorterListsAndMapsDeleteTheirStaleFields) {
  SavedEverything e;
  e.mainLoadedScenes = {"0", "1", "2", "3", "4"};
  // std::map walks its keys in order, so "a" to "d" take indexes 0 to 3 with values 1 to 4. The
  // loop below rebuilds the old entries from that: index 2 held "c" and 3. It starts at 1 because
  // index 0 now belongs to "q".
  e.inkGlobalInts = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
  e.items.resize(6);
  WriteObject(e);
  e.mainLoadedScenes = {"x", "y", "z"};
  e.inkGlobalInts = {{"q", 9}};
  e.items.resize(2);
  WriteObject(e);
  std::set<std::string> r = Record();
  EXPECT_TRUE(r.count("int mainLoadedScenes=3"));
  EXPECT_FALSE(r.count("string mainLoadedScenes3=3"));
  EXPECT_FALSE(r.count("string mainLoadedScenes4=4"));
  for (int i = 1; i < 4; ++i) {
    EXPECT_FALSE(r.count("string inkGlobalInts_KEYS" + std::to_string(i) + "=" + std::string(1, char('a' + i))));
    EXPECT_FALSE(r.count("int inkGlobalInts_VALUES" + std::to_string(i) + "=" + std::to_string(i + 1)));
  }
  // The fields of a stale nested element stay; no reader looks past the count.
  EXPECT_TRUE(r.count("int items5*itemCount=0"));
  SavedEverything back;
  EXPECT_TRUE(ReadObject(back));
  EXPECT_EQ(back.mainLoadedScenes, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(back.items.size(), 2u);
}

TEST_F(MemberEncodingTest, MissingRecordKeepsScalarsArraysAndNestedValuesAndEmptiesListsAndMaps) {
  SavedEverything e;
  e.currency = 5;
  e.names = {"kept"};
  e.items.resize(2);
  e.mainLoadedScenes = {"gone"};
  e.inkGlobalInts = {{"gone", 1}};
  e.destroyedTime = TimeManager::SaveableGlobalTime(77);
  // Nothing has been written under kKey, so every member misses. The failed read still clears the
  // list and map fields, so their previous contents are lost.
  EXPECT_FALSE(ReadObject(e));
  EXPECT_EQ(e.currency, 5);
  EXPECT_EQ(e.names, std::vector<std::string>{"kept"});
  EXPECT_EQ(e.destroyedTime.GlobalTime(), 77u);
  EXPECT_TRUE(e.items.empty());
  EXPECT_TRUE(e.mainLoadedScenes.empty());
  EXPECT_TRUE(e.inkGlobalInts.empty());
}

TEST_F(MemberEncodingTest, MissingElementsAndHugeCountsFailWithoutTakingHalfAValue) {
  backend.BeginWriteObject(kKey, "");
  // The count promises three names but only element 0 follows, so the array cannot be completed.
  backend.Write("currentEquipmentNames", 3);
  backend.Write("currentEquipmentNames0", std::string("a"));
  // A reader that sized its list from this count before looking for elements would try to allocate
  // two billion strings.
  backend.Write("mainLoadedScenes", 2000000000);
  backend.Write("mainLoadedScenes0", std::string("a"));
  backend.Write("inkGlobalInts", 2000000000);
  backend.EndWriteObject();

  SavedEverything e;
  e.names = {"old"};
  e.mainLoadedScenes = {"old"};
  EXPECT_FALSE(ReadObject(e));
  EXPECT_EQ(e.names, std::vector<std::string>{"old"});  // an array is taken whole or not at all
  EXPECT_TRUE(e.mainLoadedScenes.empty());              // a list is emptied

  // The next write shrinks the scenes from a stored count of 2000000000 to 1 and the map from the
  // same count to 0, so deleting stale elements by counting up to the old number would take
  // billions of steps.
  e.mainLoadedScenes = {"one"};
  e.inkGlobalInts.clear();
  WriteObject(e);  // cleaning up after a huge stale count stays within the record
  EXPECT_TRUE(Record().count("int mainLoadedScenes=1"));
}

TEST_F(MemberEncodingTest, InheritedMembersAndPrivateBaseMembers) {
  auto* plain = MakeComponent<SavedHealth>("plain");
  plain->defeated = true;
  plain->secret = 4;
  WriteObject(*plain);
  std::set<std::string> direct = Record();
  EXPECT_EQ(direct, (std::set<std::string>{"int secret=4", "int defeated=1"}));

  // Both components are written under kKey, and a write does not remove fields it no longer
  // produces. Without this delete, "secret" from the first object would remain and break the exact
  // comparison below.
  backend.DeleteObject(nullptr, kKey, "");
  auto* derived = MakeComponent<SavedHealthAuto>("derived");
  derived->defeated = true;
  derived->secret = 4;
  WriteObject(*derived);
  EXPECT_EQ(Record(), (std::set<std::string>{"int defeated=1"}));
}

}  // namespace
}  // namespace game::GameSave
