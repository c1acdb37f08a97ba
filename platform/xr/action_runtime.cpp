/*
 * Keeps a constant table of actions and, for each action and input source, a written and a
 * committed value in one function-local static. Setters check the handle, kind and value before
 * they store on the written side. EndFrame moves the written side to the committed one, works out
 * edges and pose motion, then calls the listeners. Queries read the committed side, so a write has
 * to come before EndFrame to be seen in that frame. Haptic calls, device indices and skeleton
 * settings skip this step and are stored at once; haptics go into fixed-size ring logs.
 */
#include "platform/xr/action_runtime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"

namespace platform::xr {

namespace {

// An entry's position in the table is the action's identity: handles, State::actions and
// HapticRecord::action all use it as an index. Reordering entries therefore changes the meaning of
// stored indices.
struct ActionDef {
  std::string_view name;
  ActionKind kind;
};

// The manifest's action set "default".
constexpr std::array<ActionDef, 26> kActions{{
    {"Inventory", ActionKind::Boolean},
    {"MenuTabNext", ActionKind::Boolean},
    {"MenuTabPrev", ActionKind::Boolean},
    {"SnapTurnRight", ActionKind::Boolean},
    {"SnapTurnLeft", ActionKind::Boolean},
    {"SnapTurnRightOnTeleportStick", ActionKind::Boolean},
    {"SnapTurnLeftOnTeleportStick", ActionKind::Boolean},
    {"Whistle", ActionKind::Boolean},
    {"CommandBird", ActionKind::Boolean},
    {"Interact", ActionKind::Boolean},
    {"GrabGrip", ActionKind::Boolean},
    {"GrabPinch", ActionKind::Boolean},
    {"Map", ActionKind::Boolean},
    {"Teleport", ActionKind::Boolean},
    {"PreviewTeleport", ActionKind::Boolean},
    {"PreviewCommand", ActionKind::Boolean},
    {"Move", ActionKind::Vector2},
    {"TeleportAxes", ActionKind::Vector2},
    {"Turn", ActionKind::Vector2},
    {"WhipTrigger", ActionKind::Single},
    {"GripForce", ActionKind::Single},
    {"Pose", ActionKind::Pose},
    {"SkeletonLeftHand", ActionKind::Skeleton},
    {"SkeletonRightHand", ActionKind::Skeleton},
    {"ProximitySensor", ActionKind::Boolean},
    {"Haptic", ActionKind::Vibration},
}};
constexpr int kActionCount = static_cast<int>(kActions.size());

// Turns an action index into an index into State::bones by counting the skeleton actions before
// it. SkeletonLeftHand at 22 gives 0 and SkeletonRightHand at 23 gives 1. An action after both,
// such as Haptic at 25, would give 2, past the end, so callers confirm the kind first.
constexpr int SkeletonSlot(int action) {
  int slot = 0;
  for (int i = 0; i < action; ++i) slot += kActions[i].kind == ActionKind::Skeleton ? 1 : 0;
  return slot;
}
constexpr int CountSkeletons() {
  int n = 0;
  for (const ActionDef& d : kActions) n += d.kind == ActionKind::Skeleton ? 1 : 0;
  return n;
}
// Derived from the table, so that another skeleton entry enlarges the bone storage without a
// second constant to keep in step.
constexpr int kSkeletonCount = CountSkeletons();

// One source's pose data for one action. The writer fills activeWritten and written, and EndFrame
// turns them into active and motion. The space and range settings have no written twin, so a
// change to them can be read back at once.
struct PoseSlot {
  bool activeWritten = false;
  bool active = false;
  Pose written;
  TrackedMotion motion;
  SkeletalTransformSpace space = SkeletalTransformSpace::Model;
  SkeletalMotionRange range = SkeletalMotionRange::WithController;
};

// Has room for all kinds of action, though only the members that fit the action's kind in kActions
// are used. Arrays are indexed by InputSource, with slot 0 for Any.
struct ActionState {
  // Has no separate written array, because each DigitalControl takes the write itself and shows it
  // after Commit.
  std::array<DigitalControl, kInputSourceCount> digital;
  // These four describe the three sources combined. They are stored because edges of the
  // combination can't be had from the single edges: pressing right while left is held is a down
  // for right but not for Any.
  bool anyHeld = false;
  bool anyLast = false;
  bool anyDown = false;
  bool anyUp = false;
  std::array<float, kInputSourceCount> singleWritten{};
  std::array<float, kInputSourceCount> single{};
  std::array<engine::Vector2, kInputSourceCount> vectorWritten{};
  std::array<engine::Vector2, kInputSourceCount> vector{};
  std::array<PoseSlot, kInputSourceCount> poses;
  uint8_t loggedKinds = 0;  // the query kinds already logged as wrong for this action
};

// Bones of one skeleton action on one source. Queries hand out spans over positions and rotations,
// so writes go to the other pair and a reader doesn't see a half-written hand between frames.
struct Bones {
  std::array<engine::Vector3, kSkeletonBoneCount> positionsWritten{};
  std::array<engine::Quaternion, kSkeletonBoneCount> rotationsWritten{};
  std::array<engine::Vector3, kSkeletonBoneCount> positions{};
  std::array<engine::Quaternion, kSkeletonBoneCount> rotations{};
};

struct State {
  std::array<ActionState, kActionCount> actions;
  std::array<std::array<Bones, kInputSourceCount>, kSkeletonCount> bones;
  // Slot 0 stays invalid because SetDeviceIndex refuses Any; GetDeviceIndex picks a hand for Any
  // instead.
  std::array<uint32_t, kInputSourceCount> deviceIndex{kInvalidDeviceIndex, 1, 2};
  std::array<HapticRecord, ActionRuntime::kHapticLogSize> haptics{};
  // Total recorded since the last reset, not the number kept. The next write position and the
  // oldest kept entry are both worked out from it.
  int hapticCount = 0;
  engine::CallbackList<> posesUpdated;
  // Names already reported by FindAction, so that a lookup repeated each frame logs one error and
  // not a stream of them.
  std::vector<std::string> loggedUnknown;
  int frames = 0;
};

// Kept apart from State, so ActionRuntime::Reset leaves the pulses alone and VRSystem::Reset
// clears them.
struct PulseState {
  std::array<SystemPulseRecord, VRSystem::kPulseLogSize> pulses{};
  int count = 0;
};

// Built on first use, which lets code that runs during static initialization of another source
// file reach a constructed state.
State& S() {
  static State s;
  return s;
}
PulseState& P() {
  static PulseState p;
  return p;
}

// Registration is a side effect of initializing this constant: the comma expression calls
// AddResetHook and then yields true. The hook clears both halves, since neither Reset calls the
// other.
const bool kResetHook = (engine::World::AddResetHook([] {
                           ActionRuntime::Reset();
                           VRSystem::Reset();
                         }),
                         true);

constexpr std::string_view kInPath = "/actions/default/in/";
constexpr std::string_view kOutPath = "/actions/default/out/";

// Gives -1 for an enum value outside the three sources, which a cast can produce. Callers test for
// it before indexing; 0 means Any and above 0 means a hand.
int SourceIndex(InputSource src) {
  const int i = static_cast<int>(src);
  return i >= 0 && i < kInputSourceCount ? i : -1;
}

// One bit for each kind in a uint8_t: Skeleton is 4 and gives 16. The six kinds fit; more than
// eight would not.
uint8_t KindBit(ActionKind k) { return static_cast<uint8_t>(1u << static_cast<int>(k)); }

// The action behind a handle when its kind is one of `kinds`; null otherwise, a wrong kind
// logged once per action and asked kind.
ActionState* Checked(ActionHandle a, ActionKind asked, bool poseOrSkeleton = false) {
  // An invalid handle returns without a message, because FindAction has already logged the unknown
  // name.
  if (!a.valid() || a.index >= kActionCount) return nullptr;
  const ActionKind kind = kActions[a.index].kind;
  // With poseOrSkeleton set, asked no longer decides the match but still names the expected kind
  // in the log and picks the bit. GetActive on Interact is thus logged as a boolean action that is
  // not a pose action.
  const bool ok = poseOrSkeleton ? (kind == ActionKind::Pose || kind == ActionKind::Skeleton) : kind == asked;
  ActionState& st = S().actions[a.index];
  if (ok) return &st;
  if ((st.loggedKinds & KindBit(asked)) == 0) {
    st.loggedKinds |= KindBit(asked);
    engine::Debug::LogErrorFormat("Action runtime: action '{}' is a {} action, not a {} action", kActions[a.index].name,
                                  ActionKindName(kind), ActionKindName(asked));
  }
  return nullptr;
}

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(engine::Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Scales to unit length so that readers get a proper rotation. A quaternion shorter than about
// 1e-6 (squared length 1e-12) has no usable direction, and dividing by its length would give
// garbage, so it becomes identity.
engine::Quaternion CleanRotation(engine::Quaternion q) {
  return engine::Quaternion::Dot(q, q) > 1e-12f ? engine::Quaternion::Normalize(q) : engine::Quaternion::identity;
}

// Needs a finite value: both comparisons are false for NaN, which would pass through unchanged.
// The setters test isfinite first. A trigger value of 1.2 is logged and stored as 1.
float ClampLogged(float v, float lo, float hi, std::string_view action) {
  if (v < lo || v > hi) {
    engine::Debug::LogWarningFormat("Action runtime: value {} of '{}' is outside [{}, {}]; clamped", v, action, lo, hi);
    return std::clamp(v, lo, hi);
  }
  return v;
}

// The pose slot an Any query reads: the Any source's while active, else the first active hand;
// the Any slot when none is.
const PoseSlot& ReadSlot(const ActionState& st, InputSource src) {
  const int s = SourceIndex(src);
  // A named hand is read even when it is inactive; the fallback below is for Any alone.
  if (s > 0) return st.poses[s];
  if (st.poses[0].active) return st.poses[0];
  if (st.poses[1].active) return st.poses[1];
  if (st.poses[2].active) return st.poses[2];
  return st.poses[0];
}

// Follows the same order as ReadSlot but gives the index, which the bone arrays need. Keep the two
// in step, or an Any query could take its pose from one hand and its bones from the other.
int ReadSource(const ActionState& st, InputSource src) {
  const int s = SourceIndex(src);
  if (s > 0) return s;
  for (int i = 0; i < kInputSourceCount; ++i) {
    if (st.poses[i].active) return i;
  }
  return 0;
}

// Shared by the pose getters. Null covers a bad source, a bad handle and a wrong kind, and each
// getter turns it into its own neutral answer.
const PoseSlot* PoseFor(ActionHandle a, InputSource src) {
  if (SourceIndex(src) < 0) return nullptr;
  const ActionState* st = Checked(a, ActionKind::Pose, true);
  return st != nullptr ? &ReadSlot(*st, src) : nullptr;
}

// Unlike PoseFor, a write to Any goes to the Any slot itself and never to the active hand.
PoseSlot* WritablePose(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Pose, true);
  if (st == nullptr || s < 0) return nullptr;
  return &st->poses[s];
}

}  // namespace

namespace {
// The position is the bone index used by SetBone and the bone spans, so the order has to match the
// one given in the header.
constexpr std::array<std::string_view, kSkeletonBoneCount> kBoneNames{
    "Root",           "Wrist",         "Thumb0",        "Thumb1",          "Thumb2",           "Thumb3",
    "IndexFinger0",   "IndexFinger1",  "IndexFinger2",  "IndexFinger3",    "IndexFinger4",     "MiddleFinger0",
    "MiddleFinger1",  "MiddleFinger2", "MiddleFinger3", "MiddleFinger4",   "RingFinger0",      "RingFinger1",
    "RingFinger2",    "RingFinger3",   "RingFinger4",   "PinkyFinger0",    "PinkyFinger1",     "PinkyFinger2",
    "PinkyFinger3",   "PinkyFinger4",  "Aux_Thumb",     "Aux_IndexFinger", "Aux_MiddleFinger", "Aux_RingFinger",
    "Aux_PinkyFinger"};
}  // namespace

std::string_view SkeletonBoneName(int bone) {
  return bone >= 0 && bone < kSkeletonBoneCount ? kBoneNames[bone] : std::string_view{};
}

// Exact, case-sensitive match. An empty name finds nothing, as no entry is empty.
int SkeletonBoneFromName(std::string_view name) {
  for (int i = 0; i < kSkeletonBoneCount; ++i) {
    if (kBoneNames[i] == name) return i;
  }
  return -1;
}

std::string_view InputSourceName(InputSource s) {
  switch (s) {
    case InputSource::Any: return "Any";
    case InputSource::LeftHand: return "LeftHand";
    case InputSource::RightHand: return "RightHand";
  }
  // Reached by a value cast from outside the enum; the switch has no default, so a compiler can
  // warn about a missing enumerator.
  return "Unknown";
}

std::string_view ActionKindName(ActionKind k) {
  switch (k) {
    case ActionKind::Boolean: return "boolean";
    case ActionKind::Single: return "single";
    case ActionKind::Vector2: return "vector2";
    case ActionKind::Pose: return "pose";
    case ActionKind::Skeleton: return "skeleton";
    case ActionKind::Vibration: return "vibration";
  }
  return "unknown";
}

// --- The action set ---

int ActionRuntime::actionCount() { return kActionCount; }
std::string_view ActionRuntime::ActionName(int index) {
  return index >= 0 && index < kActionCount ? kActions[index].name : std::string_view{};
}
// An index out of range answers Boolean, which is also a real kind, so check the index against
// actionCount when the difference matters.
ActionKind ActionRuntime::ActionKindOf(int index) {
  return index >= 0 && index < kActionCount ? kActions[index].kind : ActionKind::Boolean;
}

// Strips a known path prefix and compares the rest with the table. "/actions/default/out/Haptic"
// becomes "Haptic" and gives index 25, while "/actions/default/in/Haptic" gives an invalid handle.
// A bare name matches any kind. The untouched name is kept, because the direction check in the
// loop still needs the prefix.
ActionHandle ActionRuntime::TryFindAction(std::string_view name) {
  std::string_view bare = name;
  if (bare.starts_with(kInPath)) {
    bare.remove_prefix(kInPath.size());
  } else if (bare.starts_with(kOutPath)) {
    bare.remove_prefix(kOutPath.size());
    if (bare != "Haptic") return ActionHandle{};
  }
  for (int i = 0; i < kActionCount; ++i) {
    if (kActions[i].name != bare) continue;
    // An output action is not found under the input path, nor an input action under the output path.
    if (name.starts_with(kInPath) && kActions[i].kind == ActionKind::Vibration) return ActionHandle{};
    return ActionHandle{static_cast<int16_t>(i)};
  }
  return ActionHandle{};
}

// A known name returns before the log list is looked at. The list is searched by the name as
// passed, so a bare and a full-path spelling of the same unknown action are logged separately.
ActionHandle ActionRuntime::FindAction(std::string_view name) {
  const ActionHandle h = TryFindAction(name);
  if (h.valid()) return h;
  State& s = S();
  for (const std::string& logged : s.loggedUnknown) {
    if (logged == name) return h;
  }
  s.loggedUnknown.emplace_back(name);
  engine::Debug::LogErrorFormat("Action runtime: the action set '{}' has no action '{}'", kActionSetName, name);
  return h;
}

// --- Boolean actions ---

bool ActionRuntime::GetState(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Boolean);
  if (st == nullptr || s < 0) return false;
  return s == 0 ? st->anyHeld : st->digital[s].held();
}
bool ActionRuntime::GetStateDown(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Boolean);
  if (st == nullptr || s < 0) return false;
  return s == 0 ? st->anyDown : st->digital[s].down();
}
bool ActionRuntime::GetStateUp(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Boolean);
  if (st == nullptr || s < 0) return false;
  return s == 0 ? st->anyUp : st->digital[s].up();
}
// The previous frame's state isn't stored for a single source but follows from the edges: down
// means it was released, up means it was held, and without an edge it equals the current state.
// Any has its own anyLast.
bool ActionRuntime::GetLastState(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Boolean);
  if (st == nullptr || s < 0) return false;
  if (s == 0) return st->anyLast;
  const DigitalControl& d = st->digital[s];
  return d.down() ? false : (d.up() ? true : d.held());
}

