/*
 * Parses a YAML input timeline into tracks, each with ascending times and a flat array of values.
 * Parse loads the text and gives the root map to a Reader, whose section methods turn names into
 * device and control numbers and pass each list of keys through Add and Keys. The duration is read
 * before the sections because key times are limited by it. A malformed key drops its whole track,
 * while an out-of-range number is logged and moved to the nearest bound. Load takes the text from
 * the content library, except for one reserved name whose timeline is built in code.
 */
#include "platform/input_timeline/input_timeline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/input/input_manager.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/scene/content_library.h"
#include "platform/xr/action_runtime.h"
#include "platform/xr/headset_runtime.h"

namespace platform::input_timeline {

// Gives how many floats one key adds to the track's values, so key i starts at i * width. A press
// has none because its data is all in the times. A pose has 7, three for position and four for the
// quaternion, although the file writes the rotation as three angles.
int InputTrack::Width(TrackKind kind) {
  switch (kind) {
    case TrackKind::Press: return 0;
    case TrackKind::Scalar:
    case TrackKind::Step: return 1;
    case TrackKind::Vector2: return 2;
    case TrackKind::Vector3: return 3;
    case TrackKind::Pose: return 7;
  }
  return 0;
}

namespace {

// What one track's values may be: [low, high] for every number (poses: positions unbounded).
struct Range {
  // The infinite defaults let any finite number pass. When flag or controllerKind is set, Number
  // returns before it looks at the bounds, so low and high have no effect there.
  float low = -INFINITY;
  float high = INFINITY;
  bool flag = false;            // steps of true or false (read as 1 and 0)
  bool controllerKind = false;  // steps of a controller kind, by name ("Touch") or number (3)
};

// A controller kind the runtime can report as active: a named kind, not a mask of all.
bool ReadControllerKind(const YAML::Node& n, platform::xr::Controller& out) {
  using platform::xr::Controller;
  if (!n.IsScalar()) return false;
  // The name lookup comes first; only text it does not know is tried as a number.
  if (!platform::xr::ControllerFromName(n.Scalar(), out)) {
    try {
      const uint32_t v = n.as<uint32_t>();
      out = static_cast<Controller>(v);
    } catch (const YAML::Exception&) {
      return false;
    }
    // Any integer can be cast to the enum, so a number counts only if it maps to a named kind.
    if (platform::xr::ControllerName(out) == "Unknown") return false;
  }
  // This applies to both paths, so Active and All are refused whether written as a name or as a
  // number.
  return out != Controller::Active && out != Controller::All;
}

// Holds the state of one parse: the source shown in log lines, the timeline being filled and
// whether its duration is known. The source is a view and the timeline a reference, so both must
// outlive the reader. Use one reader per timeline, since durationKnown_ is not reset.
class Reader {
 public:
  Reader(std::string_view source, InputTimeline& out) : source_(source), out_(out) {}

  void Error(const std::string& field, const std::string& what) {
    engine::Debug::LogError(fmt::format("{}: {}: {}", source_, field, what));
  }

  // Reads a time; false (the track is ignored) when it is not a finite number.
  bool Time(const YAML::Node& n, const std::string& field, double& t) {
    try {
      t = n.as<double>();
    } catch (const YAML::Exception&) {
      Error(field, "not a time in seconds; the track is ignored");
      return false;
    }
    if (!std::isfinite(t)) {
      Error(field, "the time is not a finite number; the track is ignored");
      return false;
    }
    // A finite time outside the timeline is moved to the nearest end and the track is kept, so
    // -0.5 becomes 0.
    if (t < 0.0) {
      Error(field, fmt::format("the time {} is before the start; 0 is used", t));
      t = 0.0;
    }
    // One upper limit is enough, because a known duration is never above kMaxDuration. The clamp
    // runs before Keys compares times: with a duration of 10, keys at 12 and then 11 both become
    // 10 and pass the order check.
    if (durationKnown_ && t > out_.duration) {
      Error(field, fmt::format("the time {} is after the end ({} s); the end is used", t, out_.duration));
      t = out_.duration;
    } else if (t > kMaxDuration) {
      Error(field, fmt::format("the time {} is after the longest timeline ({} s); that is used", t, kMaxDuration));
      t = kMaxDuration;
    }
    return true;
  }

