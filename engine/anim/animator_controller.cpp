/*
 * Turns an authored animator controller into one that animators can run by index and hash. Loading
 * stores the file name for messages, then enabling runs Check, which works on each layer in a
 * fixed order: states are filtered and hashed, transitions are resolved against the states that
 * remain, and the default state is chosen last. Faulty items are removed or repaired in place, so
 * the authored lists themselves change. The lookups by name and hash serve the finished layer, and
 * the version number rises at the end of each pass.
 */
#include "engine/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine {

namespace {

// An enum field can hold an authored integer that no enumerator names, such as 5, so the listed
// modes are tested one by one.
bool ValidMode(AnimatorConditionMode m) {
  switch (m) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: return true;
  }
  return false;
}

// A time that must be 0 or more: logged and taken as 0 otherwise.
void NonNegative(float& value, const std::string& where, const char* what) {
  // The finite test is what stops infinity, which would pass the comparison; NaN fails both.
  if (std::isfinite(value) && value >= 0.0f) return;
  Debug::LogError(fmt::format("{}: {} {} is not 0 or more; taken as 0", where, what, value));
  value = 0.0f;
}

}  // namespace

// A short name wins over a path, because the whole string is tried against each state first. For
// layer "Base Layer" (10 characters), "Base Layer.run" has a dot at index 10 and the rest, "run",
// is looked up. The length test keeps that index in range and demands at least one character after
// the dot.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  // "<layer>.<state>"
  if (stateName.size() > name.size() + 1 && stateName.substr(0, name.size()) == name && stateName[name.size()] == '.') {
    std::string_view shortName = stateName.substr(name.size() + 1);
    for (size_t i = 0; i < states.size(); ++i) {
      if (states[i].name == shortName) return static_cast<int>(i);
    }
  }
  return -1;
}

// Returns the first state for which either hash matches. It relies on hashes that Check fills in,
// so a state added in code is found this way only after another Check.
int AnimatorControllerLayer::FindStateByHash(int32_t hash) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  }
  return -1;
}

// Only authored data is registered. Indices, hashes, the file name and the version stay out, since
// they are worked out again on load.
void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters_);
  t.Field("layers", &AnimatorController::layers_);
}

// Has to come before OnEnable for the messages logged on load to name the file.
void AnimatorController::ReadContent(const YAML::Node&, std::string_view file) { file_ = std::string(file); }

void AnimatorController::OnEnable() { Check(); }