// --- Single and vector2 actions ---

float ActionRuntime::GetAxis(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Single);
  if (st == nullptr || s < 0) return 0.0f;
  if (s > 0) return st->single[s];
  float best = 0.0f;
  // The comparison is strict, so on a tie the earlier source stays, in the order Any, left, right.
  // Values 0, 0.4 and 0.7 give 0.7.
  for (float v : st->single) {
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

engine::Vector2 ActionRuntime::GetAxisVector2(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Vector2);
  if (st == nullptr || s < 0) return engine::Vector2::zero;
  if (s > 0) return st->vector[s];
  engine::Vector2 best = engine::Vector2::zero;
  for (engine::Vector2 v : st->vector) {
    // Compares squared lengths, which order the same way without a root. (0.5, 0.5) with 0.5 beats
    // (0.6, 0) with 0.36, and the winning vector is returned whole, not mixed by component.
    if (v.sqrMagnitude() > best.sqrMagnitude()) best = v;
  }
  return best;
}

// --- Pose and skeleton actions ---

bool ActionRuntime::GetActive(ActionHandle a, InputSource src) {
  const PoseSlot* p = PoseFor(a, src);
  return p != nullptr && p->active;
}
// The active flag isn't checked for a named hand, so a caller that must not use a dropped pose
// asks GetActive as well. The rotation and velocity getters work the same way.
engine::Vector3 ActionRuntime::GetLocalPosition(ActionHandle a, InputSource src) {
  const PoseSlot* p = PoseFor(a, src);
  return p != nullptr ? p->motion.pose.position : engine::Vector3::zero;
}
engine::Quaternion ActionRuntime::GetLocalRotation(ActionHandle a, InputSource src) {
  const PoseSlot* p = PoseFor(a, src);
  return p != nullptr ? p->motion.pose.orientation : engine::Quaternion::identity;
}
engine::Vector3 ActionRuntime::GetVelocity(ActionHandle a, InputSource src) {
  const PoseSlot* p = PoseFor(a, src);
  return p != nullptr ? p->motion.velocity : engine::Vector3::zero;
}
engine::Vector3 ActionRuntime::GetAngularVelocity(ActionHandle a, InputSource src) {
  const PoseSlot* p = PoseFor(a, src);
  return p != nullptr ? p->motion.angularVelocity : engine::Vector3::zero;
}
engine::Vector3 ActionRuntime::GetLastVelocity(ActionHandle a, InputSource src) {
  const PoseSlot* p = PoseFor(a, src);
  return p != nullptr ? p->motion.lastVelocity : engine::Vector3::zero;
}

