#pragma once
// The engine's small key-value store: an int, a float or a string per key, kept in memory and
// written by Save into one file in the persistent-data folder ("prefs.yaml"), replaced
// atomically so that a failed save keeps the previous file. The file is read on first use (and
// again when the persistent-data folder has changed); a damaged or unreadable file is logged,
// the store starts empty, and the file is kept once as "prefs.yaml.damaged" before the first
// save replaces it. Every key and value is written so that it reads back exactly (see
// PlayerPrefsFile). Main thread only in the game, but safe from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static constexpr std::string_view kFileName = "prefs.yaml";
  static constexpr std::string_view kDamagedSuffix = ".damaged";
  // A larger file is not read (it counts as damaged), and a store that would need one is not
  // saved.
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;

  // A key holds one value; setting a value of another kind replaces it.
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // The stored value, or defaultValue when the key is missing or holds another kind.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store if it changed since it was read or last saved. False (and a logged
  // error) when the file could not be written; the store keeps its values either way.
  static bool Save();

  // Forgets everything in memory without saving; the next use reads the file again.
  static void Reset();
};

}  // namespace engine
