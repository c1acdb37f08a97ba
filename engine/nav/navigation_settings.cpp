/*
 * Holds the one process-wide set of navigation settings and replaces it as a whole from YAML text.
 * Load fills a local copy that starts from the built-in values, logs each bad field and keeps a
 * default for it, and swaps the copy in only after the last check that can refuse the text, so a
 * refused text changes nothing. The swap raises the version and then notifies the navigation
 * module. The getters read the same shared state, so what they return by reference or pointer
 * should not be kept across a Load or Reset.
 */
#include "engine/nav/navigation_settings.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/log/log.h"
#include "engine/nav/nav_state.h"
#include "engine/object/world.h"

namespace engine {

namespace {

struct Settings {
  std::vector<NavMeshAgentType> agentTypes;
  // About 0.1667 m, three cells to the built-in agent radius of 0.5; a tile of 256 cells is then
  // about 42.7 m wide.
  float cellSize = 0.5f / 3.0f;
  float cellHeight = 0.1f;
  int tileSize = 256;
  NavMeshArea areas[NavigationSettings::kAreaCount];
};

Settings BuiltIn() {
  Settings s;
  s.agentTypes.push_back(NavMeshAgentType{});
  s.areas[0].name = "Walkable";
  s.areas[1].name = "Not Walkable";
  s.areas[2] = {"Jump", 2.0f};
  return s;
}

// Built on first use and never deleted, so it can be used during static initialisation, whatever
// the order of the files, and until the process ends.
Settings& S() {
  static Settings* s = new Settings(BuiltIn());
  return *s;
}
int g_version = 1;

// The variable exists for its initialiser, which registers the reset hook before main runs; the
// comma expression merely gives it a value.
const bool kResetRegistered = (World::AddResetHook([] { NavigationSettings::Reset(); }), true);

// Reads one field of a record. A field that is missing keeps `out`; one that is not of the
// type, or that `valid` refuses, is logged and keeps `out` too.
class FieldReader {
 public:
  // `source` is only borrowed and must outlive the reader. An empty `where` stands for the top
  // level, whose fields are logged without a prefix.
  FieldReader(std::string_view source, std::string where) : source_(source), where_(std::move(where)) {}

  template <typename T, typename Valid>
  void Read(const YAML::Node& rec, const char* key, T& out, const char* rule, Valid valid) {
    const YAML::Node n = rec[key];
    if (!n) return;
    // Parsing goes into a temporary because a list such as [1, x, 2] fails after its first number
    // is stored; `out` changes only once the whole value has passed. A cellSize of -1 parses,
    // fails `valid` and leaves the default.
    T value{};
    const std::string field = where_.empty() ? std::string(key) : fmt::format("{}.{}", where_, key);
    if (!Parse(n, value)) {
      Debug::LogError(fmt::format("{}: {}: '{}' is not {}; using {}", source_, field, Text(n), Kind(value), Show(out)));
      return;
    }
    if (!valid(value)) {
      Debug::LogError(fmt::format("{}: {}: {} is not {}; using {}", source_, field, Show(value), rule, Show(out)));
      return;
    }
    out = value;
  }