std::span<const engine::Vector3> ActionRuntime::GetBonePositions(ActionHandle a, InputSource src) {
  const ActionState* st = Checked(a, ActionKind::Skeleton);
  if (st == nullptr || SourceIndex(src) < 0) return {};
  // The span views static storage, so nothing is copied, but its contents change at the next
  // EndFrame. Under Any the chosen source can change too, so ask again each frame instead of
  // keeping the span.
  return S().bones[SkeletonSlot(a.index)][ReadSource(*st, src)].positions;
}
std::span<const engine::Quaternion> ActionRuntime::GetBoneRotations(ActionHandle a, InputSource src) {
  const ActionState* st = Checked(a, ActionKind::Skeleton);
  if (st == nullptr || SourceIndex(src) < 0) return {};
  return S().bones[SkeletonSlot(a.index)][ReadSource(*st, src)].rotations;
}

// Stored as a setting for the getter to report; the bone data is not converted. Any has its own
// setting here and does not fall back to an active hand, which also holds for SetRangeOfMotion.
void ActionRuntime::SetSkeletalTransformSpace(ActionHandle a, InputSource src, SkeletalTransformSpace space) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Skeleton);
  if (st == nullptr || s < 0) return;
  st->poses[s].space = space;
}
void ActionRuntime::SetRangeOfMotion(ActionHandle a, InputSource src, SkeletalMotionRange range) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Skeleton);
  if (st == nullptr || s < 0) return;
  st->poses[s].range = range;
}
SkeletalTransformSpace ActionRuntime::skeletalTransformSpace(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Skeleton);
  return st != nullptr && s >= 0 ? st->poses[s].space : SkeletalTransformSpace::Model;
}
SkeletalMotionRange ActionRuntime::rangeOfMotion(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  const ActionState* st = Checked(a, ActionKind::Skeleton);
  return st != nullptr && s >= 0 ? st->poses[s].range : SkeletalMotionRange::WithController;
}

