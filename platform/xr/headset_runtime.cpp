/*
 * Keeps the state of a headset and its two Touch controllers in two layers: the writer calls store
 * pending values, and EndFrame copies them to the committed values that the input queries read, so
 * a frame's answers do not shift halfway through. Settings and vibration skip this and take effect
 * at once. The state sits in a single static object behind S(), which Reset replaces with a fresh
 * one whenever the world resets. Queries accept a set of controllers and combine them, while the
 * controller writers insist on exactly one Touch controller and log and ignore bad input.
 */
#include "platform/xr/headset_runtime.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace platform::xr {

namespace {

// Indices into State::controllers. They double as bit positions in the sets that Covered returns:
// bit 0 is left, bit 1 is right.
constexpr int kLeft = 0;
constexpr int kRight = 1;

// One controller's input. The axes and the pose have a Written half that waits for EndFrame;
// buttons and motion keep their pending state inside their own types.
struct ControllerState {
  // Indexed by the bit position of the Button value, see ButtonIndex.
  std::array<DigitalControl, kButtonCount> buttons;
  std::array<float, kAxis1DCount> axis1DWritten{};
  std::array<float, kAxis1DCount> axis1D{};
  std::array<engine::Vector2, kAxis2DCount> axis2DWritten{};
  std::array<engine::Vector2, kAxis2DCount> axis2D{};
  Pose poseWritten;
  // Takes in poseWritten at EndFrame. The pose, velocity and acceleration queries read from here.
  TrackedMotion motion;
  // The last vibration set on this controller, kept apart from the shared log.
  VibrationRecord vibration;
};

// The initialisers below are also what a reset restores, because Reset assigns a newly built
// State.
struct State {
  bool xrOutput = false;
  float viewportScale = 1.0f;
  bool foveatedSupported = true;
  FixedFoveatedLevel foveatedLevel = FixedFoveatedLevel::Off;
  bool dynamicFoveated = false;
  TrackingOrigin origin = TrackingOrigin::FloorLevel;

  // Each Written value starts out equal to its committed partner, so a first EndFrame without
  // writes changes nothing.
  bool userPresentWritten = true;
  bool userPresent = true;
  Controller kindWritten = Controller::Touch;
  Controller kind = Controller::Touch;
  Pose headWritten;
  Pose head;
  Pose trackerWritten;
  Pose tracker;
  std::array<ControllerState, 2> controllers;

  std::array<VibrationRecord, HeadsetRuntime::kVibrationLogSize> vibrationLog{};
  // Counts the vibrations recorded since the reset and is not capped at the log size. The slot in
  // the ring is this count modulo that size.
  int vibrationCount = 0;

