#pragma once
// Helpers for dictionaries from keys to lists of values (std::map or std::unordered_map of
// std::vector).

#include <algorithm>

namespace game::ExtensionMethods::DictionaryUtility {

// Appends to the key's list, creating the list first when the key has none.
template <typename Map, typename Key, typename Value>
void ListAdd(Map& dict, const Key& key, const Value& val) {
  dict[key].push_back(val);
}

// Removes the first element equal to val from the key's list, and the key once its list
// is empty.
template <typename Map, typename Key, typename Value>
void ListRemove(Map& dict, const Key& key, const Value& val) {
  auto it = dict.find(key);
  if (it == dict.end()) return;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), val);
  if (at != list.end()) list.erase(at);
  if (list.empty()) dict.erase(it);
}

// As ListRemove, but the key stays even when its list is empty.
template <typename Map, typename Key, typename Value>
void ListRemoveKeep(Map& dict, const Key& key, const Value& val) {
  auto it = dict.find(key);
  if (it == dict.end()) return;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), val);
  if (at != list.end()) list.erase(at);
}

// Empties the key's list and keeps the key; nothing when the key is absent.
template <typename Map, typename Key>
void ListClear(Map& dict, const Key& key) {
  auto it = dict.find(key);
  if (it != dict.end()) it->second.clear();
}

}  // namespace game::ExtensionMethods::DictionaryUtility