uint32_t ActionRuntime::GetDeviceIndex(ActionHandle a, InputSource src) {
  const int s = SourceIndex(src);
  // Checks the handle by hand instead of through Checked, because each kind of action is accepted
  // here.
  if (!a.valid() || a.index >= kActionCount || s < 0) return kInvalidDeviceIndex;
  if (s > 0) return S().deviceIndex[s];
  const ActionKind kind = kActions[a.index].kind;
  if (kind == ActionKind::Pose || kind == ActionKind::Skeleton) {
    // An active Any slot is passed over, since it has no device. With just that slot active, the
    // pose getters answer from it while this returns the invalid index.
    const ActionState& st = S().actions[a.index];
    if (st.poses[1].active) return S().deviceIndex[1];
    if (st.poses[2].active) return S().deviceIndex[2];
    return kInvalidDeviceIndex;
  }
  return S().deviceIndex[1];
}

// --- Haptic output ---

void ActionRuntime::ExecuteHaptic(ActionHandle a, float secondsFromNow, float duration, float frequency,
                                  float amplitude, InputSource src) {
  // Haptic is the one vibration action in the table. Calls with another kind are logged by Checked
  // and not recorded.
  if (Checked(a, ActionKind::Vibration) == nullptr || SourceIndex(src) < 0) return;
  if (!std::isfinite(secondsFromNow) || !std::isfinite(duration) || !std::isfinite(frequency) ||
      !std::isfinite(amplitude)) {
    engine::Debug::LogError("Action runtime: a haptic output with a non-finite value; ignored");
    return;
  }
  State& s = S();
  HapticRecord r;
  r.action = a.index;
  r.source = src;
  r.secondsFromNow = secondsFromNow;
  r.duration = duration;
  r.frequency = frequency;
  r.amplitude = amplitude;
  // The engine's frame number, not this class's own frameCount, which counts EndFrame calls.
  r.frame = engine::Time::frameCount();
  // Overwrites the oldest record once the log is full: the 65th call has hapticCount 64 and lands
  // in slot 0.
  s.haptics[s.hapticCount % kHapticLogSize] = r;
  ++s.hapticCount;
}
int ActionRuntime::hapticCount() { return S().hapticCount; }
int ActionRuntime::hapticLogSize() { return std::min(S().hapticCount, kHapticLogSize); }
HapticRecord ActionRuntime::hapticLogAt(int indexFromOldest) {
  const int kept = hapticLogSize();
  if (indexFromOldest < 0 || indexFromOldest >= kept) return HapticRecord{};
  // Start at the oldest kept record and wrap round. After 70 calls 64 are kept: index 0 reads slot
  // 6, the oldest, and index 63 reads slot 69 % 64 = 5, the newest.
  return S().haptics[(S().hapticCount - kept + indexFromOldest) % kHapticLogSize];
}