  // Reads one value in the way the range asks: a flag, a controller kind or a bounded number.
  // False makes the callers drop the track. A finite number out of bounds is kept after clamping,
  // so 1.5 on a 0 to 1 axis becomes 1.
  bool Number(const YAML::Node& n, const std::string& field, const Range& range, float& v) {
    if (range.flag) {
      bool b = false;
      try {
        b = n.as<bool>();
      } catch (const YAML::Exception&) {
        Error(field, "not true or false; the track is ignored");
        return false;
      }
      v = b ? 1.0f : 0.0f;
      return true;
    }
    if (range.controllerKind) {
      platform::xr::Controller kind{};
      if (!ReadControllerKind(n, kind)) {
        Error(field,
              "not a controller kind (Touch, LTouch, RTouch, Remote, Gamepad, Hands, ...); the track is ignored");
        return false;
      }
      // Track values are floats, so the kind is stored as its number; WriteValue casts it back
      // through uint32_t.
      v = static_cast<float>(static_cast<uint32_t>(kind));
      return true;
    }
    try {
      v = n.as<float>();
    } catch (const YAML::Exception&) {
      Error(field, "not a number; the track is ignored");
      return false;
    }
    // This has to come before the range check: NaN compares false against both bounds, and
    // infinity would pass the unbounded default range.
    if (!std::isfinite(v)) {
      Error(field, "the value is not a finite number; the track is ignored");
      return false;
    }
    if (v < range.low || v > range.high) {
      const float mended = std::clamp(v, range.low, range.high);
      Error(field, fmt::format("{} is outside {} to {}; {} is used", v, range.low, range.high, mended));
      v = mended;
    }
    return true;
  }

  // The caller provides room for width floats in v. After a failure v may be partly filled, which
  // does no harm because Keys then gives up the track.
  bool Vector(const YAML::Node& n, const std::string& field, int width, const Range& range, float* v) {
    if (!n.IsSequence() || static_cast<int>(n.size()) != width) {
      Error(field, fmt::format("not a list of {} numbers; the track is ignored", width));
      return false;
    }
    for (int i = 0; i < width; ++i) {
      if (!Number(n[i], fmt::format("{}[{}]", field, i), range, v[i])) return false;
    }
    return true;
  }

  // Reads the keys or presses of one track into `track`; false when the track is ignored.
  bool Keys(const YAML::Node& list, const std::string& field, const Range& range, InputTrack& track) {
    if (!list.IsSequence()) {
      Error(field, track.kind == TrackKind::Press ? "not a list of [down, up] presses; the track is ignored"
                                                  : "not a list of keys; the track is ignored");
      return false;
    }
    // An empty list is refused, so a track that Keys accepts has at least one time.
    if (list.size() == 0) {
      Error(field, "no keys; the track is ignored");
      return false;
    }
    const int width = InputTrack::Width(track.kind);
    // Time never returns less than 0, so -1 lets the first key pass the order check, even at time
    // 0.
    double last = -1.0;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = fmt::format("{}[{}]", field, i);
      const YAML::Node key = list[i];
      if (track.kind == TrackKind::Press) {
        if (!key.IsSequence() || key.size() != 2) {
          Error(at, "a press is [down, up] in seconds; the track is ignored");
          return false;
        }
        double down = 0.0, up = 0.0;
        if (!Time(key[0], at, down) || !Time(key[1], at, up)) return false;
        // Presses may touch but not overlap: [1, 2] then [2, 3] passes, while [1, 3] then [2, 4]
        // fails because 2 is before 3. A press with equal down and up times is accepted.
        if (down < last || up < down) {
          Error(at, fmt::format("the times go back ({} after {}); the track is ignored", up < down ? up : down,
                                up < down ? down : last));
          return false;
        }
        last = up;
        // A press track stores its times in pairs, with down at even indexes and up at odd ones,
        // and leaves values empty.
        track.times.push_back(down);
        track.times.push_back(up);
        continue;
      }
      const size_t parts = track.kind == TrackKind::Pose ? 3 : 2;
      if (!key.IsSequence() || key.size() != parts) {
        Error(at, track.kind == TrackKind::Pose
                      ? "a pose key is [time, [x, y, z], [pitch, yaw, roll]]; the track is ignored"
                      : "a key is [time, value]; the track is ignored");
        return false;
      }
      double t = 0.0;
      if (!Time(key[0], at, t)) return false;
      // Equal times pass, so a track may hold two keys at the same moment.
      if (t < last) {
        Error(at, fmt::format("the times go back ({} after {}); the track is ignored", t, last));
        return false;
      }
      last = t;
      // Seven floats fit the widest kind, the pose; narrower kinds use only the first width
      // entries.
      float v[7] = {};
      if (track.kind == TrackKind::Pose) {
        float euler[3] = {};
        if (!Vector(key[1], at + ".position", 3, Range{}, v) || !Vector(key[2], at + ".rotation", 3, Range{}, euler)) {
          return false;
        }
        // The file gives pitch, yaw and roll, but the track keeps a quaternion in slots 3 to 6, in
        // the x, y, z, w order that the device writer reads.
        const engine::Quaternion q = engine::Quaternion::Euler(euler[0], euler[1], euler[2]);
        v[3] = q.x;
        v[4] = q.y;
        v[5] = q.z;
        v[6] = q.w;
      } else if (width == 1) {
        if (!Number(key[1], at, range, v[0])) return false;
      } else if (!Vector(key[1], at, width, range, v)) {
        return false;
      }
      // Time and values are added together, only once the whole key has been read, so values stays
      // exactly width times as long as times. Two pose keys give 2 times and 14 values.
      track.times.push_back(t);
      track.values.insert(track.values.end(), v, v + width);
    }
    return true;
  }

