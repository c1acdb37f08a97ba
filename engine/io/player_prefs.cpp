#include "engine/io/player_prefs.h"

#include <charconv>
#include <functional>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/path.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// The file:
//   version: 1
//   entries:
//     "MusicVolume": {float: "0.8"}
//     "Language": {string: "en-US"}
enum class Kind { Int, Float, String };

struct Value {
  Kind kind = Kind::Int;
  int32_t i = 0;
  float f = 0;
  std::string s;
};

using Table = std::map<std::string, Value, std::less<>>;

struct Store {
  std::mutex mutex;
  Table values;
  bool loaded = false;
  bool dirty = false;
  std::string folder;
};

Store& State() {
  static Store s;
  return s;
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Fills table from the file's text; on a fault returns what is wrong.
std::string Parse(const std::string& text, Table& table) {
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    return e.what();
  }
  if (!root.IsMap()) return "it is not a map of entries";
  YAML::Node version = root["version"];
  if (!version || !version.IsScalar() || version.Scalar() != "1") return "unknown version";
  YAML::Node entries = root["entries"];
  if (!entries || !entries.IsMap()) return "no entries";
  for (const auto& entry : entries) {
    if (!entry.first.IsScalar()) return "a key is not text";
    const std::string key = entry.first.Scalar();
    const YAML::Node v = entry.second;
    if (!v.IsMap() || v.size() != 1) return fmt::format("the entry \"{}\" is not one typed value", key);
    const auto pair = *v.begin();
    if (!pair.first.IsScalar() || !pair.second.IsScalar())
      return fmt::format("the entry \"{}\" is not one typed value", key);
    const std::string kind = pair.first.Scalar();
    const std::string text = pair.second.Scalar();
    Value value;
    if (kind == "int") {
      value.kind = Kind::Int;
      if (!ParseNumber(text, value.i)) return fmt::format("the entry \"{}\" is not a 32-bit integer", key);
    } else if (kind == "float") {
      value.kind = Kind::Float;
      if (!ParseNumber(text, value.f)) return fmt::format("the entry \"{}\" is not a float", key);
    } else if (kind == "string") {
      value.kind = Kind::String;
      value.s = text;
    } else {
      return fmt::format("the entry \"{}\" has the unknown kind \"{}\"", key, kind);
    }
    if (!table.emplace(key, std::move(value)).second) return fmt::format("the key \"{}\" is there twice", key);
  }
  return {};
}

std::string Emit(const Table& table) {
  YAML::Emitter out;
  out.SetOutputCharset(YAML::EscapeNonAscii);
  out << YAML::BeginMap << YAML::Key << "version" << YAML::Value << 1;
  out << YAML::Key << "entries" << YAML::Value << YAML::BeginMap;
  for (const auto& [key, v] : table) {
    out << YAML::Key << YAML::DoubleQuoted << key << YAML::Value << YAML::Flow << YAML::BeginMap;
    switch (v.kind) {
      case Kind::Int: out << YAML::Key << "int" << YAML::Value << YAML::DoubleQuoted << std::to_string(v.i); break;
      case Kind::Float: out << YAML::Key << "float" << YAML::Value << YAML::DoubleQuoted << fmt::format("{}", v.f); break;
      case Kind::String: out << YAML::Key << "string" << YAML::Value << YAML::DoubleQuoted << v.s; break;
    }
    out << YAML::EndMap;
  }
  out << YAML::EndMap << YAML::EndMap;
  return std::string(out.c_str()) + "\n";
}

// With the store's lock held: reads the file when the store has not been read from the
// current persistent-data folder yet.
void EnsureLoaded(Store& s) {
  std::string folder = DataFolders::PersistentDataPath();
  if (s.loaded && folder == s.folder) return;
  if (s.loaded && s.dirty)
    Debug::LogWarningFormat("Unsaved key-value store changes for \"{}\" were dropped: the persistent-data folder changed",
                            s.folder);
  s.values.clear();
  s.dirty = false;
  s.loaded = true;
  s.folder = folder;
  std::string path = Path::Combine(folder, PlayerPrefs::kFileName);
  if (!File::Exists(path)) return;
  std::string text;
  try {
    text = File::ReadAllText(path);
  } catch (const IOException& e) {
    Debug::LogErrorFormat("The key-value store could not be read, starting empty: {}", e.what());
    return;
  }
  std::string fault = Parse(text, s.values);
  if (!fault.empty()) {
    s.values.clear();
    Debug::LogErrorFormat("The key-value store \"{}\" is damaged ({}); starting empty", path, fault);
  }
}

void Set(std::string_view key, Value v) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
  s.dirty = true;
}

// Calls read with the stored value of this kind, if there is one.
template <typename Read>
void Get(std::string_view key, Kind kind, Read read) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second.kind == kind) read(it->second);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Set(key, Value{Kind::Int, value, 0, {}}); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, Value{Kind::Float, 0, value, {}}); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Set(key, Value{Kind::String, 0, 0, std::string(value)});
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  Get(key, Kind::Int, [&](const Value& v) { defaultValue = v.i; });
  return defaultValue;
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  Get(key, Kind::Float, [&](const Value& v) { defaultValue = v.f; });
  return defaultValue;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::string out(defaultValue);
  Get(key, Kind::String, [&](const Value& v) { out = v.s; });
  return out;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  s.values.clear();
  s.dirty = true;
}

bool PlayerPrefs::Save() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  if (!s.dirty) return true;
  std::string path = Path::Combine(s.folder, kFileName);
  try {
    File::ReplaceAtomically(path, Emit(s.values));
  } catch (const IOException& e) {
    Debug::LogErrorFormat("The key-value store was not saved: {}", e.what());
    return false;
  }
  s.dirty = false;
  return true;
}

void PlayerPrefs::Reset() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  s.loaded = false;
  s.dirty = false;
  s.folder.clear();
}

}  // namespace engine