engine::CallbackList<>& ActionRuntime::onPosesUpdated() { return S().posesUpdated; }

// --- Writer ---

void ActionRuntime::SetState(ActionHandle a, InputSource src, bool held) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Boolean);
  if (st == nullptr || s < 0) return;
  st->digital[s].Write(held);
}

void ActionRuntime::SetAxis(ActionHandle a, InputSource src, float value) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Single);
  if (st == nullptr || s < 0) return;
  if (!std::isfinite(value)) {
    engine::Debug::LogErrorFormat("Action runtime: value of '{}' is not finite; ignored", kActions[a.index].name);
    return;
  }
  // Stays in force until it is written again; EndFrame copies it without clearing it.
  st->singleWritten[s] = ClampLogged(value, 0.0f, 1.0f, kActions[a.index].name);
}

void ActionRuntime::SetAxisVector2(ActionHandle a, InputSource src, engine::Vector2 value) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Vector2);
  if (st == nullptr || s < 0) return;
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
    engine::Debug::LogErrorFormat("Action runtime: value of '{}' is not finite; ignored", kActions[a.index].name);
    return;
  }
  // Each component is limited by itself, so the length may exceed 1: (1, 1) is kept as it is.
  value.x = ClampLogged(value.x, -1.0f, 1.0f, kActions[a.index].name);
  value.y = ClampLogged(value.y, -1.0f, 1.0f, kActions[a.index].name);
  st->vectorWritten[s] = value;
}