  // Builds a track and appends it only if all its keys were read, so no half-read track reaches
  // the timeline. What device and control mean depends on the drive; callers pass 0 where it uses
  // none. The range has no effect on press and pose tracks.
  void Add(const YAML::Node& list, std::string field, TrackKind kind, Drive drive, int device, int control,
           const Range& range = {}) {
    InputTrack track;
    // The argument is moved from here, so later code must use track.field.
    track.field = std::move(field);
    track.kind = kind;
    track.drive = drive;
    track.device = device;
    track.control = control;
    if (Keys(list, track.field, range, track)) out_.tracks.push_back(std::move(track));
  }

  // A map section: calls `each(name, node, field)` for every entry; a section that is no map
  // is logged and ignored.
  template <typename Each>
  void ForEach(const YAML::Node& map, const std::string& field, Each&& each) {
    if (!map.IsMap()) {
      Error(field, "not a map; ignored");
      return;
    }
    for (const auto& kv : map) {
      // A key that is itself a list or map has no text, so it goes on under the name "?".
      const std::string name = kv.first.IsScalar() ? kv.first.Scalar() : std::string("?");
      // Nested sections extend the dotted path, as in "headset.pose"; it appears in log lines and
      // becomes the track's field.
      each(name, kv.second, field + "." + name);
    }
  }

  // The pose is keyed freely, while the other two are step tracks whose Range marks them as a flag
  // or a controller kind, so "true" and "Touch" each end up as one float.
  void Headset(const YAML::Node& map) {
    ForEach(map, "headset", [&](const std::string& name, const YAML::Node& n, const std::string& field) {
      if (name == "pose") {
        Add(n, field, TrackKind::Pose, Drive::HeadsetPose, 0, 0);
      } else if (name == "userPresent") {
        Add(n, field, TrackKind::Step, Drive::HeadsetUserPresent, 0, 0, Range{0, 1, true});
      } else if (name == "controllerKind") {
        Add(n, field, TrackKind::Step, Drive::HeadsetControllerKind, 0, 0, Range{0, 0, false, true});
      } else {
        Error(field, "unknown headset track (pose, userPresent, controllerKind); ignored");
      }
    });
  }

  void Tracker(const YAML::Node& map) {
    ForEach(map, "tracker", [&](const std::string& name, const YAML::Node& n, const std::string& field) {
      if (name == "pose") {
        Add(n, field, TrackKind::Pose, Drive::TrackerPose, 0, 0);
      } else {
        Error(field, "unknown tracker track (pose); ignored");
      }
    });
  }

