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

namespace detail {
// Removes the first element equal to val from the key's list; the key's entry, or end.
template <typename Map, typename Key, typename Value>
typename Map::iterator EraseFirst(Map& dict, const Key& key, const Value& val) {
  auto it = dict.find(key);
  if (it == dict.end()) return it;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), val);
  if (at != list.end()) list.erase(at);
  return it;
}
}  // namespace detail

// Removes the first element equal to val from the key's list, and the key once its list
// is empty.
template <typename Map, typename Key, typename Value>
void ListRemove(Map& dict, const Key& key, const Value& val) {
  auto it = detail::EraseFirst(dict, key, val);
  if (it != dict.end() && it->second.empty()) dict.erase(it);
}

// As ListRemove, but the key stays even when its list is empty.
template <typename Map, typename Key, typename Value>
void ListRemoveKeep(Map& dict, const Key& key, const Value& val) {
  detail::EraseFirst(dict, key, val);
}

// Empties the key's list and keeps the key; nothing when the key is absent.
template <typename Map, typename Key>
void ListClear(Map& dict, const Key& key) {
  auto it = dict.find(key);
  if (it != dict.end()) it->second.clear();
}

}  // namespace game::ExtensionMethods::DictionaryUtility