void ActionRuntime::SetPoseActive(ActionHandle a, InputSource src, bool active) {
  if (PoseSlot* p = WritablePose(a, src)) p->activeWritten = active;
}

// Doesn't make the pose active; SetPoseActive does that. Position and rotation are checked
// together, so a bad one leaves both old values in place.
void ActionRuntime::SetPose(ActionHandle a, InputSource src, engine::Vector3 position, engine::Quaternion rotation) {
  PoseSlot* p = WritablePose(a, src);
  if (p == nullptr) return;
  if (!Finite(position) || !Finite(rotation)) {
    engine::Debug::LogErrorFormat("Action runtime: pose of '{}' is not finite; ignored", kActions[a.index].name);
    return;
  }
  p->written.position = position;
  p->written.orientation = CleanRotation(rotation);
}

void ActionRuntime::SetPoseVelocity(ActionHandle a, InputSource src, engine::Vector3 velocity) {
  PoseSlot* p = WritablePose(a, src);
  if (p == nullptr) return;
  if (!Finite(velocity)) {
    engine::Debug::LogErrorFormat("Action runtime: velocity of '{}' is not finite; ignored", kActions[a.index].name);
    return;
  }
  // Goes into the given fields and not into motion.velocity, which GetVelocity reads, so the query
  // keeps its old answer until the track advances in EndFrame.
  p->motion.givenVelocity = true;
  p->motion.givenVelocityValue = velocity;
}

