#pragma once
// List helpers shared across the game. RemoveSwapAt is the usual removal from unordered
// lists: it moves the last element into the freed position, so no list that uses it keeps
// its order.

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log/log.h"

namespace game::ExtensionMethods::ListUtility {

template <typename T>
using ScalarConverter = std::function<float(const T&)>;
// Negative when a orders before b.
template <typename T>
using ComparisonDelegate = std::function<int(const T&, const T&)>;

// Throws std::out_of_range outside the list.
template <typename T>
void RemoveSwapAt(std::vector<T>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw std::out_of_range("RemoveSwapAt index out of range");
  if (static_cast<size_t>(index) != list.size() - 1) list[static_cast<size_t>(index)] = std::move(list.back());
  list.pop_back();
}

// Removes the first element equal to value (for pointers and handles: the same object) as
// RemoveSwapAt does; returns its former position, or -1 when it is absent.
template <typename T>
int RemoveSwap(std::vector<T>& list, const std::type_identity_t<T>& value) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) {
      RemoveSwapAt(list, static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Position of the element with the smallest converted value, the earlier one on ties; -1
// for an empty list.
template <typename T>
int FindMinimumIndex(const std::vector<T>& list, const std::type_identity_t<ScalarConverter<T>>& converter) {
  int best = -1;
  float bestValue = 0.0f;
  for (size_t i = 0; i < list.size(); ++i) {
    float v = converter(list[i]);
    if (best < 0 || v < bestValue) {
      best = static_cast<int>(i);
      bestValue = v;
    }
  }
  return best;
}

// Position of the element that no later element orders strictly before, the earliest on
// ties; -1 for an empty list.
template <typename T>
int FindMinimumIndex(const std::vector<T>& list, const std::type_identity_t<ComparisonDelegate<T>>& comparer) {
  int best = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (best < 0 || comparer(list[i], list[static_cast<size_t>(best)]) < 0) best = static_cast<int>(i);
  return best;
}

// The minimum element, or the default value of T (none for pointers and handles) for an
// empty list.
template <typename T>
T FindMinimum(const std::vector<T>& list, const std::type_identity_t<ScalarConverter<T>>& converter) {
  int i = FindMinimumIndex(list, converter);
  return i < 0 ? T{} : list[static_cast<size_t>(i)];
}
template <typename T>
T FindMinimum(const std::vector<T>& list, const std::type_identity_t<ComparisonDelegate<T>>& comparer) {
  int i = FindMinimumIndex(list, comparer);
  return i < 0 ? T{} : list[static_cast<size_t>(i)];
}

template <typename T>
void DebugAdd(std::vector<T>& list, const std::type_identity_t<T>& element) {
  engine::Debug::Log("DebugAdd called");
  list.push_back(element);
}

}  // namespace game::ExtensionMethods::ListUtility
