/*
 * Each type lists its fields by name in Describe, which is how content text reaches the members,
 * and the tests then read those members directly. Members that are not listed, such as the call
 * counters, change through callbacks alone. Probe also appends its lifecycle callbacks to one list
 * shared by all probes, so a test can check order across objects and must start from an empty
 * list.
 */
#pragma once
// Components, structs and data assets that the scene tests author in content.

#include <map>
#include <string>
#include <vector>

#include "engine/events/scene_event.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/scene/content_types.h"
#include "engine/scene/scriptable_object.h"
#include "engine/scene/text_asset.h"

namespace engine::scene_test {

// What the probes' callbacks did, in order: "Awake a", "OnEnable a", "Start a", "Update a", ...
inline std::vector<std::string>& Events() {
  // A local static in an inline function is one vector for the whole program, whichever source
  // file calls it. It outlives each test, so SceneTest::SetUp clears it.
  static std::vector<std::string> events;
  return events;
}

// The numbers are part of the content format: the scene writer writes an enum as its integer, so
// Resting becomes 2.
enum class ProbeMode { Idle = 0, Hunting = 1, Resting = 2 };

struct ProbeGuid {
  // The content key is _GUIDBytes, not the member's name.
  AERIE_STRUCT(ProbeGuid)
  static void Describe(TypeBuilder<ProbeGuid>& t) { t.Field("_GUIDBytes", &ProbeGuid::bytes); }
  std::vector<uint8_t> bytes;
  // Not described as a field, so it counts hook calls and nothing else.
  int afterLoadCalls = 0;
  void OnAfterLoad() { ++afterLoadCalls; }
};
// The initialiser runs the registration at program start. The comma expression gives the bool its
// value whatever the call returns, and inline keeps it to one run however many files include this
// header.
inline const bool kProbeGuidRegistered = (RegisterGuidValue(&ProbeGuid::bytes, &ProbeGuid::OnAfterLoad), true);

struct ProbeSettings {
  AERIE_STRUCT(ProbeSettings)
  static void Describe(TypeBuilder<ProbeSettings>& t) {
    t.Field("radius", &ProbeSettings::radius);
    t.Field("anchor", &ProbeSettings::anchor);
    t.Field("ids", &ProbeSettings::ids);
  }
  float radius = 0.0f;
  Ref<GameObject> anchor;
  std::vector<int> ids;
};

class ProbeData : public ScriptableObject {
  AERIE_OBJECT(ProbeData, ScriptableObject)
 public:
  static void Describe(TypeBuilder<ProbeData>& t) {
    t.Field("level", &ProbeData::level);
    t.Field("note", &ProbeData::note);
    t.Field("pickup", &ProbeData::pickup);
  }
  int level = 0;
  Ref<TextAsset> note;
  Ref<GameObject> pickup;
  // Goes up by one for each NotifyLoaded, which calls OnEnable after the fields are filled.
  int enabledCalls = 0;

 protected:
  void OnEnable() override { ++enabledCalls; }
};

class Probe : public Behaviour {
  AERIE_COMPONENT(Probe, Behaviour)
 public:
  static void Describe(TypeBuilder<Probe>& t) {
    t.Field("speed", &Probe::speed);
    t.Field("count", &Probe::count);
    t.Field("small", &Probe::small);
    t.Field("label", &Probe::label);
    t.Field("flag", &Probe::flag);
    t.Field("direction", &Probe::direction);
    t.Field("turn", &Probe::turn);
    t.Field("tint", &Probe::tint);
    t.Field("mode", &Probe::mode);
    t.Field("target", &Probe::target);
    t.Field("partner", &Probe::partner);
    t.Field("partnerBody", &Probe::partnerBody);
    t.Field("others", &Probe::others);
    t.Field("prefab", &Probe::prefab);
    t.Field("curve", &Probe::curve);
    t.Field("gradient", &Probe::gradient);
    t.Field("settings", &Probe::settings);
    t.Field("settingsList", &Probe::settingsList);
    t.Field("guid", &Probe::guid);
    t.Field("rawGuid", &Probe::rawGuid);
    t.Field("data", &Probe::data);
    t.Field("note", &Probe::note);
    t.Field("weights", &Probe::weights);
    t.Field("onHit", &Probe::onHit);
    // kSaved keeps this apart from the authored fields above.
    t.Field("deaths", &Probe::deaths, kSaved);
  }

  float speed = 0.0f;
  int count = 0;
  uint8_t small = 0;
  std::string label;
  bool flag = false;
  Vector3 direction;
  Quaternion turn;
  Color tint;
  ProbeMode mode = ProbeMode::Idle;
  Ref<GameObject> target;
  Ref<Probe> partner;
  Ref<Transform> partnerBody;
  std::vector<Ref<GameObject>> others;
  Ref<GameObject> prefab;
  AnimationCurve curve;
  Gradient gradient;
  ProbeSettings settings;
  std::vector<ProbeSettings> settingsList;
  ProbeGuid guid;
  std::vector<uint8_t> rawGuid;
  Ref<ProbeData> data;
  Ref<TextAsset> note;
  std::map<std::string, float> weights;
  SceneEvent onHit;
  int deaths = 0;

 protected:
  // Entries carry the object's name, so two probes on one object cannot be told apart.
  void Awake() override { Events().push_back("Awake " + gameObject()->name()); }
  void OnEnable() override { Events().push_back("OnEnable " + gameObject()->name()); }
  void Start() override { Events().push_back("Start " + gameObject()->name()); }
  // Only the first per-frame callback is recorded.
  void Update() override {
    if (!updated_) Events().push_back("Update " + gameObject()->name());
    updated_ = true;
  }
  void OnDestroy() override { Events().push_back("OnDestroy " + gameObject()->name()); }

 private:
  // Never reset, so clearing Events() does not make a probe record Update again.
  bool updated_ = false;
};

// A component without fields, for references naming a component type.
class Marker : public Component {
  AERIE_COMPONENT(Marker, Component)
};

}  // namespace engine::scene_test