  engine::Ref<engine::Transform> headTransform;
  int frames = 0;
  // Set after the first query for a tracker other than 0, so that a caller asking each frame does
  // not fill the log.
  bool loggedTrackerIndex = false;
};

// Built on the first call, so code that runs while other statics are still being initialised can
// already use it.
State& S() {
  static State s;
  return s;
}

// Registers Reset with the world during static initialisation. The comma expression discards the
// result of the call and yields true, just to have a value for the constant.
const bool kResetHook = (engine::World::AddResetHook([] { HeadsetRuntime::Reset(); }), true);

constexpr uint32_t Bits(Controller c) { return static_cast<uint32_t>(c); }
constexpr uint32_t Bits(Button b) { return static_cast<uint32_t>(b); }

// The Touch controllers (as a two-bit set: left 1, right 2) a query's controller argument
// covers: `Active` stands for the active kind; controllers outside the active kind are left out
// when `connectedOnly`.
uint32_t Covered(Controller c, bool connectedOnly) {
  // The active kind used below is the committed one, so a new kind counts from the next EndFrame
  // on.
  uint32_t bits = Bits(c);
  const uint32_t active = Bits(S().kind);
  // Swaps the Active bit for the bits of the current kind. With the kind at RTouch, Active turns
  // into 2.
  if ((bits & Bits(Controller::Active)) != 0) bits = (bits & ~Bits(Controller::Active)) | active;
  // Drops the bits of other devices, so that callers need to look only at bits 0 and 1.
  bits &= Bits(Controller::Touch);
  // With the kind at RTouch, a query for LTouch gives 1 & 2 = 0 and covers nothing. Without
  // connectedOnly it stays 1.
  if (connectedOnly) bits &= active;
  return bits;
}

// Index of the one Touch controller a writer names, or -1 (logged).
int WriterIndex(Controller c, std::string_view what) {
  // Compared for equality, so Touch or Active is refused even when it would come down to one
  // controller.
  if (c == Controller::LTouch) return kLeft;
  if (c == Controller::RTouch) return kRight;
  engine::Debug::LogErrorFormat("Headset runtime: {} needs LTouch or RTouch, not {}; ignored", what, ControllerName(c));
  return -1;
}

// Position of the single bit set in the value: 4 gives 2. A combination such as 6, no bit at all,
// or a bit beyond the known buttons gives -1.
int ButtonIndex(Button b) {
  const uint32_t v = Bits(b);
  for (int i = 0; i < kButtonCount; ++i) {
    if (v == (1u << i)) return i;
  }
  return -1;
}

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(engine::Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A pose the writer gives: non-finite parts are refused, the rotation is normalised (a zero
// rotation reads as identity).
bool CleanPose(engine::Vector3 position, engine::Quaternion rotation, std::string_view what, Pose& out) {
  // On refusal out is left alone, so the pose written earlier stays in force.
  if (!Finite(position) || !Finite(rotation)) {
    engine::Debug::LogErrorFormat("Headset runtime: {} is not finite; ignored", what);
    return false;
  }
  // The squared length, so the limit of 1e-12 corresponds to a length of 1e-6. Below it the
  // rotation has no usable direction, and normalising would divide by almost nothing.
  const float len = engine::Quaternion::Dot(rotation, rotation);
  out.position = position;
  out.orientation = len > 1e-12f ? engine::Quaternion::Normalize(rotation) : engine::Quaternion::identity;
  return true;
}

// Expects a finite value. NaN would fail both comparisons and come back unchanged, which is why
// the callers test for it first.
float ClampLogged(float v, float lo, float hi, std::string_view what) {
  if (v < lo || v > hi) {
    engine::Debug::LogWarningFormat("Headset runtime: {} value {} is outside [{}, {}]; clamped", what, v, lo, hi);
    return std::clamp(v, lo, hi);
  }
  return v;
}

// Visits left before right. The axis queries rely on this order for ties.
template <typename F>
void ForEachCovered(uint32_t covered, F&& f) {
  if ((covered & 1u) != 0) f(S().controllers[kLeft]);
  if ((covered & 2u) != 0) f(S().controllers[kRight]);
}

// Picks one controller for queries that cannot merge two: left wins when both are covered. Passing
// false means that the pose of a controller outside the active kind can still be read. Returns
// null when no Touch controller is covered.
const ControllerState* FirstCovered(Controller c) {
  const uint32_t covered = Covered(c, false);
  if ((covered & 1u) != 0) return &S().controllers[kLeft];
  if ((covered & 2u) != 0) return &S().controllers[kRight];
  return nullptr;
}

// True if one of the named buttons on one of the covered, connected controllers passes the test.
// Each control is tested by itself, so with left already held, a fresh press on the right still
// answers GetDown for Touch.
template <typename Test>
bool AnyButton(Button button, Controller c, Test&& test) {
  const uint32_t mask = Bits(button);
  bool result = false;
  ForEachCovered(Covered(c, true), [&](const ControllerState& cs) {
    for (int i = 0; i < kButtonCount; ++i) {
      if ((mask & (1u << i)) != 0 && test(cs.buttons[i])) result = true;
    }
  });
  return result;
}

}  // namespace

std::string_view ControllerName(Controller c) {
  switch (c) {
    case Controller::None: return "None";
    case Controller::LTouch: return "LTouch";
    case Controller::RTouch: return "RTouch";
    case Controller::Touch: return "Touch";
    case Controller::Remote: return "Remote";
    case Controller::Gamepad: return "Gamepad";
    case Controller::LHand: return "LHand";
    case Controller::RHand: return "RHand";
    case Controller::Hands: return "Hands";
    case Controller::Active: return "Active";
    case Controller::All: return "All";
  }
  // Reached by values that match no enumerator, for instance a combination of bits without a name
  // of its own.
  return "Unknown";
}

std::string_view ButtonName(Button b) {
  switch (b) {
    case Button::None: return "None";
    case Button::One: return "One";
    case Button::Two: return "Two";
    case Button::Start: return "Start";
    case Button::PrimaryIndexTrigger: return "PrimaryIndexTrigger";
    case Button::PrimaryHandTrigger: return "PrimaryHandTrigger";
    case Button::PrimaryThumbstick: return "PrimaryThumbstick";
    case Button::Any: return "Any";
  }
  return "Unknown";
}

std::string_view Axis1DName(Axis1D a) {
  switch (a) {
    case Axis1D::PrimaryIndexTrigger: return "PrimaryIndexTrigger";
    case Axis1D::PrimaryHandTrigger: return "PrimaryHandTrigger";
  }
  return "Unknown";
}

std::string_view Axis2DName(Axis2D a) { return a == Axis2D::PrimaryThumbstick ? "PrimaryThumbstick" : "Unknown"; }

// The reverse of ControllerName, found by comparing names, so the spelling lives in one place. A
// new enumerator has to be added both there and to this list. On a miss out keeps its value.
bool ControllerFromName(std::string_view name, Controller& out) {
  constexpr Controller kAll[] = {Controller::None,   Controller::LTouch,  Controller::RTouch, Controller::Touch,
                                 Controller::Remote, Controller::Gamepad, Controller::LHand,  Controller::RHand,
                                 Controller::Hands,  Controller::Active,  Controller::All};
  for (Controller c : kAll) {
    if (ControllerName(c) == name) {
      out = c;
      return true;
    }
  }
  return false;
}

// None is missing from the list, so the text "None" gives false here, while ControllerFromName
// accepts it.
bool ButtonFromName(std::string_view name, Button& out) {
  constexpr Button kAll[] = {Button::One,
                             Button::Two,
                             Button::Start,
                             Button::PrimaryIndexTrigger,
                             Button::PrimaryHandTrigger,
                             Button::PrimaryThumbstick,
                             Button::Any};
  for (Button b : kAll) {
    if (ButtonName(b) == name) {
      out = b;
      return true;
    }
  }
  return false;
}

// Walks the values by casting the index, which needs the enumerators to run from 0 without gaps.
// The axis arrays are indexed in the same way.
bool Axis1DFromName(std::string_view name, Axis1D& out) {
  for (int i = 0; i < kAxis1DCount; ++i) {
    if (Axis1DName(static_cast<Axis1D>(i)) == name) {
      out = static_cast<Axis1D>(i);
      return true;
    }
  }
  return false;
}

bool Axis2DFromName(std::string_view name, Axis2D& out) {
  if (name != "PrimaryThumbstick") return false;
  out = Axis2D::PrimaryThumbstick;
  return true;
}

// --- Settings ---

bool HeadsetRuntime::xrOutputEnabled() { return S().xrOutput; }
void HeadsetRuntime::SetXROutputEnabled(bool on) { S().xrOutput = on; }
float HeadsetRuntime::renderViewportScale() { return S().viewportScale; }
void HeadsetRuntime::SetRenderViewportScale(float scale) {
  // Zero, negative and non-finite scales are refused and the old one stays. There is no upper
  // limit.
  if (!std::isfinite(scale) || scale <= 0.0f) {
    engine::Debug::LogErrorFormat("Headset runtime: render viewport scale {} must be a positive number; ignored",
                                  scale);
    return;
  }
  S().viewportScale = scale;
}
bool HeadsetRuntime::fixedFoveatedSupported() { return S().foveatedSupported; }
FixedFoveatedLevel HeadsetRuntime::fixedFoveatedLevel() { return S().foveatedLevel; }
void HeadsetRuntime::SetFixedFoveatedLevel(FixedFoveatedLevel level) {
  const int v = static_cast<int>(level);
  // Catches integers cast to the enum. It relies on HighTop being the highest level.
  if (v < 0 || v > static_cast<int>(FixedFoveatedLevel::HighTop)) {
    engine::Debug::LogErrorFormat("Headset runtime: fixed foveation level {} does not exist; ignored", v);
    return;
  }
  S().foveatedLevel = level;
}
bool HeadsetRuntime::dynamicFoveatedEnabled() { return S().dynamicFoveated; }
void HeadsetRuntime::SetDynamicFoveatedEnabled(bool on) { S().dynamicFoveated = on; }
TrackingOrigin HeadsetRuntime::trackingOrigin() { return S().origin; }
void HeadsetRuntime::SetTrackingOrigin(TrackingOrigin origin) { S().origin = origin; }

// --- Queries ---

bool HeadsetRuntime::isUserPresent() { return S().userPresent; }
Controller HeadsetRuntime::GetActiveController() { return S().kind; }
Pose HeadsetRuntime::headPose() { return S().head; }

// Tracker 0 is the only one. Other indices get a default pose, with one warning until the next
// reset.
Pose HeadsetRuntime::GetTrackerPose(int index) {
  if (index == 0) return S().tracker;
  if (!S().loggedTrackerIndex) {
    S().loggedTrackerIndex = true;
    engine::Debug::LogWarningFormat("Headset runtime: there is no tracker {}; only tracker 0 exists", index);
  }
  return Pose{};
}

bool HeadsetRuntime::Get(Button button, Controller c) {
  return AnyButton(button, c, [](const DigitalControl& d) { return d.held(); });
}
bool HeadsetRuntime::GetDown(Button button, Controller c) {
  return AnyButton(button, c, [](const DigitalControl& d) { return d.down(); });
}
bool HeadsetRuntime::GetUp(Button button, Controller c) {
  return AnyButton(button, c, [](const DigitalControl& d) { return d.up(); });
}

// The value farthest from zero among the covered controllers, with its sign kept: 0.3 on the left
// and 0.7 on the right give 0.7. An axis outside the range, or no connected controller, gives 0.
float HeadsetRuntime::GetAxis1D(Axis1D axis, Controller c) {
  const int a = static_cast<int>(axis);
  if (a < 0 || a >= kAxis1DCount) return 0.0f;
  float best = 0.0f;
  ForEachCovered(Covered(c, true), [&](const ControllerState& cs) {
    if (std::fabs(cs.axis1D[a]) > std::fabs(best)) best = cs.axis1D[a];
  });
  return best;
}

// Returns one controller's stick whole and does not mix components. Left (0.6, 0) and right (0,
// -0.8) compare as 0.36 against 0.64, so the result is (0, -0.8). On a tie the left stays, because
// the comparison is strict.
engine::Vector2 HeadsetRuntime::GetAxis2D(Axis2D axis, Controller c) {
  const int a = static_cast<int>(axis);
  if (a < 0 || a >= kAxis2DCount) return engine::Vector2::zero;
  engine::Vector2 best = engine::Vector2::zero;
  ForEachCovered(Covered(c, true), [&](const ControllerState& cs) {
    if (cs.axis2D[a].sqrMagnitude() > best.sqrMagnitude()) best = cs.axis2D[a];
  });
  return best;
}

// This and the four queries after it read the motion that EndFrame last advanced. They fall back
// to zero, or to identity for the rotation, when no Touch controller is covered.
engine::Vector3 HeadsetRuntime::GetLocalControllerPosition(Controller c) {
  const ControllerState* cs = FirstCovered(c);
  return cs != nullptr ? cs->motion.pose.position : engine::Vector3::zero;
}
engine::Quaternion HeadsetRuntime::GetLocalControllerRotation(Controller c) {
  const ControllerState* cs = FirstCovered(c);
  return cs != nullptr ? cs->motion.pose.orientation : engine::Quaternion::identity;
}
engine::Vector3 HeadsetRuntime::GetLocalControllerVelocity(Controller c) {
  const ControllerState* cs = FirstCovered(c);
  return cs != nullptr ? cs->motion.velocity : engine::Vector3::zero;
}
engine::Vector3 HeadsetRuntime::GetLocalControllerAngularVelocity(Controller c) {
  const ControllerState* cs = FirstCovered(c);
  return cs != nullptr ? cs->motion.angularVelocity : engine::Vector3::zero;
}
engine::Vector3 HeadsetRuntime::GetLocalControllerAcceleration(Controller c) {
  const ControllerState* cs = FirstCovered(c);
  return cs != nullptr ? cs->motion.acceleration : engine::Vector3::zero;
}

// --- Vibration ---

void HeadsetRuntime::SetControllerVibration(float frequency, float amplitude, Controller c) {
  if (!std::isfinite(frequency) || !std::isfinite(amplitude)) {
    engine::Debug::LogErrorFormat("Headset runtime: vibration frequency {} and amplitude {} must be finite; ignored",
                                  frequency, amplitude);
    return;
  }
  VibrationRecord r;
  // Clamped silently, in contrast to the axis writers, which warn.
  r.frequency = std::clamp(frequency, 0.0f, 1.0f);
  r.amplitude = std::clamp(amplitude, 0.0f, 1.0f);
  r.time = engine::Time::timeSinceLevelLoad();
  r.frame = engine::Time::frameCount();
  State& s = S();
  // Controllers outside the active kind are included, as with the pose queries.
  const uint32_t covered = Covered(c, false);
  // Writes one record per controller, so a call for Touch adds two log entries, left first.
  for (int i = 0; i < 2; ++i) {
    if ((covered & (1u << i)) == 0) continue;
    r.controller = i == kLeft ? Controller::LTouch : Controller::RTouch;
    s.controllers[i].vibration = r;
    // Once the count reaches the log size the slot wraps round to 0 and the oldest record is
    // overwritten.
    s.vibrationLog[s.vibrationCount % kVibrationLogSize] = r;
    ++s.vibrationCount;
  }
}

// Wants exactly one controller. Touch or Active gives an empty record, since the two sides may
// differ.
VibrationRecord HeadsetRuntime::vibration(Controller c) {
  if (c == Controller::LTouch) return S().controllers[kLeft].vibration;
  if (c == Controller::RTouch) return S().controllers[kRight].vibration;
  return VibrationRecord{};
}
int HeadsetRuntime::vibrationCount() { return S().vibrationCount; }
// How many records can still be read, as opposed to vibrationCount, which keeps rising after old
// ones are overwritten.
int HeadsetRuntime::vibrationLogSize() { return std::min(S().vibrationCount, kVibrationLogSize); }
VibrationRecord HeadsetRuntime::vibrationLogAt(int indexFromOldest) {
  const int kept = vibrationLogSize();
  if (indexFromOldest < 0 || indexFromOldest >= kept) return VibrationRecord{};
  // Number of the oldest record still kept. With a log of 4 and 6 records so far it is 2: index 0
  // reads slot 2, and index 3 reads slot 5 % 4 = 1, the newest.
  const int first = S().vibrationCount - kept;
  return S().vibrationLog[(first + indexFromOldest) % kVibrationLogSize];
}

// --- Head camera ---

void HeadsetRuntime::SetHeadTransform(engine::Transform* head) { S().headTransform = head; }
engine::Transform* HeadsetRuntime::headTransform() { return S().headTransform.Get(); }

// --- Writer ---

void HeadsetRuntime::SetButton(Controller c, Button button, bool held) {
  const int i = WriterIndex(c, "a button");
  if (i < 0) return;
  // A write needs exactly one button, so None, Any or a combination is refused here, although
  // queries accept combinations.
  const int b = ButtonIndex(button);
  if (b < 0) {
    engine::Debug::LogErrorFormat("Headset runtime: a button write needs one button, not {:#x}; ignored",
                                  static_cast<uint32_t>(button));
    return;
  }
  // Only pending until EndFrame commits it. Several writes in one frame go to the control in call
  // order.
  S().controllers[i].buttons[b].Write(held);
}

void HeadsetRuntime::SetAxis1D(Controller c, Axis1D axis, float value) {
  const int i = WriterIndex(c, "an axis");
  if (i < 0) return;
  const int a = static_cast<int>(axis);
  if (a < 0 || a >= kAxis1DCount) {
    engine::Debug::LogErrorFormat("Headset runtime: there is no 1D axis {}; ignored", a);
    return;
  }
  // Has to come before the clamp, which would let NaN through.
  if (!std::isfinite(value)) {
    engine::Debug::LogErrorFormat("Headset runtime: {} value is not finite; ignored", Axis1DName(axis));
    return;
  }
  // Triggers run from 0 to 1. A value of 1.5 is stored as 1 with a warning.
  S().controllers[i].axis1DWritten[a] = ClampLogged(value, 0.0f, 1.0f, Axis1DName(axis));
}

void HeadsetRuntime::SetAxis2D(Controller c, Axis2D axis, engine::Vector2 value) {
  const int i = WriterIndex(c, "an axis");
  if (i < 0) return;
  const int a = static_cast<int>(axis);
  if (a < 0 || a >= kAxis2DCount) {
    engine::Debug::LogErrorFormat("Headset runtime: there is no 2D axis {}; ignored", a);
    return;
  }
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
    engine::Debug::LogError("Headset runtime: PrimaryThumbstick value is not finite; ignored");
    return;
  }
  // The components are clamped separately, so a corner such as (1, 1) stays as written although it
  // is longer than 1.
  value.x = ClampLogged(value.x, -1.0f, 1.0f, "PrimaryThumbstick x");
  value.y = ClampLogged(value.y, -1.0f, 1.0f, "PrimaryThumbstick y");
  S().controllers[i].axis2DWritten[a] = value;
}

void HeadsetRuntime::SetControllerPose(Controller c, engine::Vector3 position, engine::Quaternion rotation) {
  const int i = WriterIndex(c, "a controller pose");
  if (i < 0) return;
  // The result can be ignored: on a bad pose CleanPose has logged and left poseWritten as it was.
  CleanPose(position, rotation, "a controller pose", S().controllers[i].poseWritten);
}

void HeadsetRuntime::SetControllerVelocity(Controller c, engine::Vector3 velocity) {
  const int i = WriterIndex(c, "a controller velocity");
  if (i < 0) return;
  if (!Finite(velocity)) {
    engine::Debug::LogError("Headset runtime: a controller velocity is not finite; ignored");
    return;
  }
  // Stored in the motion itself with a flag that marks it as given. The velocity query reads a
  // different field, so this call alone does not change its answer. The two writers that follow
  // work the same way.
  TrackedMotion& m = S().controllers[i].motion;
  m.givenVelocity = true;
  m.givenVelocityValue = velocity;
}

void HeadsetRuntime::SetControllerAngularVelocity(Controller c, engine::Vector3 angularVelocity) {
  const int i = WriterIndex(c, "a controller angular velocity");
  if (i < 0) return;
  if (!Finite(angularVelocity)) {
    engine::Debug::LogError("Headset runtime: a controller angular velocity is not finite; ignored");
    return;
  }
  TrackedMotion& m = S().controllers[i].motion;
  m.givenAngularVelocity = true;
  m.givenAngularVelocityValue = angularVelocity;
}

void HeadsetRuntime::SetControllerAcceleration(Controller c, engine::Vector3 acceleration) {
  const int i = WriterIndex(c, "a controller acceleration");
  if (i < 0) return;
  if (!Finite(acceleration)) {
    engine::Debug::LogError("Headset runtime: a controller acceleration is not finite; ignored");
    return;
  }
  TrackedMotion& m = S().controllers[i].motion;
  m.givenAcceleration = true;
  m.givenAccelerationValue = acceleration;
}

void HeadsetRuntime::ClearControllerMotion(Controller c) {
  const int i = WriterIndex(c, "clearing controller motion");
  if (i < 0) return;
  TrackedMotion& m = S().controllers[i].motion;
  // Drops just the flags. The given values stay stored, and the pose is not touched.
  m.givenVelocity = m.givenAngularVelocity = m.givenAcceleration = false;
}

void HeadsetRuntime::SetHeadPose(engine::Vector3 position, engine::Quaternion rotation) {
  CleanPose(position, rotation, "the headset pose", S().headWritten);
}

void HeadsetRuntime::SetTrackerPose(engine::Vector3 position, engine::Quaternion rotation) {
  CleanPose(position, rotation, "the tracker pose", S().trackerWritten);
}

void HeadsetRuntime::SetUserPresent(bool present) { S().userPresentWritten = present; }
// Presence and kind wait for EndFrame, whereas foveation support on the next line changes at once.
void HeadsetRuntime::SetActiveControllerKind(Controller kind) { S().kindWritten = kind; }
void HeadsetRuntime::SetFixedFoveatedSupported(bool supported) { S().foveatedSupported = supported; }

// Makes the pending input current. Call it once per frame, after the writers and before the code
// that queries: a second call would commit the buttons and advance the motion again.
void HeadsetRuntime::EndFrame(float deltaTime) {
  State& s = S();
  s.userPresent = s.userPresentWritten;
  s.kind = s.kindWritten;
  s.head = s.headWritten;
  s.tracker = s.trackerWritten;
  for (ControllerState& cs : s.controllers) {
    // Turns the frame's button writes into the held, down and up answers. It runs for untouched
    // buttons too.
    for (DigitalControl& b : cs.buttons) b.Commit();
    cs.axis1D = cs.axis1DWritten;
    cs.axis2D = cs.axis2DWritten;
    // Needs the time step along with the new pose. The motion is advanced even if the pose was not
    // written this frame.
    cs.motion.Advance(cs.poseWritten, deltaTime);
  }
  // With XR output off the head transform is left alone, while headPose still reports the
  // committed pose.
  if (s.xrOutput) {
    // Null when no head transform has been set, in which case the step is skipped.
    if (engine::Transform* head = s.headTransform.Get()) {
      // Uses the committed head pose copied above, as a pose relative to the transform's parent.
      head->SetLocalPositionAndRotation(s.head.position, s.head.orientation);
    }
  }
  ++s.frames;
}

int HeadsetRuntime::frameCount() { return S().frames; }

// Returns to the defaults, pending writes, log, head transform and frame count included. The cast
// to void counts as a use of kResetHook, which nothing else reads.
void HeadsetRuntime::Reset() {
  (void)kResetHook;
  S() = State();
}

}  // namespace platform::xr
