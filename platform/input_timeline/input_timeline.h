#pragma once
// An input timeline: scripted input for the headset, both controllers, the desktop action
// runtime's actions and the input manager, the only way input enters a headless run. A
// timeline is a YAML file content/input/<name>.yaml (the format is in content/README.md):
// a duration and tracks, each driving one control: presses as [down, up] times, axes and poses
// as linear keys, presence and controller kind as steps.
//
// Reading checks every track: an unknown section, device, control or action, a time that is
// not a finite number or goes back, a value that is not finite: the track is ignored; a time or
// value out of range: clamped. Each is logged with the file and the field, and the rest plays.
// InputTimelinePlayer (input_timeline_player.h) samples a timeline once a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input_timeline {

enum class TrackKind : uint8_t {
  Press,    // [down, up] pairs
  Scalar,   // linear keys of one number
  Vector2,  // linear keys of two numbers
  Vector3,  // linear keys of three numbers
  Pose,     // linear keys of a position and a rotation (slerped)
  Step,     // a value held from its key's time until the next key
};

// What a track drives.
enum class Drive : uint8_t {
  InputButton,  // input-manager button (control: its index)
  InputAxis,    // input-manager axis (control: its index)
  InputKey,     // a key or mouse button (control: the KeyCode)
  HeadsetPose,
  HeadsetUserPresent,
  HeadsetControllerKind,
  TrackerPose,       // tracker 0
  ControllerButton,  // device: the hand (0 left, 1 right); control: the runtime's button
  ControllerAxis1D,
  ControllerAxis2D,
  ControllerPose,
  ControllerVelocity,
  ControllerAngularVelocity,
  ControllerAcceleration,
  ActionBoolean,  // device: the input source; control: the action's index
  ActionSingle,
  ActionVector2,
  ActionPose,
};

struct InputTrack {
  std::string field;  // where it comes from and what it drives: "left.buttons.Two"
  TrackKind kind = TrackKind::Press;
  Drive drive = Drive::InputButton;
  int device = 0;
  int control = 0;
  std::vector<double> times;  // one per key; for presses down and up of each press in turn
  std::vector<float> values;  // Width(kind) numbers per key (a pose: position, then x y z w)

  static int Width(TrackKind kind);
  size_t keyCount() const { return kind == TrackKind::Press ? times.size() / 2 : times.size(); }
};

class InputTimeline {
 public:
  // The built-in timeline "none": nothing moves; the headset's user is present and the paired
  // Touch controllers are active, the rig at rest.
  static constexpr const char* kNone = "none";
  static constexpr const char* kFolder = "input";

  std::string name;    // "default"
  std::string source;  // the file named in messages: "input/default.yaml"
  double duration = 0.0;
  std::vector<InputTrack> tracks;

  // Reads a timeline from YAML text (faults as above). Nothing, with a logged error, when the
  // text is not YAML or not a map.
  static std::optional<InputTimeline> Parse(std::string_view yamlText, std::string_view source,
                                            std::string_view name = {});
  // content/input/<name>.yaml through the content library, or the built-in "none". Nothing,
  // with a logged error, when the name is not a plain name or the file cannot be read.
  static std::optional<InputTimeline> Load(std::string_view name);
  // Whether content/input/<name>.yaml exists (or the name is "none"): the app's check.
  static bool Exists(std::string_view name);
  static InputTimeline None();

  // The presses of each press track, in track order: {"left.buttons.Two", 1}.
  struct PressCount {
    std::string field;
    int presses = 0;
  };
  std::vector<PressCount> PressCounts() const;
};

}  // namespace platform::input_timeline