  // The same code reads both hands; hand is 0 for left and 1 for right and goes into each track's
  // device. Buttons and axes are nested maps that give one track per entry.
  void Controller(const YAML::Node& map, const std::string& section, int hand) {
    ForEach(map, section, [&](const std::string& name, const YAML::Node& n, const std::string& field) {
      if (name == "pose") {
        Add(n, field, TrackKind::Pose, Drive::ControllerPose, hand, 0);
      } else if (name == "velocity") {
        Add(n, field, TrackKind::Vector3, Drive::ControllerVelocity, hand, 0);
      } else if (name == "angularVelocity") {
        Add(n, field, TrackKind::Vector3, Drive::ControllerAngularVelocity, hand, 0);
      } else if (name == "acceleration") {
        Add(n, field, TrackKind::Vector3, Drive::ControllerAcceleration, hand, 0);
      } else if (name == "buttons") {
        ForEach(n, field, [&](const std::string& button, const YAML::Node& presses, const std::string& at) {
          platform::xr::Button b{};
          // Any is refused even if the lookup yields it, so a press track has to name a specific
          // button.
          if (platform::xr::ButtonFromName(button, b) && b != platform::xr::Button::Any) {
            Add(presses, at, TrackKind::Press, Drive::ControllerButton, hand, static_cast<int>(b));
          } else {
            Error(at, "unknown controller button; the track is ignored");
          }
        });
      } else if (name == "axes") {
        ForEach(n, field, [&](const std::string& axis, const YAML::Node& keys, const std::string& at) {
          platform::xr::Axis1D a1{};
          platform::xr::Axis2D a2{};
          // The axis name decides the shape of its keys: a 1D axis takes one number from 0 to 1, a
          // 2D axis a pair with each number from -1 to 1. The 1D lookup runs first and would win a
          // name known to both.
          if (platform::xr::Axis1DFromName(axis, a1)) {
            Add(keys, at, TrackKind::Scalar, Drive::ControllerAxis1D, hand, static_cast<int>(a1), Range{0, 1});
          } else if (platform::xr::Axis2DFromName(axis, a2)) {
            Add(keys, at, TrackKind::Vector2, Drive::ControllerAxis2D, hand, static_cast<int>(a2), Range{-1, 1});
          } else {
            Error(at, "unknown controller axis; the track is ignored");
          }
        });
      } else {
        Error(field,
              "unknown controller track (buttons, axes, pose, velocity, angularVelocity, acceleration); ignored");
      }
    });
  }

  // Looks up each action in the runtime, so the actions must be known there before the timeline is
  // parsed. The action's own kind, not the file, decides how its keys are read. Each action holds
  // a map of sources, so one action can give up to three distinct sources their own tracks.
  void Actions(const YAML::Node& map) {
    using platform::xr::ActionKind;
    using platform::xr::ActionRuntime;
    ForEach(map, "actions", [&](const std::string& name, const YAML::Node& sources, const std::string& field) {
      const platform::xr::ActionHandle action = ActionRuntime::TryFindAction(name);
      if (!action.valid()) {
        Error(field, "unknown action of the set \"default\"; the track is ignored");
        return;
      }
      const ActionKind kind = ActionRuntime::ActionKindOf(action.index);
      // Output actions are refused before their sources are read, which also keeps them out of the
      // default case below.
      if (kind == ActionKind::Vibration) {
        Error(field, "an output action; the track is ignored");
        return;
      }
      ForEach(sources, field, [&](const std::string& src, const YAML::Node& keys, const std::string& at) {
        platform::xr::InputSource source{};
        if (src == "any") {
          source = platform::xr::InputSource::Any;
        } else if (src == "left") {
          source = platform::xr::InputSource::LeftHand;
        } else if (src == "right") {
          source = platform::xr::InputSource::RightHand;
        } else {
          Error(at, "unknown input source (any, left, right); the track is ignored");
          return;
        }
        // The source's enum value goes into device, and the writer casts it back for action
        // drives.
        const int device = static_cast<int>(source);
        switch (kind) {
          case ActionKind::Boolean: Add(keys, at, TrackKind::Press, Drive::ActionBoolean, device, action.index); break;
          case ActionKind::Single:
            Add(keys, at, TrackKind::Scalar, Drive::ActionSingle, device, action.index, Range{0, 1});
            break;
          case ActionKind::Vector2:
            Add(keys, at, TrackKind::Vector2, Drive::ActionVector2, device, action.index, Range{-1, 1});
            break;
          // Every kind not handled above is read as a pose, so a new ActionKind would land here
          // unless it gets its own case.
          default: Add(keys, at, TrackKind::Pose, Drive::ActionPose, device, action.index); break;
        }
      });
    });
  }