// Can be run again on a checked controller: indices and hashes are computed afresh, and what an
// earlier pass left out is already gone, so it is not logged twice.
void AnimatorController::Check() {
  const std::string where = file_.empty() ? fmt::format("animator controller \"{}\"", name()) : file_;
  auto declared = [&](std::string_view parameter) {
    // A controller that declares no parameters accepts a condition on any named one.
    if (parameters_.empty()) return true;
    return std::any_of(parameters_.begin(), parameters_.end(),
                       [&](const AnimatorControllerParameter& p) { return p.name == parameter; });
  };

  for (AnimatorControllerLayer& layer : layers_) {
    const std::string layerWhere = fmt::format("{}: layer \"{}\"", where, layer.name);

    // States: names first, so that transitions can name any of them.
    std::vector<AnimatorState> kept;
    kept.reserve(layer.states.size());
    for (AnimatorState& s : layer.states) {
      const std::string stateWhere = fmt::format("{}, state \"{}\"", layerWhere, s.name);
      if (s.name.empty()) {
        Debug::LogError(fmt::format("{}, a state without a name: left out", layerWhere));
        continue;
      }
      // Compared with the kept states only, so the first of two equal names wins and names are
      // unique from here on.
      if (std::any_of(kept.begin(), kept.end(), [&](const AnimatorState& k) { return k.name == s.name; })) {
        Debug::LogError(fmt::format("{}: a second state of that name; left out", stateWhere));
        continue;
      }
      // Zero is allowed. NaN would slip past the comparison, hence the finite test.
      if (!std::isfinite(s.speed) || s.speed < 0.0f) {
        Debug::LogError(fmt::format("{}: speed {} is not 0 or more; taken as 1", stateWhere, s.speed));
        s.speed = 1.0f;
      }
      AnimationClip& clip = s.clip;
      if (!std::isfinite(clip.length) || clip.length < 0.0f) {
        Debug::LogError(fmt::format("{}: clip \"{}\" has a negative length ({}); the clip is skipped", stateWhere,
                                    clip.name, clip.length));
        // Resets the whole clip, so its name, loop flag and events go too, and the event loop
        // below has nothing to do.
        clip = AnimationClip();
      }
      std::vector<AnimationEvent> events;
      for (AnimationEvent& e : clip.events) {
        if (!std::isfinite(e.time) || e.time < 0.0f) {
          Debug::LogError(fmt::format("{}: clip \"{}\": event \"{}\" at a negative time ({}); the event is skipped",
                                      stateWhere, clip.name, e.function, e.time));
          continue;
        }
        if (e.function.empty()) {
          Debug::LogError(fmt::format("{}: clip \"{}\": an event at {} names no function; the event is skipped",
                                      stateWhere, clip.name, e.time));
          continue;
        }
        events.push_back(std::move(e));
      }
      // Stable, so events at the same time keep their authored order: A at 0.3, B at 0.1, C at 0.3
      // become B, A, C.
      std::stable_sort(events.begin(), events.end(),
                       [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
      clip.events = std::move(events);
      s.shortNameHash = Animator::StringToHash(s.name);
      s.fullPathHash = Animator::StringToHash(fmt::format("{}.{}", layer.name, s.name));
      s.tagHash = Animator::StringToHash(s.tag);
      kept.push_back(std::move(s));
    }
    // Must happen before transitions are checked, as their indices refer to this filtered list. If
    // an unnamed state was authored ahead of idle and run, run has index 1 here, not 2.
    layer.states = std::move(kept);

    auto checkTransitions = [&](std::vector<AnimatorStateTransition>& list, const std::string& from) {
      std::vector<AnimatorStateTransition> ok;
      ok.reserve(list.size());
      for (AnimatorStateTransition& t : list) {
        const std::string tWhere = fmt::format("{}, transition to \"{}\"", from, t.destination);
        // Clears the index from an earlier Check, which may be stale once states were inserted or
        // removed.
        t.destinationIndex = -1;
        for (size_t i = 0; i < layer.states.size(); ++i) {
          // Matches the short name only, not a "<layer>.<state>" path. Names are unique by now, so
          // at most one state matches and the loop needs no break.
          if (layer.states[i].name == t.destination) t.destinationIndex = static_cast<int>(i);
        }
        if (t.destinationIndex < 0) {
          Debug::LogError(fmt::format("{}: the layer has no such state; left out", tWhere));
          continue;
        }
        if (t.conditions.empty() && !t.hasExitTime) {
          Debug::LogError(
              fmt::format("{}: neither conditions nor an exit time, it could never fire; left out", tWhere));
          continue;
        }
        bool good = true;
        for (const AnimatorCondition& c : t.conditions) {
          if (!ValidMode(c.mode)) {
            Debug::LogError(fmt::format("{}: condition mode {} is none of 1, 2, 3, 4, 6, 7; left out", tWhere,
                                        static_cast<int>(c.mode)));
            good = false;
          } else if (c.parameter.empty() || !declared(c.parameter)) {
            Debug::LogError(
                fmt::format("{}: condition on parameter \"{}\", which the controller does not declare; "
                            "left out",
                            tWhere, c.parameter));
            good = false;
          }
          // One bad condition drops the whole transition, since without it the remaining
          // conditions would fire too easily. Stopping here also keeps it to one error per
          // transition.
          if (!good) break;
        }
        if (!good) continue;
        // Repairs come after the reasons to drop, so a transition that is left out logs nothing
        // about its times.
        NonNegative(t.duration, tWhere, "duration");
        NonNegative(t.exitTime, tWhere, "exit time");
        NonNegative(t.offset, tWhere, "offset");
        ok.push_back(std::move(t));
      }
      list = std::move(ok);
    };
    // A separate pass, because a transition may name a state listed later than its own.
    for (AnimatorState& s : layer.states) {
      checkTransitions(s.transitions, fmt::format("{}, state \"{}\"", layerWhere, s.name));
    }
    checkTransitions(layer.anyStateTransitions, fmt::format("{}, any state", layerWhere));

    layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      // Takes a short name or a path. In a layer without states the lookup fails, the error is
      // logged and the index stays -1.
      const int i = layer.FindState(layer.defaultState);
      if (i >= 0) {
        layer.defaultStateIndex = i;
      } else {
        Debug::LogError(
            fmt::format("{}: default state \"{}\" is not a state of the layer; the first state is the default",
                        layerWhere, layer.defaultState));
      }
    }
  }
  // Rises even when nothing was changed, so calling Check makes animators start their layers over.
  ++version_;
}

}  // namespace engine