 private:
  static std::string Text(const YAML::Node& n) { return n.IsScalar() ? n.Scalar() : "(not a scalar)"; }
  static bool Parse(const YAML::Node& n, float& v) {
    if (!n.IsScalar()) return false;
    try {
      v = n.as<float>();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  static bool Parse(const YAML::Node& n, int& v) {
    if (!n.IsScalar()) return false;
    try {
      v = n.as<int>();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  // Any scalar is a text, so a name written as 5 reads as "5".
  static bool Parse(const YAML::Node& n, std::string& v) {
    if (!n.IsScalar()) return false;
    v = n.Scalar();
    return true;
  }
  static bool Parse(const YAML::Node& n, Vector3& v) {
    if (!n.IsSequence() || n.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
      if (!Parse(n[i], v[i])) return false;
    return true;
  }
  static const char* Kind(float) { return "a number"; }
  static const char* Kind(int) { return "a whole number"; }
  static const char* Kind(const std::string&) { return "a text"; }
  static const char* Kind(Vector3) { return "a list of three numbers"; }
  static std::string Show(float v) { return fmt::format("{}", v); }
  static std::string Show(int v) { return fmt::format("{}", v); }
  static std::string Show(const std::string& v) { return fmt::format("'{}'", v); }
  static std::string Show(Vector3 v) { return fmt::format("[{}, {}, {}]", v.x, v.y, v.z); }

  std::string_view source_;
  std::string where_;
};

// YAML can spell infinity and not-a-number, and infinity would pass the comparison alone.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

void WarnUnknownKeys(const YAML::Node& rec, std::initializer_list<std::string_view> known, std::string_view source,
                     std::string_view where) {
  for (const auto& kv : rec) {
    const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : "";
    if (std::find(known.begin(), known.end(), key) == known.end())
      Debug::LogWarning(fmt::format("{}: {}: unknown field '{}' ignored", source, where, key));
  }
}

std::optional<NavMeshAgentType> ReadAgentType(const YAML::Node& rec, size_t i, std::string_view source) {
  const std::string where = fmt::format("agentTypes[{}]", i);
  if (!rec.IsMap()) {
    Debug::LogError(fmt::format("{}: {}: an agent type is a record; left out", source, where));
    return std::nullopt;
  }
  NavMeshAgentType t;
  const YAML::Node id = rec["id"];
  int value = 0;
  // The id is the one field without a fallback: a made-up id could clash with a real one. `decode`
  // reports failure by its result instead of throwing.
  if (!id || !id.IsScalar() || !YAML::convert<int>::decode(id, value)) {
    Debug::LogError(fmt::format("{}: {}.id: an agent type needs a whole-number id; left out", source, where));
    return std::nullopt;
  }
  t.id = value;
  // Replaces the struct's default name, so an unnamed type 3 is "Agent 3" and not "Humanoid".
  t.name = fmt::format("Agent {}", t.id);
  FieldReader r(source, where);
  r.Read(rec, "name", t.name, "a name", [](const std::string& s) { return !s.empty(); });
  r.Read(rec, "radius", t.radius, "above 0", Positive);
  r.Read(rec, "height", t.height, "above 0", Positive);
  r.Read(rec, "stepHeight", t.stepHeight, "0 or above", [](float v) { return std::isfinite(v) && v >= 0.0f; });
  r.Read(rec, "maxSlope", t.maxSlope, "within (0, 90) degrees",
         [](float v) { return std::isfinite(v) && v > 0.0f && v < 90.0f; });
  r.Read(rec, "queryExtents", t.queryExtents, "above 0 on every axis",
         [](Vector3 v) { return Positive(v.x) && Positive(v.y) && Positive(v.z); });
  WarnUnknownKeys(rec, {"id", "name", "radius", "height", "stepHeight", "maxSlope", "queryExtents"}, source, where);
  return t;
}

}  // namespace

bool NavigationSettings::Load(std::string_view yamlText, std::string_view source) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yamlText));
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("{}: malformed navigation settings: {}", source, e.what()));
    return false;
  }
  // An empty text also ends here, since it loads as a null node.
  if (!root.IsMap()) {
    Debug::LogError(fmt::format("{}: navigation settings are a record of fields", source));
    return false;
  }
  // Starts from the built-in values, not the current ones: a field missing from this text does not
  // keep what an earlier Load set.
  Settings s = BuiltIn();
  FieldReader top(source, "");
  top.Read(root, "cellSize", s.cellSize, "above 0", Positive);
  top.Read(root, "cellHeight", s.cellHeight, "above 0", Positive);
  top.Read(root, "tileSize", s.tileSize, "above 0", [](int v) { return v > 0; });
  WarnUnknownKeys(root, {"cellSize", "cellHeight", "tileSize", "agentTypes", "areas"}, source, "navigation settings");

