#pragma once
// The desktop VR action runtime, as the game sees it: the action set "default" with the
// actions its manifest declares, their states per input source, pose and skeleton actions,
// the poses-updated notification and haptic output; and the system interface's haptic pulse
// (`VRSystem`). Nothing here talks to a device: a writer (the input timeline, or a test) sets
// the states and what the game sends out is recorded for tests to read.
//
// Game side:
//   ActionHandle interact = ActionRuntime::FindAction("Interact");   // or "/actions/default/in/Interact"
//   ActionRuntime::GetState(interact, InputSource::RightHand)          held this frame
//   ActionRuntime::GetStateDown / GetStateUp / GetLastState(...)       went true / went false / held last frame
//   ActionRuntime::GetAxis(whip, src), GetAxisVector2(move, src)
//   ActionRuntime::GetActive(pose, src), GetLocalPosition, GetLocalRotation, GetVelocity,
//     GetAngularVelocity, GetLastVelocity (pose and skeleton actions)
//   ActionRuntime::GetBonePositions / GetBoneRotations(skeleton, src)  31 bones, HandSkeletonBone order
//   ActionRuntime::SetSkeletalTransformSpace / SetRangeOfMotion(skeleton, src, value)  recorded
//   ActionRuntime::GetDeviceIndex(action, src)
//   ActionRuntime::ExecuteHaptic(haptic, secondsFromNow, duration, frequency, amplitude, src)  recorded
//   ActionRuntime::onPosesUpdated()                                    callback list; raised each frame
//   VRSystem::TriggerHapticPulse(deviceIndex, axisId, microseconds)    recorded
// Every query also takes an action name instead of a handle (a short search, no allocation).
// An unknown name is logged once and answers false or zero; so does a query of the wrong kind
// (a boolean state of a vector action, ...), logged once per action and query kind.
//
// Sources: a hand source reads what was written for that hand. `Any` combines: a boolean is
// held while it is held for any source (its edges are those of the combination), a value is
// the one of largest magnitude among the three sources, a pose is the Any source's while that
// is active, else the left hand's while active, else the right hand's.
//
// Writer side (the input timeline, tests). Nothing written shows to the game until the next
// `EndFrame(deltaTime)`, the runtime's per-frame call made once a frame in "UpdateInputManager"
// (platform::xr::AdvanceFrame makes it for both runtimes):
//   SetState(action, src, held)                     boolean actions
//   SetAxis(action, src, value)                     single actions (trigger, squeeze), in [0, 1]
//   SetAxisVector2(action, src, value)              vector2 actions, each component in [-1, 1]
//   SetPoseActive(action, src, active)              pose and skeleton actions
//   SetPose(action, src, position, rotation)        pose and skeleton actions
//   SetPoseVelocity / SetPoseAngularVelocity(action, src, v)   given until ClearPoseMotion
//   SetBone(skeleton, src, bone, position, rotation)
//   SetDeviceIndex(src, index)                      the device a hand source is on (left 1, right 2)
//   EndFrame(deltaTime)                             the frame: edges, motion, then onPosesUpdated
// Values out of range are clamped with a warning. A press held for exactly one frame gives one
// down frame and its release one up frame; a press and release both written between two frames
// still give one down frame and then one up frame (see DigitalControl). Pose velocity and angular
// velocity are derived from the pose track over `deltaTime` unless given; the last velocity is
// the previous frame's; a pose that turns active again starts a fresh track (no velocity across
// the gap). Bad writes (wrong kind, non-finite values, a bone out of range) are logged as errors
// and ignored.
//
// Defaults, and after `Reset` (run by every World reset): every boolean released, every value
// zero, every pose inactive at the origin, every bone at the origin with no rotation, transform
// space Model and motion range WithController, left hand on device 1 and right hand on device 2,
// nothing recorded, no poses-updated listener. Steady frames allocate nothing.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/events/callback_list.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "platform/xr/xr_types.h"

namespace platform::xr {

enum class InputSource : uint8_t { Any = 0, LeftHand = 1, RightHand = 2 };
inline constexpr int kInputSourceCount = 3;
std::string_view InputSourceName(InputSource s);

enum class ActionKind : uint8_t { Boolean, Single, Vector2, Pose, Skeleton, Vibration };
std::string_view ActionKindName(ActionKind k);

enum class SkeletalTransformSpace : uint8_t { Model = 0, Parent = 1, Additive = 2 };
enum class SkeletalMotionRange : uint8_t { WithController = 0, WithoutController = 1 };

// The hand skeleton's bones, in the runtime's order: Root 0, Wrist 1, Thumb0 to Thumb3 (2 to 5),
// IndexFinger0 to IndexFinger4 (6 to 10), MiddleFinger 11 to 15, RingFinger 16 to 20,
// PinkyFinger 21 to 25, and the auxiliary bones Aux_Thumb, Aux_IndexFinger, Aux_MiddleFinger,
// Aux_RingFinger, Aux_PinkyFinger (26 to 30).
inline constexpr int kSkeletonBoneCount = 31;
// A bone's name ("IndexFinger4"), empty out of range; and the bone of a name, -1 for none.
std::string_view SkeletonBoneName(int bone);
int SkeletonBoneFromName(std::string_view name);

inline constexpr uint32_t kInvalidDeviceIndex = 0xFFFFFFFFu;

// An action of the set, found by name; an invalid handle answers false and zero everywhere.
struct ActionHandle {
  int16_t index = -1;
  bool valid() const { return index >= 0; }
  friend bool operator==(ActionHandle a, ActionHandle b) { return a.index == b.index; }
};

struct HapticRecord {
  int action = -1;  // the action's index
  InputSource source = InputSource::Any;
  float secondsFromNow = 0.0f;
  float duration = 0.0f;
  float frequency = 0.0f;
  float amplitude = 0.0f;
  int frame = 0;
};

struct SystemPulseRecord {
  uint32_t deviceIndex = kInvalidDeviceIndex;
  uint32_t axisId = 0;
  uint16_t durationMicroseconds = 0;
  int frame = 0;
};

class ActionRuntime {
 public:
  static constexpr std::string_view kActionSetName = "default";