  // Names are resolved to indexes or key codes during parsing and only the numbers are kept. The
  // input settings must therefore be loaded first, and buttons and axes must keep their order
  // while the timeline is in use.
  void InputManagerSection(const YAML::Node& map) {
    engine::InputManager& input = engine::InputManager::instance();
    ForEach(map, "input", [&](const std::string& name, const YAML::Node& n, const std::string& field) {
      if (name == "buttons") {
        ForEach(n, field, [&](const std::string& button, const YAML::Node& presses, const std::string& at) {
          const int i = input.FindButton(button);
          if (i < 0) {
            Error(at, "no such button in the input settings; the track is ignored");
            return;
          }
          Add(presses, at, TrackKind::Press, Drive::InputButton, 0, i);
        });
      } else if (name == "axes") {
        ForEach(n, field, [&](const std::string& axis, const YAML::Node& keys, const std::string& at) {
          const int i = input.FindAxis(axis);
          if (i < 0) {
            Error(at, "no such axis in the input settings; the track is ignored");
            return;
          }
          // Only stick axes are limited to -1 to 1; other axis kinds accept any finite number.
          const bool stick = input.axes()[i].kind == engine::InputManager::AxisKind::Stick;
          Add(keys, at, TrackKind::Scalar, Drive::InputAxis, 0, i, stick ? Range{-1, 1} : Range{});
        });
      } else if (name == "keys" || name == "mouse") {
        const bool mouse = name == "mouse";
        ForEach(n, field, [&](const std::string& key, const YAML::Node& presses, const std::string& at) {
          // Mouse buttons share the key drive: "0" in the mouse section is looked up as "mouse 0"
          // and stored as a key code.
          engine::KeyCode code = engine::KeyCodeFromName(mouse ? "mouse " + key : key);
          if (code == engine::KeyCode::None) {
            Error(at,
                  mouse ? "not a mouse button (0 to 6); the track is ignored" : "unknown key; the track is ignored");
            return;
          }
          Add(presses, at, TrackKind::Press, Drive::InputKey, 0, static_cast<int>(code));
        });
      } else {
        Error(field, "unknown input-manager track (buttons, axes, keys, mouse); ignored");
      }
    });
  }

  void Read(const YAML::Node& root) {
    // Fetched by name ahead of the loop, so the duration limits key times wherever it stands in
    // the file.
    const YAML::Node d = root["duration"];
    double duration = 0.0;
    bool ok = false;
    if (d) {
      try {
        duration = d.as<double>();
        // A missing, unreadable, non-positive or too long duration leaves ok false, and all of
        // these lead to the same message and fallback.
        ok = std::isfinite(duration) && duration > 0.0 && duration <= kMaxDuration;
      } catch (const YAML::Exception&) {
      }
    }
    if (ok) {
      out_.duration = duration;
      durationKnown_ = true;
    } else {
      Error("duration", "needs a number of seconds above 0 (at most a day); the last key's time is used");
    }
    for (const auto& kv : root) {
      const std::string section = kv.first.IsScalar() ? kv.first.Scalar() : std::string("?");
      const YAML::Node n = kv.second;
      // Already handled above; without this skip it would be reported as an unknown section.
      if (section == "duration") continue;
      if (section == "headset") {
        Headset(n);
      } else if (section == "tracker") {
        Tracker(n);
      } else if (section == "left" || section == "right") {
        Controller(n, section, section == "left" ? 0 : 1);
      } else if (section == "actions") {
        Actions(n);
      } else if (section == "input") {
        InputManagerSection(n);
      } else {
        Error(section, "unknown section (duration, headset, tracker, left, right, actions, input); ignored");
      }
    }
    // Times ascend within a track, so the last entry is its end, which for presses is the final
    // release. Tracks ending at 2.5 and 4 raise the duration to at least 4. With no tracks it
    // keeps its initial value.
    if (!durationKnown_) {
      for (const InputTrack& t : out_.tracks) {
        if (!t.times.empty()) out_.duration = std::max(out_.duration, t.times.back());
      }
    }
  }

