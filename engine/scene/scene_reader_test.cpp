/*
 * Runs YAML text for scenes, templates and assets through the reader and compares the resulting
 * objects, log messages and callbacks with what the text says. Tests that go through the content
 * library add their named texts first and then load a scene or look up a template or asset. Others
 * drive the steps directly: Parse gives a ParsedContent, Build or a stepped SceneBuild turns it
 * into BuiltObjects, and Activate wakes them. Engine state, recorded events and the log outlive a
 * single load, so a test that loads several texts under one name resets the engine and captures
 * the log afresh for each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/scene_reader.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

class SceneReaderTest : public SceneTest {};

// Takes another object of its scene under itself when it wakes, as a rig takes its hands.
class Adopter : public Behaviour {
  AERIE_COMPONENT(Adopter, Behaviour)
 public:
  // Registers the reference under the name "child", which is what lets a scene's fields map set
  // it; a field that is not registered is reported as unknown.
  static void Describe(TypeBuilder<Adopter>& t) { t.Field("child", &Adopter::child); }
  Ref<GameObject> child;

 protected:
  // Changes the hierarchy in the middle of activation, which is the situation the activation test
  // needs. A reference that resolves to nothing is skipped, so the component can also wake without
  // a child.
  void Awake() override {
    if (GameObject* go = child.Get()) go->transform()->SetParent(transform(), false);
  }
};

// Hawk refers to objects 2 and 3 before their entries appear, and Perch names a parent that comes
// after it, so references and parents can only be settled once the whole list has been built. Tree
// is inactive to show that objects below it can still be referenced.
constexpr const char* kWiredScene = R"(
objects:
  - id: 1
    name: Hawk
    tag: Player
    layer: 4
    static: true
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
    components:
      - type: Probe
        fields:
          speed: 2.5
          count: -7
          small: 255
          label: "perch"
          flag: true
          direction: {x: 0, y: 1, z: 0}
          turn: [0, 0, 0, 2]
          tint: "#FF000080"
          mode: 2
          target: {ref: 2}
          partner: {ref: 2}
          partnerBody: {ref: 2, component: Transform}
          others: [{ref: 2}, {ref: 1}, null]
          curve: [[0, 0], [1, 10]]
          gradient: {colorKeys: [{color: [1, 0, 0], time: 0}, {color: [0, 0, 1], time: 1}]}
          settings: {radius: 4, anchor: {ref: 3}, ids: [5, 6]}
          settingsList: [{radius: 1, anchor: {ref: 2}}, {radius: 2, anchor: {ref: 3}}, {radius: 3}]
          guid: {guid: "00112233-4455-6677-8899-aabbccddeeff"}
          rawGuid: {guid: "00112233-4455-6677-8899-aabbccddeeff"}
          weights: {wind: 0.5, rain: 2}
  - id: 2
    name: Perch
    parent: 3
    components:
      - type: Probe
        enabled: false
  - id: 3
    name: Tree
    active: false
    transform: {position: [10, 0, 0]}
)";

// Loads one scene holding a value of every supported form and checks each against its authored
// text. The empty log matters as much as the values: a field that was skipped with an error would
// otherwise show up only as a default.
TEST_F(SceneReaderTest, FieldsOfEveryKindAndReferencesWithinTheSceneAreFilled) {
  AddScene("wired", kWiredScene);
  Scene* scene = Load("wired");
  ASSERT_TRUE(scene->IsValid());
  // GoogleTest evaluates the streamed message only when the check fails, so front() is never
  // called on an empty log. The same pattern is used in the later tests.
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;

  GameObject* hawk = Find(scene, "Hawk");
  GameObject* perch = Find(scene, "Perch");
  GameObject* tree = Find(scene, "Tree");
  // An ASSERT leaves the test at once, which keeps the lines below from dereferencing a null
  // object.
  ASSERT_TRUE(hawk && perch && tree);
  Probe* p = hawk->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);

  EXPECT_EQ(hawk->tag(), "Player");
  EXPECT_EQ(hawk->layer(), 4);
  EXPECT_TRUE(hawk->isStatic());
  EXPECT_FALSE(perch->isStatic());
  EXPECT_EQ(hawk->transform()->localPosition(), Vector3(1, 2, 3));
  // The rotation is authored as angles in degrees, so [0, 90, 0] is a quarter turn about y. The
  // tolerance allows for rounding on the way to the stored rotation and back.
  EXPECT_NEAR(hawk->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(hawk->transform()->localScale(), Vector3(2, 2, 2));

  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, -7);
  // 255 is the highest value this field takes; the table of bad content uses 256 to show the
  // refusal just above it.
  EXPECT_EQ(p->small, 255);
  EXPECT_EQ(p->label, "perch");
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->direction, Vector3(0, 1, 0));
  // The authored [0, 0, 0, 2] has length 2, and dividing by it gives w = 1.
  EXPECT_FLOAT_EQ(p->turn.w, 1.0f);  // normalised
  EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(p->mode, ProbeMode::Resting);

  // Object, component and transform references; a reference into an inactive parent works.
  EXPECT_EQ(p->target.Get(), perch);
  // `target` and `partner` are both written as {ref: 2}. The field's own type decides whether the
  // object itself or its Probe is stored, and `component:` names the component outright, as
  // partnerBody does.
  EXPECT_EQ(p->partner.Get(), perch->GetComponent<Probe>());
  EXPECT_EQ(p->partnerBody.Get(), perch->transform());
  ASSERT_EQ(p->others.size(), 3u);
  EXPECT_EQ(p->others[0].Get(), perch);
  EXPECT_EQ(p->others[1].Get(), hawk);
  // A null in a list keeps its place as an empty reference, so the indices of the other elements
  // do not shift.
  EXPECT_EQ(p->others[2].Get(), nullptr);

  // The curve is written in its short form, a plain list of [time, value] pairs; the key [1, 10]
  // gives 10 at time 1.
  EXPECT_FLOAT_EQ(p->curve.Evaluate(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(p->gradient.Evaluate(1.0f).b, 1.0f);
  EXPECT_FLOAT_EQ(p->settings.radius, 4.0f);
  EXPECT_EQ(p->settings.anchor.Get(), tree);
  EXPECT_EQ(p->settings.ids, (std::vector<int>{5, 6}));
  ASSERT_EQ(p->settingsList.size(), 3u);
  EXPECT_EQ(p->settingsList[0].anchor.Get(), perch);
  EXPECT_EQ(p->settingsList[1].anchor.Get(), tree);
  EXPECT_FLOAT_EQ(p->settingsList[2].radius, 3.0f);
  EXPECT_EQ(p->weights.at("rain"), 2.0f);

  // The GUID bytes: groups of 4, 2 and 2 bytes least significant first, then 8 in order.
  const std::vector<uint8_t> expected = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(p->guid.bytes, expected);
  // The hook must run exactly once per load, after the bytes are in place. rawGuid below is a bare
  // byte list written the same way, and it must receive the same bytes.
  EXPECT_EQ(p->guid.afterLoadCalls, 1);
  EXPECT_EQ(p->rawGuid, expected);

  // Hierarchy and flags: Perch is under the inactive Tree; its probe is authored disabled.
  EXPECT_EQ(perch->transform()->parent(), tree->transform());
  // Perch's own flag stays true although it is inactive in the hierarchy: an inactive parent must
  // not be written into its children, or switching Tree on later would leave Perch off.
  EXPECT_TRUE(perch->activeSelf());
  EXPECT_FALSE(perch->activeInHierarchy());
  EXPECT_FALSE(tree->activeSelf());
  EXPECT_FALSE(perch->GetComponent<Probe>()->enabled());
  // Hawk and Tree are the roots; Perch is counted under Tree.
  EXPECT_EQ(scene->rootCount(), 2);
}

// Uses one template in two ways: `template:` on an object entry makes a copy in the scene, while
// {template: crate} as a field value refers to the library's own object. The last part checks that
// overrides on a copy stay on that copy.
TEST_F(SceneReaderTest, TemplatesAreInstancedAsSceneObjectsAndReferencedAsFields) {
  AddTemplate("crate", R"(
objects:
  - id: root
    name: Crate
    components:
      - type: Probe
        fields: {speed: 3, target: {ref: lid}}
  - id: lid
    name: Lid
    parent: root
    transform: {position: [0, 1, 0]}
)");
  // Object 1 overrides only the name and position. Object 3 keeps the template's name and
  // overrides flags and components, with `path` choosing the child that an entry applies to. Its
  // last entry names a path that does not exist, which is the one deliberate fault.
  AddScene("yard", R"(
objects:
  - id: 1
    template: crate
    name: Crate A
    transform: {position: [5, 0, 0]}
  - id: 2
    name: Keeper
    components:
      - type: Probe
        fields: {prefab: {template: crate}, target: {ref: 1}}
  - id: 3
    template: crate
    active: false
    parent: 2
    tag: Spare
    components:
      - {type: Marker}
      - {type: Probe, fields: {speed: 7}}
      - {type: Probe, path: Lid, enabled: false, fields: {target: {ref: 2}}}
      - {type: Probe, path: Nowhere}
)");
  Scene* scene = Load("yard");
  // Object 3 has no name of its own, so the message shows the template's name "crate" in the
  // quotes, not the instance's "Crate".
  EXPECT_TRUE(
      LoggedError("object 3 \"crate\", field Probe.path: dangling reference: the instance has no object \"Nowhere\""));
  // Exactly one error proves that the other three component entries of object 3 were accepted and
  // that the bad path did not set off further messages.
  EXPECT_EQ(log.Count(LogType::Error), 1u);
  GameObject* crate = Find(scene, "Crate A");
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->activeInHierarchy());
  EXPECT_EQ(crate->scene(), scene);
  EXPECT_EQ(crate->transform()->position(), Vector3(5, 0, 0));
  Probe* cp = crate->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_FLOAT_EQ(cp->speed, 3.0f);
  // The instance's internal reference points at its own child, not at the template's.
  ASSERT_NE(cp->target.Get(), nullptr);
  // In the template, root's Probe targets lid. Were that reference copied as it stands, each
  // instance would point into the shared template, and changing the target would change it for
  // everyone.
  EXPECT_EQ(cp->target->transform()->parent(), crate->transform());

  Probe* keeper = ProbeOf(scene, "Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->target.Get(), crate);
  ASSERT_NE(keeper->prefab.Get(), nullptr);
  // Comparing pointers shows that the field holds the library's template itself, neither a copy
  // nor one of the instances in the scene.
  EXPECT_EQ(keeper->prefab.Get(), ContentLibrary::GetTemplate("crate"));
  // The template itself never wakes and is in no loaded scene.
  EXPECT_FALSE(keeper->prefab->activeInHierarchy());
  // Two objects carry the name "Crate": the template, and the instance made for object 3, which is
  // authored inactive. A count of zero therefore says that neither of them woke, while the renamed
  // Crate A woke once.
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake Crate"), 0);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake Crate A"), 1);
  // The roots are Crate A and Keeper; object 3 hangs under Keeper.
  EXPECT_EQ(scene->rootCount(), 2);

  // An instance may override the root's flags and add components.
  GameObject* spare = keeper->transform()->GetChild(0)->gameObject();
  // The entry gives no name, so the template's name stays.
  EXPECT_EQ(spare->name(), "Crate");
  EXPECT_FALSE(spare->activeSelf());
  EXPECT_EQ(spare->tag(), "Spare");
  EXPECT_NE(spare->GetComponent<Marker>(), nullptr);
  // Components the template has take the instance's values; `path` reaches a child.
  ASSERT_EQ(spare->GetComponents<Probe>().size(), 1u);
  // The template authors 3 and the instance 7. The instance's entry is applied to the Probe that
  // was already copied, which is why the list above holds one Probe and not two.
  EXPECT_FLOAT_EQ(spare->GetComponent<Probe>()->speed, 7.0f);
  GameObject* lid = spare->transform()->Find("Lid")->gameObject();
  ASSERT_EQ(lid->GetComponents<Probe>().size(), 1u);  // the template's lid has none: added
  EXPECT_FALSE(lid->GetComponent<Probe>()->enabled());
  // An override on a child can refer to objects of the scene by id, here object 2, although the
  // child itself comes from the template, whose ids are separate.
  EXPECT_EQ(lid->GetComponent<Probe>()->target.Get(), keeper->gameObject());
  // The template is unchanged.
  EXPECT_FLOAT_EQ(ContentLibrary::GetTemplate("crate")->GetComponent<Probe>()->speed, 3.0f);
}

// Looking up the item leads to the pickup, and the pickup's build asks for the item again before
// the item's own fields are finished. Both lookups must end at the same object; starting the item
// anew each time would make a second copy or never end.
TEST_F(SceneReaderTest, AnAssetAndATemplateThatNameEachOtherResolveToEachOther) {
  // An item names its pickup template, and the pickup names its item back.
  AddAsset("item", "type: ProbeData\nfields: {level: 4, pickup: {template: pickup}}\n");
  AddTemplate("pickup",
              "objects:\n  - {id: 1, name: Pickup, components: [{type: Probe, fields: {data: {asset: item}}}]}\n");
  // The cast gives null both for a missing asset and for one of another type, so the check below
  // covers the two cases.
  auto* item = dynamic_cast<ProbeData*>(ContentLibrary::GetAsset("item"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
  GameObject* pickup = item->pickup.Get();
  ASSERT_NE(pickup, nullptr);
  EXPECT_EQ(pickup, ContentLibrary::GetTemplate("pickup"));
  EXPECT_EQ(pickup->GetComponent<Probe>()->data.Get(), item) << "one asset, not a second copy";
  EXPECT_EQ(item->level, 4);
}

// Covers both forms of asset. Value types such as a curve or a colour keep their content under
// `value` and fill a plain field; object types keep it under `fields` and are held by reference,
// so that all users see one object.
TEST_F(SceneReaderTest, AssetsAreReferencedByName) {
  AddAsset("fall", "type: AnimationCurve\nvalue: {keys: [[0, 1], [2, 3]], postWrapMode: 2}\n");
  AddAsset("sky", "type: Color\nvalue: [0, 0.5, 1]\n");
  AddAsset("greeting", "type: TextAsset\nfields: {text: hello}\n");
  AddAsset("tuning", "type: ProbeData\nfields: {level: 3, note: {asset: greeting}}\n");
  AddScene("assets", R"(
objects:
  - id: 1
    name: A
    components:
      - type: Probe
        fields: {curve: {asset: fall}, tint: {asset: sky}, data: {asset: tuning}, note: {asset: greeting}}
  - id: 2
    name: B
    components:
      - type: Probe
        fields: {data: {asset: tuning}}
)");
  Scene* scene = Load("assets");
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
  Probe* a = ProbeOf(scene, "A");
  Probe* b = ProbeOf(scene, "B");
  EXPECT_FLOAT_EQ(a->curve.Evaluate(2.0f), 3.0f);
  // The authored postWrapMode 2 is read as Loop. It comes from the long map form of a curve, which
  // also carries the wrap modes.
  EXPECT_EQ(a->curve.postWrapMode, WrapMode::Loop);
  EXPECT_FLOAT_EQ(a->tint.g, 0.5f);
  ASSERT_NE(a->data.Get(), nullptr);
  EXPECT_EQ(a->data->level, 3);
  // A, B and the asset's own load all involve "tuning", yet its enable callback runs once, because
  // the second reference finds the finished asset.
  EXPECT_EQ(a->data->enabledCalls, 1);
  EXPECT_EQ(a->data.Get(), b->data.Get());  // one asset, shared
  // The note inside the asset and the note of the probe both name "greeting", so sharing also
  // holds when an asset is reached through another asset.
  EXPECT_EQ(a->data->note.Get(), a->note.Get());
  EXPECT_EQ(a->note->text(), "hello");
}

// A scene with every later pass of a build: children before their parents, references in
// both directions, a template's copy, and faults found while objects are built, while
// parents are set and while references are resolved.
constexpr const char* kPassesScene = R"(
objects:
  - {id: 1, name: Child, parent: 3, components: [{type: Probe, fields: {target: {ref: 4}, partner: {ref: 3}}}]}
  - {id: 2, name: Crate, template: box, parent: 3}
  - {id: 3, name: Root, components: [{type: Probe, fields: {others: [{ref: 1}, {ref: 9}, {ref: 2}]}}]}
  - {id: 4, name: Sleeper, active: false, parent: 8}
  - {id: 5, name: Odd, components: [{type: NoSuchType}, {type: Probe, fields: {nonsense: 1, count: 3}}]}
  - {id: 6, name: Loop, parent: 7}
  - {id: 7, name: Pool, parent: 6}
  - {id: 3, name: Twin}
  - {id: 10, name: Last, components: [{type: Probe, fields: {partnerBody: {ref: 1, component: Transform}}}]}
)";

// The built objects and what they were given, one line each.
std::vector<std::string> Describe(const BuiltObjects& built) {
  // Gives "none" for a null reference, so that unresolved fields can be compared as text like the
  // others.
  auto name = [](const Object* o) { return o == nullptr ? std::string("none") : o->name(); };
  std::vector<std::string> out;
  // `objects` and `active` run in parallel: entry i of one belongs to entry i of the other. The
  // flag is printed from `active`, the authored value that the build hands on for activation.
  for (size_t i = 0; i < built.objects.size(); ++i) {
    GameObject* go = built.objects[i];
    Transform* parent = go->transform()->parent();
    std::string line = fmt::format("{} active {} parent {}", go->name(), built.active[i],
                                   parent ? parent->gameObject()->name() : std::string("none"));
    if (auto* p = go->GetComponent<Probe>()) {
      // Everything is written by name, not by pointer, because each build creates its own objects
      // and their addresses never match. For partner and partnerBody, which are components, the
      // owner's name is used.
      line += fmt::format(" target {} partner {} body {} count {} others", name(p->target.Get()),
                          p->partner ? name(p->partner->gameObject()) : "none",
                          p->partnerBody ? name(p->partnerBody->gameObject()) : "none", p->count);
      for (const auto& o : p->others) line += " " + name(o.Get());
    }
    out.push_back(line);
  }
  // The roots are listed after the objects and in their stored order, so a build that finds the
  // same roots in another order counts as different.
  for (GameObject* r : built.roots) out.push_back("root " + r->name());
  return out;
}

// Builds the content once in one go and keeps its description and messages as the reference, then
// repeats the build in steps of several sizes. Wherever a step boundary falls, the objects, the
// messages and the order of the messages must be the same.
TEST_F(SceneReaderTest, ABuildInStepsOfAnySizeGivesWhatABuildInOneGoGives) {
  AddTemplate("box",
              "objects:\n  - {id: 1, name: Box, components: [{type: Probe}]}\n  - {id: 2, name: Lid, parent: 1}\n");
  const ParsedContent content = SceneReader::Parse("scenes/passes.yaml", kPassesScene);
  ContentLibrary::GetTemplate("box");  // built before, so that its build is no part of any step
  // Drops whatever parsing and the template's build logged, so that the reference holds only the
  // messages of the scene's build.
  log.Clear();
  const BuiltObjects whole = SceneReader::Build("scenes/passes.yaml", content, nullptr);
  const std::vector<std::string> expected = Describe(whole);
  std::vector<std::string> messages;
  for (const LogEntry& e : log.Entries()) messages.push_back(e.message);
  // Object 5 gives two messages, the second id 3 one, parent 8 one, reference 9 one, and objects 6
  // and 7, each the other's parent, a single one together: six. The count is asserted so that the
  // comparison below cannot pass on two empty lists.
  ASSERT_EQ(messages.size(), 6u);  // unknown type and field, duplicate id, dangling parent and reference, a cycle
  // Small sizes put boundaries inside nearly every pass, while larger ones let a step run from one
  // pass into the next.
  for (size_t work : {size_t{1}, size_t{2}, size_t{5}, size_t{13}, size_t{40}}) {
    SCOPED_TRACE(work);
    log.Clear();
    SceneBuild build("scenes/passes.yaml", content, nullptr);
    // The result may be taken only after Step has returned true; before that, Take throws and the
    // build must remain usable, as the loop below goes on with it.
    EXPECT_THROW(build.Take(), std::logic_error);
    // Starts at 1 because the final Step, the one that returns true, ends the loop without being
    // counted in its body.
    int steps = 1;
    size_t before = 0;
    while (!build.Step(work)) {
      // Each step does at least its share; only a whole object entry takes it further.
      EXPECT_GE(build.workDone() - before, work);
      before = build.workDone();
      ++steps;
    }
    // At least one Step must have stopped early, even at the size of 40. If the scene were small
    // enough to finish in a single step, the test would prove nothing about interruption.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(Describe(build.Take()), expected);
    std::vector<std::string> got;
    for (const LogEntry& e : log.Entries()) got.push_back(e.message);
    // Compares the whole list in order, so a message that is lost, repeated or moved by a step
    // boundary fails here.
    EXPECT_EQ(got, messages);
  }
}

// Parsed text is handed to the build and then freed on a worker: the build only reads it, and
// in particular a value asset's value is read, not bound into the text's tree.
TEST_F(SceneReaderTest, BuildingLeavesTheParsedTextAsItWas) {
  AddAsset("fall", "type: AnimationCurve\nvalue: [[0, 1], [2, 3]]\n");
  AddAsset("dusk", "type: Gradient\nvalue: {colorKeys: [{color: [1, 0, 0], time: 0}]}\n");
  const ParsedContent content = SceneReader::Parse(
      "scenes/t.yaml",
      "objects:\n  - {id: 1, name: A, components: [{type: Probe, fields: {curve: {asset: fall}, gradient: {asset: dusk}}}]}\n"
      "  - {id: 2, name: B, parent: 1, layer: 3, transform: {position: [1, 2, 3]}}\n");
  // The dump taken before any build is the reference. Object A pulls in two value assets, and B
  // adds a parent, a layer and a transform, so several kinds of reads pass over the tree.
  const std::string text = YAML::Dump(content.doc());
  // The second round builds from the same content: had the first one changed the tree, the second
  // would start from the changed text.
  for (int i = 0; i < 2; ++i) {
    BuiltObjects built = SceneReader::Build("scenes/t.yaml", content, nullptr);
    ASSERT_EQ(built.objects.size(), 2u);
    EXPECT_FLOAT_EQ(built.objects[0]->GetComponent<Probe>()->curve.Evaluate(2.0f), 3.0f);
    EXPECT_EQ(YAML::Dump(content.doc()), text);
  }
  EXPECT_TRUE(log.Entries().empty());
}

// Parsed content changes hands (from the parse job to the load, then to the job that frees
// it): a move hands over the tree and leaves nothing behind, and replacing content does not
// rewrite the tree it held for whoever still reads it.
TEST_F(SceneReaderTest, ParsedContentHandsOverItsTreeWhole) {
  ParsedContent first = SceneReader::Parse("scenes/t.yaml", "objects:\n  - {id: 1, name: A}\n");
  // A YAML::Node is a handle, and copying it shares the tree. `root` stands for a reader that
  // still holds the tree while the content around it changes hands.
  const YAML::Node root = first.doc();
  ParsedContent second = std::move(first);
  EXPECT_TRUE(first.doc().IsNull());
  EXPECT_TRUE(second.doc().IsMap());
  // Plain assignment between YAML::Node handles also redirects the node that other handles share.
  // Done that way, `root` would turn null along with `second`; the content has to drop its handle
  // without writing through it.
  second = ParsedContent();
  EXPECT_TRUE(second.doc().IsNull());
  ASSERT_TRUE(root.IsMap());
  EXPECT_EQ(root["objects"][0]["name"].as<std::string>(), "A");
}

// One row per fault: the message names the file, the object and the field, and the rest of
// the scene loads.
struct BadContentCase {
  // Shown through SCOPED_TRACE when a check fails, since all rows share the same lines of code.
  const char* label;
  const char* object;  // the faulty object's entry
  // Part of the expected message; the file name in front of it is checked separately for every
  // row.
  const char* message;
};

TEST_F(SceneReaderTest, BadContentIsReportedAndTheRestLoads) {
  // Each entry is pasted between two good objects, so it needs the two-space indent of a list
  // item. Object 1 has a Marker but no Probe, which the "missing component" row relies on. The
  // "duplicate id" row reuses id 1, and references to 1 must still reach Good, the first holder.
  // "object entry 1" counts from zero, so it is the second entry.
  const BadContentCase cases[] = {
      {"unknown type", "  - {id: 9, name: Bad, components: [{type: Nope}]}", "unknown type \"Nope\""},
      {"unknown field", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {nope: 1}}]}",
       "field Probe.nope: unknown field"},
      {"saved-only field", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {deaths: 1}}]}",
       "field Probe.deaths: unknown field"},
      {"wrong kind", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {speed: fast}}]}",
       "field Probe.speed: wrong value kind"},
      {"list for scalar", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {count: [1]}}]}",
       "field Probe.count: wrong value kind"},
      {"out of range", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {small: 256}}]}",
       "field Probe.small: value 256 is out of range"},
      {"dangling reference", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {target: {ref: 77}}}]}",
       "field Probe.target: dangling reference: object 77"},
      {"missing component", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {partner: {ref: 1}}}]}",
       "field Probe.partner: dangling reference: object 1 has no Probe"},
      {"reference of the wrong type",
       "  - {id: 9, name: Bad, components: [{type: Probe, fields: {partnerBody: {ref: 1, component: Marker}}}]}",
       "field Probe.partnerBody: wrong value kind: object 1 is a Marker"},
      {"dangling parent", "  - {id: 9, name: Bad, parent: 55}", "object 9 \"Bad\": dangling reference: parent 55"},
      {"duplicate id", "  - {id: 1, name: Bad}", "object 1 \"Bad\", field id: duplicate id 1"},
      {"bad GUID", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {guid: {guid: \"0011-22\"}}}]}",
       "field Probe.guid: GUID text \"0011-22\" is neither empty nor 16 bytes"},
      {"missing template", "  - {id: 9, name: Bad, template: nowhere}", "template \"nowhere\""},
      {"missing asset", "  - {id: 9, name: Bad, components: [{type: Probe, fields: {data: {asset: nothing}}}]}",
       "field Probe.data: dangling reference: asset \"nothing\""},
      {"bad layer", "  - {id: 9, name: Bad, layer: 40}", "field layer: \"40\" is no layer"},
      {"bad static flag", "  - {id: 9, name: Bad, static: rock}", "field static: wrong value kind: expected bool"},
      {"bad transform", "  - {id: 9, name: Bad, transform: {position: [1, 2]}}",
       "field transform.position: wrong value kind"},
      {"entry not a map", "  - just text", "object entry 1: malformed content"},
  };
  for (const BadContentCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Every row loads a scene called "bad", so the world, the recorded events and the build list
    // are emptied first; otherwise a row could see the objects or the registration of the one
    // before.
    aerie::testing::ResetEngineState();
    Events().clear();
    buildList.clear();
    // A fresh capture for each row keeps a message logged by an earlier row from satisfying this
    // one.
    LogCapture capture;
    AddScene("bad", std::string("objects:\n  - id: 1\n    name: Good\n    components: [{type: Marker}]\n") + c.object +
                        "\n  - id: 3\n    name: After\n    components: [{type: Probe, fields: {target: {ref: 1}}}]\n");
    Scene* scene = Load("bad");
    EXPECT_TRUE(capture.Contains(LogType::Error, c.message)) << capture.Entries().size();
    EXPECT_TRUE(capture.Contains(LogType::Error, "scenes/bad.yaml: "));
    ASSERT_TRUE(scene->IsValid());
    Probe* after = ProbeOf(scene, "After");
    ASSERT_NE(after, nullptr);
    // After comes behind the faulty entry and refers to an object in front of it, so this shows
    // both that building went on and that references were still resolved.
    EXPECT_EQ(after->target.Get(), Find(scene, "Good"));
    EXPECT_TRUE(after->isActiveAndEnabled());
  }
}

// Rig's Adopter takes Hand, a later root, while Rig is being woken. By the time activation would
// reach Hand it is no longer a root, so a check of its current parent would pass it over; it must
// wake because it was a root when the build ended.
TEST_F(SceneReaderTest, ARootThatAnEarlierRootTakesUnderItselfWhenWakingStillWakes) {
  const BuiltObjects built = SceneReader::Build("adopt", R"(
objects:
  - id: 1
    name: Rig
    components:
      - type: Adopter
        fields: {child: {ref: 2}}
  - id: 2
    name: Hand
    components:
      - type: Probe
  - id: 3
    name: Glove
    active: false
    components:
      - type: Adopter
        fields: {child: {ref: 4}}
  - id: 4
    name: Sleeve
    active: false
)",
                                                nullptr);
  ASSERT_EQ(built.objects.size(), 4u);
  // Cleared after the build and before activation, so an "Awake Hand" found below can only come
  // from Activate.
  Events().clear();
  SceneReader::Activate(built);
  GameObject* hand = built.objects[1];
  EXPECT_EQ(hand->transform()->parent(), built.objects[0]->transform());
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_TRUE(hand->activeInHierarchy());
  EXPECT_NE(std::find(Events().begin(), Events().end(), "Awake Hand"), Events().end())
      << "it woke under its new parent";
  // Glove and Sleeve repeat the pair with both roots authored inactive. Waking a root that has
  // moved must go by its authored flag, or these two would be switched on as well.
  EXPECT_FALSE(built.objects[2]->activeSelf()) << "a root authored inactive stays off";
  EXPECT_FALSE(built.objects[3]->activeSelf());
}

TEST_F(SceneReaderTest, MalformedYamlLoadsAnEmptySceneWithAnError) {
  // Some texts are not valid YAML at all, such as the unclosed bracket. Others parse well but have
  // the wrong shape: objects as a map, a list at the top, components as a number. Both kinds must
  // end in a usable scene and an error naming the file.
  const char* texts[] = {"objects: [",
                         "objects: {a: 1}",
                         "- 1\n- 2",
                         "objects:\n  - {id: 1, components: 3}",
                         "objects:\n  - {id: [1, components: []}",
                         "\t\tobjects:\n:"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    aerie::testing::ResetEngineState();
    buildList.clear();
    LogCapture capture;
    AddScene("broken", text);
    Scene* scene = Load("broken");
    EXPECT_TRUE(scene->IsValid());
    EXPECT_TRUE(capture.Contains(LogType::Error, "scenes/broken.yaml: ")) << text;
  }
}

// The type of an argument follows from how it is written: 3 is an integer, "3" in quotes a string,
// 0.5 a float and true a bool. An entry without `argument` holds std::monostate, which keeps "no
// argument" apart from zero or false.
TEST_F(SceneReaderTest, SceneEventsTakeTargetsMethodsAndArguments) {
  AddScene("events", R"(
objects:
  - id: 1
    name: A
    components:
      - type: Probe
        fields:
          onHit:
            entries:
              - {target: {ref: 2}, method: Ping, argument: 3}
              - {target: {ref: 2}, method: Ping, argument: "3"}
              - {target: {ref: 2}, method: Ping, argument: 0.5}
              - {target: {ref: 2}, method: Ping, argument: true}
              - {target: {ref: 2}, method: Ping}
  - {id: 2, name: B}
)");
  Scene* scene = Load("events");
  EXPECT_FALSE(LoggedError(""));
  const auto& entries = ProbeOf(scene, "A")->onHit.entries;
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].target.Get(), Find(scene, "B"));
  EXPECT_EQ(entries[0].method, "Ping");
  EXPECT_EQ(entries[0].argument, Argument(3));
  EXPECT_EQ(entries[1].argument, Argument(std::string("3")));
  EXPECT_EQ(entries[2].argument, Argument(0.5f));
  EXPECT_EQ(entries[3].argument, Argument(true));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(entries[4].argument));
}

// The hook is counted apart from the bytes: a type that prepares itself in its hook must get the
// call even when there was nothing to store.
TEST_F(SceneReaderTest, AnEmptyGuidTextLeavesNoBytesButRunsTheAfterLoadHook) {
  AddScene("guids", "objects:\n  - {id: 1, name: A, components: [{type: Probe, fields: {guid: {guid: \"\"}}}]}\n");
  Probe* p = ProbeOf(Load("guids"), "A");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->guid.bytes.empty());
  EXPECT_EQ(p->guid.afterLoadCalls, 1);
  EXPECT_FALSE(LoggedError(""));
}

// An id only has meaning among the objects of one file's list, and an asset has no such list. The
// reference inside it is refused, the field stays null, and the asset itself is still delivered to
// the probe.
TEST_F(SceneReaderTest, ReferencesIntoMapValuesAndAssetsAreRefused) {
  AddAsset("looped", "type: ProbeData\nfields: {note: {ref: 1}}\n");
  AddScene("maps", "objects:\n  - {id: 1, name: A, components: [{type: Probe, fields: {data: {asset: looped}}}]}\n");
  Probe* p = ProbeOf(Load("maps"), "A");
  ASSERT_NE(p, nullptr);
  // The message names the asset's file, not the scene that asked for it, since that is where the
  // text has to be corrected.
  EXPECT_TRUE(LoggedError("assets/looped.yaml: asset \"looped\", field ProbeData.note: references by id"));
  ASSERT_NE(p->data.Get(), nullptr);
  EXPECT_EQ(p->data->note.Get(), nullptr);
}

// While "loop" is being built, its own field asks for "loop" again. Unlike the cycle between an
// asset and a template, which resolves, this one is refused: the template is returned, but the
// field that closes the circle stays null.
TEST_F(SceneReaderTest, ATemplateThatContainsItselfIsRefused) {
  AddTemplate("loop",
              "objects:\n  - {id: 1, name: L, components: [{type: Probe, fields: {prefab: {template: loop}}}]}\n");
  GameObject* t = ContentLibrary::GetTemplate("loop");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(LoggedError("templates/loop.yaml: the template refers to itself"));
  EXPECT_EQ(t->GetComponent<Probe>()->prefab.Get(), nullptr);
}

// Texts for the limit on repeated values: `count` values, `[0, 1, 2, ...]` or repeated rows.
std::string Numbers(size_t count) {
  // Numbers(3) gives "[0, 1, 2]". Because the values count up, the last one tells whether the
  // whole list was read.
  std::string out = "[";
  for (size_t i = 0; i < count; ++i) out += fmt::format("{}{}", i == 0 ? "" : ", ", i);
  return out + "]";
}
// Rows("[0, 1]", 2) gives "[[0, 1], [0, 1]]"; the row is pasted unchanged, so it can also be an
// alias such as {ids: *L}.
std::string Rows(std::string_view row, size_t count) {
  std::string out = "[";
  for (size_t i = 0; i < count; ++i) out += fmt::format("{}{}", i == 0 ? "" : ", ", row);
  return out + "]";
}

// Enough aliases of a 1,000-value anchor to repeat twice the limit.
constexpr size_t kAnchorValues = 1000;
// With a limit of 100,000, say, this would be 200 aliases of 1,000 values each, or 200,000
// repeated values. Being derived from the limit, it keeps the tests past it when the limit
// changes.
constexpr size_t kRepeats = 2 * SceneReader::kMaxRepeatedValues / kAnchorValues;

// A row is a complete pair of files and a check on the first and last Probe. The check is a plain
// function pointer, so its lambda cannot capture and works only with its arguments and constants.
struct RepeatCase {
  const char* label;
  std::string asset;  // assets/big.yaml, when not empty
  std::string scene;
  // Whether reading stopped part way: the first object (P0) got its values, the last (P0 too
  // when there is one) did not get all of them.
  bool (*stoppedPartWay)(Probe* first, Probe* last);
};

// A short file can unfold into a huge amount of data when one anchor or value asset is used many
// times. The three rows reach the limit through nested lists, curve keys and a shared asset, and
// each expects some values read, the rest left out, and one error.
TEST_F(SceneReaderTest, ValuesRepeatedThroughAliasesOrValueAssetsStopAtTheLimit) {
  // kRepeats objects P0, P1, ... with a Probe whose fields are `fields`.
  auto objects = [](std::string_view fields) {
    // Doubled braces come out of fmt as single ones, so a line reads "- {name: P0, components:
    // [{type: Probe, fields: ...}]}".
    std::string out;
    for (size_t i = 0; i < kRepeats; ++i)
      out += fmt::format("  - {{name: P{}, components: [{{type: Probe, fields: {}}}]}}\n", i, fields);
    return out;
  };
  const RepeatCase cases[] = {
      {"lists in structs", "",
       fmt::format("defs: {{ids: &L {}}}\nobjects:\n  - {{name: P0, components: [{{type: Probe, fields: "
                   "{{settingsList: {}}}}}]}}\n",
                   Numbers(kAnchorValues), Rows("{ids: *L}", kRepeats)),
       [](Probe* first, Probe* last) {
         // The outer list still has all its elements, since they are written in the file itself;
         // only the aliased ids inside the later ones are left out. Both arguments are the same
         // Probe here, as this scene has one object.
         return first->settingsList.size() == kRepeats && first->settingsList.front().ids.size() == kAnchorValues &&
                last->settingsList.back().ids.empty();
       }},
      {"curve keys", "",
       fmt::format("defs: {{keys: &K {}}}\nobjects:\n{}", Rows("[0, 1]", kAnchorValues),
                   objects("{curve: {keys: *K}}")),
       [](Probe* first, Probe* last) {
         return first->curve.length() == static_cast<int>(kAnchorValues) && last->curve.length() == 0;
       }},
      {"gradient keys of a value asset",
       fmt::format("type: Gradient\nvalue: {{alphaKeys: {}}}\n", Rows("{alpha: 0.5, time: 0}", kAnchorValues)),
       fmt::format("objects:\n{}", objects("{gradient: {asset: big}}")),
       [](Probe* first, Probe* last) {
         auto half = [](Probe* p) {
           // Looks for the authored alpha of 0.5 and not merely for keys, so that a gradient which
           // has default keys does not count as filled.
           return !p->gradient.alphaKeys().empty() && p->gradient.alphaKeys()[0].alpha == 0.5f;
         };
         return half(first) && !half(last);
       }},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    buildList.clear();
    LogCapture capture;
    if (!c.asset.empty()) AddAsset("big", c.asset);
    AddScene("repeats", c.scene);
    Scene* scene = Load("repeats");
    ASSERT_TRUE(scene->IsValid());
    // The entries have no id, so the message identifies the object with a # form instead.
    EXPECT_TRUE(capture.Contains(LogType::Error, "scenes/repeats.yaml: object #"));
    EXPECT_TRUE(
        capture.Contains(LogType::Error, "values repeated through aliases or value assets: the rest is left out"));
    // Many values lie past the limit, but the error is logged once and not for each of them.
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    // The first repeats are read; past the limit the objects are still built, without values.
    Probe* first = ProbeOf(scene, "P0");
    // In the first row only P0 exists, so there is no such Probe and the check below falls back to
    // the first one.
    Probe* last = ProbeOf(scene, fmt::format("P{}", kRepeats - 1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(c.stoppedPartWay(first, last != nullptr ? last : first));
  }
}

TEST_F(SceneReaderTest, AFilesOwnValuesAreReadInFullHoweverMany) {
  // More values of its own than the limit on repeats, value assets whose values start
  // further into their files than the scene is long, and a few aliases: every value is read,
  // nothing is reported.
  const size_t count = SceneReader::kMaxRepeatedValues + 500;
  // One comment line of 20 characters per value. A number with its comma and space is shorter than
  // that, so the value in the padded asset starts beyond the end of the scene's text.
  const std::string padding = fmt::format("# {}\n", std::string(20 * count, '-'));
  AddAsset("far", padding + "type: Color\nvalue: [0, 0.5, 1]\n");
  AddAsset("farCurve", padding + "type: AnimationCurve\nvalue: [[0, 0], [1, 2]]\n");
  AddScene("own", fmt::format(R"(
objects:
  - id: 1
    name: A
    components:
      - type: Probe
        fields:
          tint: {{asset: far}}
          curve: {{asset: farCurve}}
          settings: {{ids: {}}}
          settingsList: [{{ids: &few [1, 2, 3]}}, {{ids: *few}}, {{ids: *few}}]
)",
                              Numbers(count)));
  Probe* p = ProbeOf(Load("own"), "A");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
  EXPECT_FLOAT_EQ(p->tint.g, 0.5f);
  ASSERT_EQ(p->settings.ids.size(), count);
  // The values count from 0, so the last of `count` values is count - 1; together with the size
  // this shows that nothing was cut off at the limit.
  EXPECT_EQ(p->settings.ids.back(), static_cast<int>(count - 1));
  ASSERT_EQ(p->settingsList.size(), 3u);
  // The two aliases repeat only six values in all, far too few to be stopped, so they are filled
  // like the list they point to.
  EXPECT_EQ(p->settingsList[2].ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p->curve.length(), 2);
}

// Numbers written plainly are converted without yaml-cpp's string stream; every number
// must still read as yaml-cpp reads it, or fail as it fails.
TEST_F(SceneReaderTest, NumbersReadAsYamlCppReadsThem) {
  // No expected results are listed, because yaml-cpp's own answer is the expectation. The texts
  // sit around the 32-bit and 64-bit limits, where 9223372036854775807 is the last int64_t, and
  // around the range of double, with 1e400 too large and 4.9e-324 near the smallest. Others try
  // leading zeros, hex, signs, quotes, the names of infinity and NaN, and things that are no
  // number.
  const char* texts[] = {"0",
                         "-0",
                         "7",
                         "-7",
                         "255",
                         "256",
                         "2147483647",
                         "2147483648",
                         "-2147483649",
                         "4294967295",
                         "123456789012345678",
                         "1234567890123456789",
                         "9223372036854775807",
                         "9223372036854775808",
                         "-9223372036854775808",
                         "007",
                         "010",
                         "0x1F",
                         "-0x10",
                         "+5",
                         "1_000",
                         "1.5",
                         "-1.5",
                         "0.1",
                         "-0.0",
                         "3.14159265358979323",
                         "0.30000000000000004",
                         "123456789.123456789",
                         "1.",
                         ".5",
                         "-.5",
                         "1e5",
                         "1E-3",
                         "2.5e+2",
                         "1e400",
                         "1e-400",
                         "4.9e-324",
                         ".inf",
                         "-.Inf",
                         "+.INF",
                         ".nan",
                         ".NaN",
                         "1.2.3",
                         "1,5",
                         "--1",
                         "\"-\"",
                         "",
                         "~",
                         "null",
                         "true",
                         "five",
                         "\"12\"",
                         "'3.5'",
                         "!!str 9",
                         "1 2",
                         "[1]",
                         "{a: 1}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each text is placed as a map value, so the parser sees it as it would see a field in a
    // content file.
    const YAML::Node node = YAML::Load(fmt::format("v: {}", text))["v"];
    double yamlDouble = 0, readDouble = 0;
    const bool yamlDoubleOk = YAML::convert<double>::decode(node, yamlDouble);
    const bool readDoubleOk = SceneReader::ReadValue(node, TypeOf<double>(), &readDouble, "test", "number");
    // Failing together is agreement as well, so the outcomes are compared first and the values
    // only when both sides have one.
    EXPECT_EQ(readDoubleOk, yamlDoubleOk);
    if (yamlDoubleOk && readDoubleOk) {
      // Bit for bit (a NaN reads as a NaN, zeros keep their sign).
      EXPECT_TRUE(std::isnan(yamlDouble) ? std::isnan(readDouble)
                                         : std::memcmp(&yamlDouble, &readDouble, sizeof(double)) == 0)
          << yamlDouble << " read as " << readDouble;
    }
    // The same node is read again as an integer: a text such as 1.5 may succeed as a double and
    // fail here, and the reader has to follow yaml-cpp in each case separately.
    long long yamlInteger = 0;
    int64_t readInteger = 0;
    const bool yamlIntegerOk = YAML::convert<long long>::decode(node, yamlInteger);
    const bool readIntegerOk = SceneReader::ReadValue(node, TypeOf<int64_t>(), &readInteger, "test", "number");
    EXPECT_EQ(readIntegerOk, yamlIntegerOk);
    if (yamlIntegerOk && readIntegerOk) {
      EXPECT_EQ(readInteger, yamlInteger);
    }
  }
}

}  // namespace
}  // namespace engine::scene_test