  // --- The action set ---
  static int actionCount();
  static std::string_view ActionName(int index);
  static ActionKind ActionKindOf(int index);
  // By the action's name or its full path ("/actions/default/in/Name", "/actions/default/out/Haptic").
  // An unknown name is logged once and gives an invalid handle.
  static ActionHandle FindAction(std::string_view name);
  // The same without logging (for a writer that reports its own errors).
  static ActionHandle TryFindAction(std::string_view name);

  // --- Boolean actions ---
  static bool GetState(ActionHandle a, InputSource src);
  static bool GetStateDown(ActionHandle a, InputSource src);
  static bool GetStateUp(ActionHandle a, InputSource src);
  static bool GetLastState(ActionHandle a, InputSource src);
  // --- Single and vector2 actions ---
  static float GetAxis(ActionHandle a, InputSource src);
  static engine::Vector2 GetAxisVector2(ActionHandle a, InputSource src);
  // --- Pose and skeleton actions ---
  static bool GetActive(ActionHandle a, InputSource src);
  static engine::Vector3 GetLocalPosition(ActionHandle a, InputSource src);
  static engine::Quaternion GetLocalRotation(ActionHandle a, InputSource src);
  static engine::Vector3 GetVelocity(ActionHandle a, InputSource src);
  static engine::Vector3 GetAngularVelocity(ActionHandle a, InputSource src);
  static engine::Vector3 GetLastVelocity(ActionHandle a, InputSource src);
  // --- Skeleton actions ---
  // Empty spans for an action that is not a skeleton.
  static std::span<const engine::Vector3> GetBonePositions(ActionHandle a, InputSource src);
  static std::span<const engine::Quaternion> GetBoneRotations(ActionHandle a, InputSource src);
  static void SetSkeletalTransformSpace(ActionHandle a, InputSource src, SkeletalTransformSpace space);
  static void SetRangeOfMotion(ActionHandle a, InputSource src, SkeletalMotionRange range);
  static SkeletalTransformSpace skeletalTransformSpace(ActionHandle a, InputSource src);
  static SkeletalMotionRange rangeOfMotion(ActionHandle a, InputSource src);
  // The device of an action's source: a hand's device; for Any, the device of the first hand
  // (left, then right) on which the action is active (any hand for non-pose actions).
  static uint32_t GetDeviceIndex(ActionHandle a, InputSource src);

  // By name (the same answers; unknown names logged once).
  static bool GetState(std::string_view name, InputSource src) { return GetState(FindAction(name), src); }
  static bool GetStateDown(std::string_view name, InputSource src) { return GetStateDown(FindAction(name), src); }
  static bool GetStateUp(std::string_view name, InputSource src) { return GetStateUp(FindAction(name), src); }
  static float GetAxis(std::string_view name, InputSource src) { return GetAxis(FindAction(name), src); }
  static engine::Vector2 GetAxisVector2(std::string_view name, InputSource src) {
    return GetAxisVector2(FindAction(name), src);
  }
  static bool GetActive(std::string_view name, InputSource src) { return GetActive(FindAction(name), src); }

  // --- Haptic output ---
  static void ExecuteHaptic(ActionHandle a, float secondsFromNow, float duration, float frequency, float amplitude,
                            InputSource src);
  static constexpr int kHapticLogSize = 64;
  static int hapticCount();
  static int hapticLogSize();
  static HapticRecord hapticLogAt(int indexFromOldest);

  // Raised at the end of every runtime frame, after the poses were updated. Listeners add and
  // remove their delegates; owners that are destroyed are skipped.
  static engine::CallbackList<>& onPosesUpdated();

  // --- Writer ---
  static void SetState(ActionHandle a, InputSource src, bool held);
  static void SetAxis(ActionHandle a, InputSource src, float value);
  static void SetAxisVector2(ActionHandle a, InputSource src, engine::Vector2 value);
  static void SetPoseActive(ActionHandle a, InputSource src, bool active);
  static void SetPose(ActionHandle a, InputSource src, engine::Vector3 position, engine::Quaternion rotation);
  static void SetPoseVelocity(ActionHandle a, InputSource src, engine::Vector3 velocity);
  static void SetPoseAngularVelocity(ActionHandle a, InputSource src, engine::Vector3 angularVelocity);
  static void ClearPoseMotion(ActionHandle a, InputSource src);
  static void SetBone(ActionHandle a, InputSource src, int bone, engine::Vector3 position, engine::Quaternion rotation);
  static void SetDeviceIndex(InputSource src, uint32_t deviceIndex);
  static void EndFrame(float deltaTime);
  static int frameCount();

  static void Reset();
};

// The desktop runtime's system interface: only the haptic pulse is used, and recorded.
class VRSystem {
 public:
  static void TriggerHapticPulse(uint32_t deviceIndex, uint32_t axisId, uint16_t durationMicroseconds);
  static constexpr int kPulseLogSize = 64;
  static int pulseCount();
  static int pulseLogSize();
  static SystemPulseRecord pulseLogAt(int indexFromOldest);
  static void Reset();
};

}  // namespace platform::xr