  // One day in seconds, 24 * 60 * 60. It limits both a declared duration and, when none is known,
  // the key times.
  static constexpr double kMaxDuration = 86400.0;

 private:
  std::string_view source_;
  InputTimeline& out_;
  // Set once Read accepts a declared duration; until then Time limits keys by kMaxDuration alone.
  bool durationKnown_ = false;
};

// Accepts a name only if it is a single path element, so the file path built from it stays
// directly in the timeline folder: "walk.v2" passes, "a/b" and ".." do not.
bool PlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name != "." && name != "..";
}

}  // namespace

// Returns nothing only when the text is not valid YAML or its root is not a map. Errors further in
// are logged, and the result simply has fewer tracks, possibly none, so a returned timeline does
// not mean an error-free file.
std::optional<InputTimeline> InputTimeline::Parse(std::string_view yamlText, std::string_view source,
                                                  std::string_view name) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yamlText));
  } catch (const std::exception& e) {
    engine::Debug::LogError(fmt::format("{}: malformed input timeline: {}", source, e.what()));
    return std::nullopt;
  }
  if (!root.IsMap()) {
    engine::Debug::LogError(fmt::format("{}: an input timeline is a map with a duration and tracks", source));
    return std::nullopt;
  }
  InputTimeline out;
  out.name = name;
  out.source = source;
  Reader(source, out).Read(root);
  return out;
}

// Builds the timeline for the reserved name without a file: two step tracks, each with one key at
// time 0, that report the user as present and Touch as the active controller kind. The values use
// the same float encoding that Number produces, and the duration keeps its initial value.
InputTimeline InputTimeline::None() {
  InputTimeline t;
  t.name = kNone;
  t.source = "(built in)";
  auto step = [&](Drive drive, int device, float value, const char* field) {
    InputTrack track;
    track.field = field;
    track.kind = TrackKind::Step;
    track.drive = drive;
    track.device = device;
    track.times = {0.0};
    track.values = {value};
    t.tracks.push_back(std::move(track));
  };
  step(Drive::HeadsetUserPresent, 0, 1.0f, "headset.userPresent");
  step(Drive::HeadsetControllerKind, 0, static_cast<float>(static_cast<uint32_t>(platform::xr::Controller::Touch)),
       "headset.controllerKind");
  return t;
}

// The reserved name always exists because it needs no file. For other names this checks only that
// the file is there, so Load can still fail on its contents.
bool InputTimeline::Exists(std::string_view name) {
  if (name == kNone) return true;
  if (!PlainName(name)) return false;
  return engine::ContentLibrary::Exists(fmt::format("{}/{}.yaml", kFolder, name));
}

// The reserved name is tested first, so a content file of that name would never be read. Other
// names must be plain, and a failed read returns nothing without a message from here.
std::optional<InputTimeline> InputTimeline::Load(std::string_view name) {
  if (name == kNone) return None();
  if (!PlainName(name)) {
    engine::Debug::LogError(fmt::format("input timeline \"{}\": not a plain name", name));
    return std::nullopt;
  }
  const std::string file = fmt::format("{}/{}.yaml", kFolder, name);
  auto text = engine::ContentLibrary::ReadText(file);
  if (!text) return std::nullopt;
  // The file path is passed as the source, so parse errors name the file, while the timeline keeps
  // the short name.
  return Parse(*text, file, name);
}

// Gives one entry per press track, in track order and labelled with its field path; keyed tracks
// are left out.
std::vector<InputTimeline::PressCount> InputTimeline::PressCounts() const {
  std::vector<PressCount> out;
  for (const InputTrack& t : tracks) {
    if (t.kind == TrackKind::Press) out.push_back(PressCount{t.field, static_cast<int>(t.keyCount())});
  }
  return out;
}

}  // namespace platform::input_timeline
