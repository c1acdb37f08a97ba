/*
 * Keeps one process-wide table of typed values in memory and mirrors it to a single file. Public
 * calls other than Reset take the store's lock and then go through EnsureLoaded, so the file is
 * parsed on first use and again once the folder differs from the one it was read from. Setters and
 * deletes change only memory and mark the store dirty; Save turns the table into checked text and
 * puts it in place of the file. A failed load leaves an empty table and a flag that makes Save set
 * the old file aside first.
 */
#include "engine/io/player_prefs.h"

#include <mutex>

#include <fmt/format.h>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/path.h"
#include "engine/io/player_prefs_file.h"
#include "engine/log/log.h"

namespace engine {
namespace {

using Kind = PlayerPrefsFile::Kind;
using Value = PlayerPrefsFile::Value;
using Table = PlayerPrefsFile::Table;

// The mutex guards all the other fields, so they may be touched only while it is held.
struct Store {
  std::mutex mutex;
  Table values;
  // True after a failed load as well, so a bad file is parsed and logged once and not on each
  // access.
  bool loaded = false;
  // Also raised when a key is set to the value it already holds, since Set does not compare.
  bool dirty = false;
  // The file failed to load and has not been kept aside yet.
  bool keepDamagedFile = false;
  std::string folder;
};

Store& State() {
  static Store s;
  return s;
}

// With the store's lock held: reads the file when the store has not been read from the
// current persistent-data folder yet.
void EnsureLoaded(Store& s) {
  std::string folder = DataFolders::PersistentDataPath();
  if (s.loaded && folder == s.folder) return;
  if (s.loaded && s.dirty)
    Debug::LogWarningFormat(
        "Unsaved key-value store changes for \"{}\" were dropped: the persistent-data folder changed", s.folder);
  // All state is reset before the file is touched, so each early return below leaves a valid empty
  // store for the new folder.
  s.values.clear();
  s.dirty = false;
  s.keepDamagedFile = false;
  s.loaded = true;
  s.folder = folder;
  std::string path = Path::Combine(folder, PlayerPrefs::kFileName);
  // A missing file is a normal first run: empty, not dirty and nothing logged.
  if (File::Kind(path) == PathKind::Missing) return;
  std::string text;
  try {
    text = File::ReadAllText(path, PlayerPrefs::kMaxFileBytes);
  } catch (const IOException& e) {
    s.keepDamagedFile = true;
    Debug::LogErrorFormat("The key-value store could not be read, starting empty: {}", e.what());
    return;
  }
  std::string fault = PlayerPrefsFile::Parse(text, s.values);
  if (!fault.empty()) {
    // Parse fills the table as it goes, so entries read before the fault must go too: with a good
    // first entry and a bad second, neither is kept.
    s.values.clear();
    s.keepDamagedFile = true;
    Debug::LogErrorFormat("The key-value store \"{}\" is damaged ({}); starting empty", path, fault);
  }
}

// The file's text for the store, checked to read back as the same entries; empty (with a
// logged error) when it would not, so that nothing replaces the file with what cannot be read.
std::string CheckedText(const Table& values) {
  // Even an empty table gives text (it starts with the version line), so empty text can only mean
  // failure.
  std::string text = PlayerPrefsFile::Emit(values);
  if (text.empty()) {
    Debug::LogError("The key-value store was not saved: its entries could not be written as YAML");
    return {};
  }
  if (text.size() > PlayerPrefs::kMaxFileBytes) {
    Debug::LogErrorFormat("The key-value store was not saved: its file would take {} bytes, more than the {} it may",
                          text.size(), PlayerPrefs::kMaxFileBytes);
    return {};
  }
  Table back;
  if (!PlayerPrefsFile::Parse(text, back).empty() || !PlayerPrefsFile::Same(values, back)) {
    Debug::LogError("The key-value store was not saved: its file would not read back as the same entries");
    return {};
  }
  return text;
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
  // The callback runs with the lock held and must not call back into PlayerPrefs, because
  // std::mutex is not recursive.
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
  // Set even when the table was already empty, so the next Save still writes.
  s.dirty = true;
}

bool PlayerPrefs::Save() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  // A damaged file therefore stays where it is until something changes the store.
  if (!s.dirty) return true;
  std::string path = Path::Combine(s.folder, kFileName);
  std::string text = CheckedText(s.values);
  if (text.empty()) return false;
  try {
    if (s.keepDamagedFile && File::Kind(path) != PathKind::Missing) {
      // Kept once, before the first write over it; without a kept copy nothing is written.
      File::KeepCopy(path, path + std::string(kDamagedSuffix), kMaxFileBytes);
      Debug::LogWarningFormat("The damaged key-value store was kept as \"{}{}\"", path, kDamagedSuffix);
    }
    // Cleared before the replacement, so if that fails, a retry does not make the copy again.
    s.keepDamagedFile = false;
    File::ReplaceAtomically(path, text);
  } catch (const IOException& e) {
    Debug::LogErrorFormat("The key-value store was not saved: {}", e.what());
    return false;
  }
  // Reached only after the replacement succeeded; a failed save stays dirty and can be retried.
  s.dirty = false;
  return true;
}

void PlayerPrefs::Reset() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  s.loaded = false;
  s.dirty = false;
  s.keepDamagedFile = false;
  s.folder.clear();
}

}  // namespace engine