  const YAML::Node types = root["agentTypes"];
  if (types && !types.IsSequence()) {
    Debug::LogError(fmt::format("{}: agentTypes: a list of agent types is needed", source));
  } else if (types) {
    // A given list replaces the built-in agent type instead of adding to it.
    s.agentTypes.clear();
    for (size_t i = 0; i < types.size(); ++i) {
      std::optional<NavMeshAgentType> t = ReadAgentType(types[i], i, source);
      if (!t) continue;
      // The first of two types with one id wins, which keeps the ids unique for FindAgentType.
      if (std::any_of(s.agentTypes.begin(), s.agentTypes.end(), [&](const auto& o) { return o.id == t->id; })) {
        Debug::LogError(
            fmt::format("{}: agentTypes[{}].id: agent type {} is defined twice; left out", source, i, t->id));
        continue;
      }
      s.agentTypes.push_back(std::move(*t));
    }
    if (s.agentTypes.empty()) {
      Debug::LogError(fmt::format("{}: no usable agent type; the navigation settings stay as they were", source));
      return false;
    }
  }

  const YAML::Node areas = root["areas"];
  if (areas && !areas.IsSequence()) {
    Debug::LogError(fmt::format("{}: areas: a list of areas is needed", source));
  } else if (areas) {
    // Tracks the indices met in this text only. The built-in areas are already filled in, so
    // listing area 2 once is no duplicate.
    bool seen[kAreaCount] = {};
    for (size_t i = 0; i < areas.size(); ++i) {
      const YAML::Node rec = areas[i];
      const std::string where = fmt::format("areas[{}]", i);
      int index = -1;
      if (!rec.IsMap() || !rec["index"] || !rec["index"].IsScalar() ||
          !YAML::convert<int>::decode(rec["index"], index)) {
        Debug::LogError(fmt::format("{}: {}.index: an area needs a whole-number index; left out", source, where));
        continue;
      }
      if (index < 0 || index >= kAreaCount) {
        Debug::LogError(fmt::format("{}: {}.index: area {} is beyond the areas 0 to {}; left out", source, where, index,
                                    kAreaCount - 1));
        continue;
      }
      if (seen[index]) {
        Debug::LogError(fmt::format("{}: {}.index: area {} is defined twice; left out", source, where, index));
        continue;
      }
      seen[index] = true;
      // A listed area starts from a blank record: index 2 without a cost gets 1, not the built-in
      // 2. Areas that are not listed keep their built-in name and cost.
      NavMeshArea a;
      FieldReader r(source, where);
      r.Read(rec, "name", a.name, "a name", [](const std::string&) { return true; });
      r.Read(rec, "cost", a.cost, "1 or above", [](float v) { return std::isfinite(v) && v >= 1.0f; });
      WarnUnknownKeys(rec, {"index", "name", "cost"}, source, where);
      s.areas[index] = std::move(a);
    }
  }

  // The new values and version are in place before the notification, so whatever it triggers
  // already reads them.
  S() = std::move(s);
  ++g_version;
  nav_detail::OnSettingsChanged();
  return true;
}

const std::vector<NavMeshAgentType>& NavigationSettings::agentTypes() { return S().agentTypes; }

// The pointer leads into the current list and is invalid after the next Load or Reset.
const NavMeshAgentType* NavigationSettings::FindAgentType(int id) {
  for (const auto& t : S().agentTypes)
    if (t.id == id) return &t;
  return nullptr;
}

float NavigationSettings::cellSize() { return S().cellSize; }
float NavigationSettings::cellHeight() { return S().cellHeight; }
int NavigationSettings::tileSize() { return S().tileSize; }

const std::string& NavigationSettings::AreaName(int area) {
  static const std::string none;
  return area >= 0 && area < kAreaCount ? S().areas[area].name : none;
}

float NavigationSettings::AreaCost(int area) { return area >= 0 && area < kAreaCount ? S().areas[area].cost : 1.0f; }

// Unnamed areas hold an empty name, so without this check an empty search would find the first of
// them. If two areas share a name, the lower index wins.
int NavigationSettings::AreaFromName(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kAreaCount; ++i)
    if (S().areas[i].name == name) return i;
  return -1;
}

void NavigationSettings::Reset() {
  S() = BuiltIn();
  ++g_version;
}

int NavigationSettings::version() { return g_version; }

}  // namespace engine