void ActionRuntime::SetPoseAngularVelocity(ActionHandle a, InputSource src, engine::Vector3 angularVelocity) {
  PoseSlot* p = WritablePose(a, src);
  if (p == nullptr) return;
  if (!Finite(angularVelocity)) {
    engine::Debug::LogErrorFormat("Action runtime: angular velocity of '{}' is not finite; ignored",
                                  kActions[a.index].name);
    return;
  }
  p->motion.givenAngularVelocity = true;
  p->motion.givenAngularVelocityValue = angularVelocity;
}

// Drops both given velocities at once; to keep one of them, set it again afterwards.
void ActionRuntime::ClearPoseMotion(ActionHandle a, InputSource src) {
  if (PoseSlot* p = WritablePose(a, src)) p->motion.givenVelocity = p->motion.givenAngularVelocity = false;
}

void ActionRuntime::SetBone(ActionHandle a, InputSource src, int bone, engine::Vector3 position,
                            engine::Quaternion rotation) {
  const int s = SourceIndex(src);
  ActionState* st = Checked(a, ActionKind::Skeleton);
  if (st == nullptr || s < 0) return;
  if (bone < 0 || bone >= kSkeletonBoneCount) {
    engine::Debug::LogErrorFormat("Action runtime: skeleton '{}' has no bone {} (0 to {}); ignored",
                                  kActions[a.index].name, bone, kSkeletonBoneCount - 1);
    return;
  }
  if (!Finite(position) || !Finite(rotation)) {
    engine::Debug::LogErrorFormat("Action runtime: bone {} of '{}' is not finite; ignored", bone,
                                  kActions[a.index].name);
    return;
  }
  // The kind check above is what keeps SkeletonSlot within the bone storage.
  Bones& b = S().bones[SkeletonSlot(a.index)][s];
  b.positionsWritten[bone] = position;
  b.rotationsWritten[bone] = CleanRotation(rotation);
}

