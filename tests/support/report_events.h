#pragma once
// Reading the main job's lists of framed events ({frame, what}) in the flow tests.

#include <string>
#include <vector>

namespace aerie::testing {

// What each event was, in order.
template <typename Event>
std::vector<std::string> Whats(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.what);
  return out;
}

// The frame of the first event named `what` at or after `from`, or -1.
template <typename Event>
int FrameOf(const std::vector<Event>& events, const std::string& what, int from = 0) {
  for (const auto& e : events)
    if (e.what == what && e.frame >= from) return e.frame;
  return -1;
}

}  // namespace aerie::testing