void ActionRuntime::SetDeviceIndex(InputSource src, uint32_t deviceIndex) {
  const int s = SourceIndex(src);
  // Refuses Any (0) and an unknown source (-1) in one test.
  if (s <= 0) {
    engine::Debug::LogError("Action runtime: only a hand source has a device of its own; ignored");
    return;
  }
  S().deviceIndex[s] = deviceIndex;
}

// Call once per frame, after the writes. A second call would commit again with nothing new
// written, and one-frame edges would be gone before the game had read them.
void ActionRuntime::EndFrame(float deltaTime) {
  State& s = S();
  for (int i = 0; i < kActionCount; ++i) {
    ActionState& st = s.actions[i];
    switch (kActions[i].kind) {
      case ActionKind::Boolean: {
        bool held = false;
        for (DigitalControl& d : st.digital) {
          // Commit stands outside the || expression so that each source is committed even when an
          // earlier one is already held.
          d.Commit();
          held = held || d.held();
        }
        // Save the old value before it is replaced, as both edges compare the two. If left is
        // released in the frame in which right is pressed, held stays true and Any gets neither an
        // up nor a down.
        st.anyLast = st.anyHeld;
        st.anyHeld = held;
        st.anyDown = held && !st.anyLast;
        st.anyUp = !held && st.anyLast;
        break;
      }
      case ActionKind::Single: st.single = st.singleWritten; break;
      case ActionKind::Vector2: st.vector = st.vectorWritten; break;
      case ActionKind::Pose:
      case ActionKind::Skeleton:
        for (PoseSlot& p : st.poses) {
          // A pose that comes back after a dropout starts a new track: no velocity across the gap.
          if (p.activeWritten && !p.active) p.motion.Restart();
          p.active = p.activeWritten;
          // Runs for inactive slots too, so their pose still follows what is written.
          p.motion.Advance(p.written, deltaTime);
        }
        if (kActions[i].kind == ActionKind::Skeleton) {
          for (Bones& b : s.bones[SkeletonSlot(i)]) {
            b.positions = b.positionsWritten;
            b.rotations = b.rotationsWritten;
          }
        }
        break;
      case ActionKind::Vibration: break;
    }
  }
  // Counted before the listeners run, so a listener that asks for frameCount gets the frame it is
  // being told about.
  ++s.frames;
  // Comes last so that listeners see all actions committed, not just those early in the table.
  s.posesUpdated.Invoke();
}

int ActionRuntime::frameCount() { return S().frames; }

void ActionRuntime::Reset() {
  (void)kResetHook;
  State& s = S();
  s.posesUpdated.Clear();
  // Also clears loggedKinds, so a wrong-kind query is reported again after a reset. Handles stay
  // usable, since they index the constant table.
  s.actions = {};
  for (auto& perSkeleton : s.bones) perSkeleton = {};
  s.deviceIndex = {kInvalidDeviceIndex, 1, 2};
  s.haptics = {};
  s.hapticCount = 0;
  s.loggedUnknown.clear();
  s.frames = 0;
}

// --- The system interface ---

void VRSystem::TriggerHapticPulse(uint32_t deviceIndex, uint32_t axisId, uint16_t durationMicroseconds) {
  PulseState& p = P();
  SystemPulseRecord r;
  r.deviceIndex = deviceIndex;
  r.axisId = axisId;
  r.durationMicroseconds = durationMicroseconds;
  r.frame = engine::Time::frameCount();
  p.pulses[p.count % kPulseLogSize] = r;
  ++p.count;
}
int VRSystem::pulseCount() { return P().count; }
int VRSystem::pulseLogSize() { return std::min(P().count, kPulseLogSize); }
// Index 0 is the oldest pulse still kept; an index outside the kept range gives a default record
// with the invalid device index.
SystemPulseRecord VRSystem::pulseLogAt(int indexFromOldest) {
  const int kept = pulseLogSize();
  if (indexFromOldest < 0 || indexFromOldest >= kept) return SystemPulseRecord{};
  return P().pulses[(P().count - kept + indexFromOldest) % kPulseLogSize];
}
void VRSystem::Reset() { P() = PulseState(); }

}  // namespace platform::xr
