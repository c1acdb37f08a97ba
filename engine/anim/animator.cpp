/*
 * Holds the parameter values and the playback clocks of each layer, and moves them on with the
 * world's step. Enabled animators sit in one shared list; StepAnimators walks it and calls
 * Advance, which for each layer moves the clocks, plays the events passed, then completes a blend
 * or tests transitions. Parameter setters turn a name or hash into an index and end in Write,
 * which stores the value and records it. Jumps raise jumps_, and that counter is how PlayEvents
 * notices that a handler moved a layer. SyncController has to run before layer or state indices
 * are used, since it rebuilds the layers for a changed controller.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace engine {

namespace {
const char* KindName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
  }
  return "unknown";
}

// The Argument alternatives an event can carry, as MethodInfo::parameter numbers them.
constexpr size_t kIntArgument = 2;
constexpr size_t kFloatArgument = 3;
constexpr size_t kStringArgument = 4;
// Fire compares these numbers with Argument::index(), so the build must fail if the alternatives
// of Argument are ever reordered. The other numbers in ParameterName have no such check.
static_assert(std::is_same_v<std::variant_alternative_t<kIntArgument, Argument>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloatArgument, Argument>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kStringArgument, Argument>, std::string>);

const char* ParameterName(size_t parameter) {
  switch (parameter) {
    case 1: return "a bool";
    case kIntArgument: return "an int";
    case kFloatArgument: return "a float";
    case kStringArgument: return "a string";
    case 5: return "an object";
    case 6: return "a pair of vectors";
  }
  return "nothing";
}

// "Type.function" of every handler already reported as taking the wrong kind of argument.
std::set<std::string, std::less<>>& ReportedMismatches() {
  // Keys outlive the animators that reported them and go only when the world's reset hook clears
  // the set, which is what makes a report once per run.
  static std::set<std::string, std::less<>> reported;
  return reported;
}
// The animators the engine advances: those enabled, in the order they were enabled. One that
// is disabled leaves a gap, closed after the step.
struct AnimatorList {
  // Order matters: StepAnimators advances by index, so handlers run in this order. OnDisable
  // resets an entry in place and never erases it directly.
  std::vector<Ref<Animator>> items;
  bool gaps = false;
  // Depth of StepAnimators calls under way. While it is above 0 the entries must keep their
  // positions, so CloseGaps does nothing.
  int stepping = 0;
  World* world = nullptr;  // the World whose step advances them
};

AnimatorList& Animators() {
  static AnimatorList list;
  return list;
}

void CloseGaps(AnimatorList& list) {
  // Erasing during a step would shift later entries down under the running index, and the animator
  // after each gap would miss its turn. The outermost StepAnimators calls again once the depth is
  // back to 0.
  if (!list.gaps || list.stepping > 0) return;
  list.items.erase(std::remove_if(list.items.begin(), list.items.end(), [](const Ref<Animator>& r) { return !r; }),
                   list.items.end());
  list.gaps = false;
}

void StepAnimators() {
  AnimatorList& list = Animators();
  // Both times are read once, so the animators in one step share the same two values whatever a
  // handler does in between.
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  ++list.stepping;
  // Index loop: an event handler may enable another animator.
  for (size_t i = 0; i < list.items.size(); ++i) {
    // The entry is null when its animator was disabled earlier in this step. One enabled during
    // the step is appended, and as the size is read again on each pass, it is reached in the same
    // step.
    Animator* a = list.items[i].Get();
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    // AnimatePhysics gets the scaled time, exactly as Normal does; only UnscaledTime is treated
    // apart.
    a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
  }
  --list.stepping;
  CloseGaps(list);
}

// The comma expression exists to run AddResetHook during static initialisation; the bool itself
// carries no information. Clearing world makes the next OnEnable register StepAnimators again,
// without which no animator of the new run would advance.
const bool kResetRegistered = (World::AddResetHook([] {
                                 ReportedMismatches().clear();
                                 AnimatorList& list = Animators();
                                 list.items.clear();
                                 list.gaps = false;
                                 list.stepping = 0;
                                 list.world = nullptr;
                               }),
                               true);

// A state without a clip lasts one second.
double LengthOf(const AnimatorState& s) { return s.clip.length > 0.0f ? s.clip.length : 1.0; }

// Whether the normalised time passes the exit time between `from` and `to` (from itself too,
// when `inclusive`): on every loop for an exit time below 1, once otherwise.
bool PassesExitTime(double from, double to, double exitTime, bool inclusive) {
  // A state with a negative speed runs its clock backwards, and going backwards passes no exit
  // time.
  if (to < from) return false;
  if (exitTime >= 1.0) return inclusive ? (from <= exitTime && exitTime <= to) : (from < exitTime && exitTime <= to);
  // k is the first loop whose exit point lies after `from`, or at it when inclusive. With exit
  // time 0.25, going from 0.9 to 1.3 gives floor(0.65) + 1 = 1, and 1.25 <= 1.3 passes; going from
  // 0.3 to 0.9 gives k = 1 as well, but 1.25 is not reached.
  double k = inclusive ? std::ceil(from - exitTime) : std::floor(from - exitTime) + 1.0;
  // A time before the state's start could give a negative loop: from -0.8 with exit time 0.5, k
  // comes out as -1. The first loop that counts is 0.
  if (k < 0.0) k = 0.0;
  return exitTime + k <= to;
}

// A handler jumping the animator, or a huge time step over a short looping clip, must not make
// one update fire events without end.
constexpr double kMaxLoopsPerUpdate = 64.0;

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  // Both hashes are 0 in the info returned for no state. Testing that first keeps a name that
  // happens to hash to 0 from matching it.
  if (shortNameHash == 0 && fullPathHash == 0) return false;
  const int32_t h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
  return (shortNameHash != 0 || fullPathHash != 0) && Animator::StringToHash(tag) == tagHash;
}

// Registers only what is authored. The values, layers and write record are left out because they
// are run-time state: Awake rebuilds the first two through Rebind, and the record fills as writes
// are made.
void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters_);
  t.Field("speed", &Animator::speed_);
  t.Field("fireEvents", &Animator::fireEvents_);
  t.Field("runtimeAnimatorController", &Animator::controller_);
  t.Field("updateMode", &Animator::updateMode_);
  t.Field("keepAnimatorStateOnDisable", &Animator::keepStateOnDisable_);
}

// The three overloads differ only in the alternative they build. It is named by index because Fire
// matches handlers on argument.index(), so an implicit conversion to another alternative would
// make a fitting handler look wrong. The enabled test sits here since Fire makes none; PlayEvents
// does its own.
int Animator::FireEvent(std::string_view function, std::string_view argument) {
  if (!fireEvents_ || !isActiveAndEnabled()) return 0;
  return Fire(function, Argument(std::in_place_index<kStringArgument>, argument));
}
int Animator::FireEvent(std::string_view function, int argument) {
  if (!fireEvents_ || !isActiveAndEnabled()) return 0;
  return Fire(function, Argument(std::in_place_index<kIntArgument>, argument));
}
int Animator::FireEvent(std::string_view function, float argument) {
  if (!fireEvents_ || !isActiveAndEnabled()) return 0;
  return Fire(function, Argument(std::in_place_index<kFloatArgument>, argument));
}

int Animator::Fire(std::string_view function, const Argument& argument) {
  GameObject* go = gameObject();
  int called = 0;
  // Index loop over the object's components as they are now: a handler may add some.
  const auto& components = go->components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    // A handler called earlier in this loop may have destroyed this component.
    if (!Object::IsAlive(c)) continue;
    const MethodInfo* m = c->GetType().FindMethod(function);
    if (m == nullptr) continue;
    // A handler without a parameter (or taking any argument) is called whatever the event
    // carries; one of another kind is an authoring error.
    if (m->parameter != 0 && m->parameter != argument.index()) {
      // The key leaves out the object's name, so a hundred objects with the same faulty handler
      // type log one error between them.
      std::string key = fmt::format("{}.{}", c->GetType().name(), function);
      auto& reported = ReportedMismatches();
      if (reported.find(key) == reported.end()) {
        Debug::LogError(
            fmt::format("Animation event '{}' on '{}' carries {}, but {} takes {}; the handler is skipped", function,
                        go->name(), ParameterName(argument.index()), key, ParameterName(m->parameter)),
            c);
        reported.insert(std::move(key));
      }
      continue;
    }
    // Counted before the call, so the result tells how many handlers were reached, whatever became
    // of each call. Skipped mismatches do not count.
    ++called;
    World::Guarded(c, [&] { m->Invoke(c, argument); });
  }
  return called;
}

// The arithmetic is unsigned because it is meant to wrap at 32 bits; only the final value is
// reinterpreted as signed. Stored ids depend on the exact order, xor first and then multiply.
int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned char matters for names outside ASCII: a negative char would be
  // sign-extended and change the upper bits of the hash.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::Awake() { Rebind(); }

void Animator::OnEnable() {
  // With the keep flag set the layers are left as OnDisable found them, so playback goes on from
  // the same times.
  if (!keepStateOnDisable_) ResetLayers();
  if (listed_) return;
  AnimatorList& list = Animators();
  World& w = World::Current();
  // StepAnimators is registered once per World, by the first animator enabled in it; later ones
  // only join the list.
  if (list.world != &w) {
    list.world = &w;
    w.AddStepHandler("DirectorUpdateAnimation", &StepAnimators);
  }
  list.items.emplace_back(this);
  listed_ = true;
}

void Animator::OnDisable() {
  // listed_ makes this harmless to repeat, which OnDestroy relies on when the animator was already
  // disabled.
  if (!listed_) return;
  listed_ = false;
  AnimatorList& list = Animators();
  for (Ref<Animator>& r : list.items) {
    if (r.Unchecked() == this) {
      // Only the entry is emptied here, since a handler may be disabling this animator in the
      // middle of a step. Outside a step the CloseGaps call below removes it at once.
      r.Reset();
      list.gaps = true;
    }
  }
  CloseGaps(list);
}

void Animator::OnDestroy() { OnDisable(); }

// Brings values_ up to the length of parameters_; the two run in parallel, one index naming the
// same parameter in both. Existing values are kept, so parameters added by a controller do not
// disturb what game code has written.
void Animator::EnsureValues() {
  // Authored parameters arrive after construction; values follow them lazily.
  if (values_.size() == parameters_.size()) return;
  const size_t from = values_.size();
  values_.resize(parameters_.size());
  for (size_t i = from; i < parameters_.size(); ++i) {
    values_[i] = {parameters_[i].defaultFloat, parameters_[i].defaultInt, parameters_[i].defaultBool};
    // A trigger starts cleared even when its authored defaultBool is true; otherwise a transition
    // could fire before anyone set it.
    if (parameters_[i].type == AnimatorControllerParameterType::Trigger) values_[i].b = false;
  }
}

void Animator::Rebind() {
  // Emptying the list makes EnsureValues refill every entry from its defaults. Parameters created
  // by a write stay in the list and go back to zero or false.
  values_.clear();
  EnsureValues();
  SyncController();
  // Needed as well as SyncController, which returns early when the controller has not changed and
  // would then leave the layers where they are.
  ResetLayers();
}

int Animator::Find(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// EnsureValues comes first so that the index returned is valid in values_ too. A missing name is
// appended to both lists, keeping them parallel.
int Animator::Resolve(std::string_view name, AnimatorControllerParameterType type) {
  EnsureValues();
  int i = Find(name);
  if (i < 0) {
    AnimatorControllerParameter p;
    p.name = std::string(name);
    p.type = type;
    // The defaults of a parameter made this way stay zero or false, matching the empty Value
    // pushed beside it.
    parameters_.push_back(std::move(p));
    values_.push_back({});
    return static_cast<int>(parameters_.size()) - 1;
  }
  if (parameters_[i].type != type) {
    Debug::LogWarning(
        fmt::format("Animator parameter '{}' is a {}, not a {}", name, KindName(parameters_[i].type), KindName(type)),
        this);
    return -1;
  }
  return i;
}

// A hash cannot be turned back into a name, so unlike a write by name this never creates a
// parameter. The name handed to Resolve is known to exist, so parameters_ does not grow while the
// view into it is in use.
int Animator::ResolveHash(int32_t id, AnimatorControllerParameterType type) {
  EnsureValues();
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (StringToHash(parameters_[i].name) == id) return Resolve(parameters_[i].name, type);
  }
  Debug::LogWarning(fmt::format("Animator has no parameter of hash {}", id), this);
  return -1;
}

void Animator::Write(int index, const AnimatorWrite& w) {
  // -1 is what Resolve and ResolveHash answer for a refused write. Setters pass it straight on, so
  // a refused write leaves neither a value nor a record.
  if (index < 0) return;
  Value& v = values_[index];
  switch (w.kind) {
    case AnimatorWrite::Kind::SetFloat:
      v.f = w.floatValue;
      if (w.dampTime <= 0.0f) v.dampVelocity = 0.0f;  // a plain write stops the spring
      break;
    case AnimatorWrite::Kind::SetInteger: v.i = w.intValue; break;
    case AnimatorWrite::Kind::SetBool: v.b = w.boolValue; break;
    case AnimatorWrite::Kind::SetTrigger: v.b = true; break;
    case AnimatorWrite::Kind::ResetTrigger: v.b = false; break;
  }
  // Storage is allocated on the first write and again after SetWriteRecordCapacity emptied it. At
  // other times the sizes agree, and a write costs no allocation beyond a name longer than its
  // slot has held.
  if (record_.size() != recordCapacity_) record_.resize(recordCapacity_);
  AnimatorWrite& slot = record_[writeHead_];
  slot.kind = w.kind;
  slot.name.assign(parameters_[index].name);  // reuses the slot's storage
  slot.floatValue = w.floatValue;
  slot.intValue = w.intValue;
  slot.boolValue = w.boolValue;
  slot.dampTarget = w.dampTarget;
  slot.dampTime = w.dampTime;
  writeHead_ = (writeHead_ + 1) % recordCapacity_;
  if (writeCount_ < recordCapacity_) ++writeCount_;
}

std::vector<AnimatorWrite> Animator::writes() const {
  std::vector<AnimatorWrite> out;
  out.reserve(writeCount_);
  // Adding the capacity before subtracting keeps the unsigned sum from wrapping below zero. With
  // capacity 4, head 1 and count 3, first is (1 + 4 - 3) % 4 = 2, and slots 2, 3, 0 are read in
  // that order.
  const size_t first = (writeHead_ + recordCapacity_ - writeCount_) % recordCapacity_;
  for (size_t i = 0; i < writeCount_; ++i) out.push_back(record_[(first + i) % recordCapacity_]);
  return out;
}

void Animator::SetWriteRecordCapacity(size_t capacity) {
  // Write and writes() take remainders by the capacity, so it must not be 0.
  recordCapacity_ = capacity == 0 ? 1 : capacity;
  record_.clear();
  record_.shrink_to_fit();
  writeHead_ = 0;
  writeCount_ = 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  Write(Resolve(name, AnimatorControllerParameterType::Float), {AnimatorWrite::Kind::SetFloat, {}, value});
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  const int index = Resolve(name, AnimatorControllerParameterType::Float);
  if (index < 0) return;
  Value& v = values_[index];
  float written = value;
  // SmoothDamp starts from the current value and updates dampVelocity in place, so the motion
  // stays smooth only if the same parameter is written this way call after call. The target is not
  // stored in the Value, so the float stops moving when the calls stop.
  if (dampTime > 0.0f) written = Mathf::SmoothDamp(v.f, value, v.dampVelocity, dampTime, Mathf::Infinity, deltaTime);
  AnimatorWrite w{AnimatorWrite::Kind::SetFloat, {}, written};
  w.dampTarget = value;
  // Clamping to 0 marks the write as plain, and Write then clears the spring speed.
  w.dampTime = dampTime > 0.0f ? dampTime : 0.0f;
  Write(index, w);
}
void Animator::SetInteger(std::string_view name, int32_t value) {
  Write(Resolve(name, AnimatorControllerParameterType::Int), {AnimatorWrite::Kind::SetInteger, {}, 0.0f, value});
}
void Animator::SetBool(std::string_view name, bool value) {
  Write(Resolve(name, AnimatorControllerParameterType::Bool), {AnimatorWrite::Kind::SetBool, {}, 0.0f, 0, value});
}
void Animator::SetTrigger(std::string_view name) {
  Write(Resolve(name, AnimatorControllerParameterType::Trigger), {AnimatorWrite::Kind::SetTrigger, {}});
}
void Animator::ResetTrigger(std::string_view name) {
  Write(Resolve(name, AnimatorControllerParameterType::Trigger), {AnimatorWrite::Kind::ResetTrigger, {}});
}
void Animator::SetFloat(int32_t id, float value) {
  Write(ResolveHash(id, AnimatorControllerParameterType::Float), {AnimatorWrite::Kind::SetFloat, {}, value});
}
void Animator::SetInteger(int32_t id, int32_t value) {
  Write(ResolveHash(id, AnimatorControllerParameterType::Int), {AnimatorWrite::Kind::SetInteger, {}, 0.0f, value});
}
void Animator::SetBool(int32_t id, bool value) {
  Write(ResolveHash(id, AnimatorControllerParameterType::Bool), {AnimatorWrite::Kind::SetBool, {}, 0.0f, 0, value});
}
void Animator::SetTrigger(int32_t id) {
  Write(ResolveHash(id, AnimatorControllerParameterType::Trigger), {AnimatorWrite::Kind::SetTrigger, {}});
}
void Animator::ResetTrigger(int32_t id) {
  Write(ResolveHash(id, AnimatorControllerParameterType::Trigger), {AnimatorWrite::Kind::ResetTrigger, {}});
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Find(name);
  if (i < 0) return 0.0f;
  // A const getter cannot call EnsureValues, so a parameter that has no value yet answers with its
  // authored default. The kind is not checked here: asking for the float of an Int parameter gives
  // that parameter's unused float slot.
  return static_cast<size_t>(i) < values_.size() ? values_[i].f : parameters_[i].defaultFloat;
}
int32_t Animator::GetInteger(std::string_view name) const {
  const int i = Find(name);
  if (i < 0) return 0;
  return static_cast<size_t>(i) < values_.size() ? values_[i].i : parameters_[i].defaultInt;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Find(name);
  // Triggers share the b slot with bools but are read through IsTriggerSet; here they answer false
  // even when set.
  if (i < 0 || parameters_[i].type == AnimatorControllerParameterType::Trigger) return false;
  return static_cast<size_t>(i) < values_.size() ? values_[i].b : parameters_[i].defaultBool;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = Find(name);
  return i >= 0 && parameters_[i].type == AnimatorControllerParameterType::Trigger &&
         static_cast<size_t>(i) < values_.size() && values_[i].b;
}
bool Animator::HasParameter(std::string_view name) const { return Find(name) >= 0; }

bool Animator::ConsumeTrigger(std::string_view name) {
  if (!IsTriggerSet(name)) return false;
  // Cleared directly and not through Write, so consuming a trigger leaves no ResetTrigger in the
  // record.
  values_[Find(name)].b = false;
  return true;
}

}  // namespace engine

namespace engine {

// --- States ---------------------------------------------------------------------------------

AnimatorController* Animator::runtimeAnimatorController() const { return controller_.Get(); }

void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
  controller_ = controller;
  // Assigning the controller already bound, at the same version, changes nothing, and its layers
  // play on.
  SyncController();
}

void Animator::SyncController() {
  AnimatorController* c = controller_.Get();
  // The version is compared besides the pointer, so a controller that changed in place is bound
  // again too. Its state indices may have moved, which is why the layers cannot simply carry on.
  if (c == boundController_ && (c == nullptr || c->version() == boundVersion_)) return;
  ResetLayers();
}

void Animator::ResetLayers() {
  AnimatorController* c = controller_.Get();
  // Version 0 is taken as not yet checked, so Check runs before the version is compared and
  // stored.
  if (c != nullptr && c->version() == 0) c->Check();
  if (c != boundController_ || (c != nullptr && c->version() != boundVersion_)) {
    boundController_ = c;
    boundVersion_ = c != nullptr ? c->version() : -1;
    if (c != nullptr) {
      for (const AnimatorControllerParameter& p : c->parameters()) {
        // A parameter the component already has wins over the controller's of the same name, with
        // its kind, default and current value. Parameters of a controller bound earlier are not
        // removed.
        if (Find(p.name) < 0) parameters_.push_back(p);
      }
      EnsureValues();
    }
  }
  const size_t count = c != nullptr ? c->layers().size() : 0;
  layers_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    LayerPlay& l = layers_[i];
    l = LayerPlay();
    l.state = c->layers()[i].defaultStateIndex;
    l.fresh = true;
  }
  // Raised even when there are no layers, so that a PlayEvents call under way stops using the clip
  // it was walking.
  ++jumps_;
}

int Animator::layerCount() const {
  // Binding is lazy, so even this const query may bind a changed controller and start the layers
  // over.
  const_cast<Animator*>(this)->SyncController();
  return static_cast<int>(layers_.size());
}

std::string_view Animator::GetLayerName(int layer) const {
  const AnimatorController* c = runtimeAnimatorController();
  // Asks the controller directly and not layers_, so no sync is needed. The view returned points
  // at the controller's own name and must not outlive it.
  if (c == nullptr || layer < 0 || static_cast<size_t>(layer) >= c->layers().size()) return {};
  return c->layers()[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
  const AnimatorController* c = runtimeAnimatorController();
  if (c == nullptr) return -1;
  for (size_t i = 0; i < c->layers().size(); ++i) {
    if (c->layers()[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
  const_cast<Animator*>(this)->SyncController();
  const AnimatorController* c = runtimeAnimatorController();
  if (c == nullptr || layer < 0 || static_cast<size_t>(layer) >= c->layers().size()) return false;
  return c->layers()[layer].FindStateByHash(stateHash) >= 0;
}

// Answers null for a missing controller, layer or state. The pointer leads into the controller's
// data, so it must not be used after a handler that may have changed the controller.
const AnimatorState* Animator::StateOf(int layer, int state) const {
  const AnimatorController* c = boundController_ != nullptr ? controller_.Get() : nullptr;
  if (c == nullptr || layer < 0 || static_cast<size_t>(layer) >= c->layers().size()) return nullptr;
  const auto& states = c->layers()[layer].states;
  if (state < 0 || static_cast<size_t>(state) >= states.size()) return nullptr;
  return &states[state];
}

bool Animator::LayerInRange(int layer, const char* call) const {
  if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
  // An animator without states has no layers to ask about: quietly nothing.
  if (!layers_.empty()) {
    Debug::LogWarning(
        fmt::format("Animator on '{}': {}: no layer {} (it has {})", gameObject()->name(), call, layer, layers_.size()),
        this);
  }
  return false;
}

// `layer` is both input and output: -1 searches the layers in order and is replaced by the one
// found. A given layer is searched alone, with no fallback to the others. Callers must have synced
// first, since they use the result as an index into layers_.
int Animator::ResolveState(std::string_view name, int& layer, const char* call) const {
  const AnimatorController* c = runtimeAnimatorController();
  const size_t count = c != nullptr ? c->layers().size() : 0;
  if (layer >= 0 && static_cast<size_t>(layer) < count) {
    const int s = c->layers()[layer].FindState(name);
    if (s >= 0) return s;
  } else if (layer == -1) {
    for (size_t i = 0; i < count; ++i) {
      const int s = c->layers()[i].FindState(name);
      if (s >= 0) {
        layer = static_cast<int>(i);
        return s;
      }
    }
  }
  Debug::LogWarning(fmt::format("Animator on '{}': {}(\"{}\", layer {}): no such state; nothing changes",
                                gameObject()->name(), call, name, layer),
                    this);
  return -1;
}

// Follows the same layer rules as the lookup by name, so a state repeated in several layers
// resolves to the first of them when `layer` is -1.
int Animator::ResolveState(int32_t hash, int& layer, const char* call) const {
  const AnimatorController* c = runtimeAnimatorController();
  const size_t count = c != nullptr ? c->layers().size() : 0;
  if (layer >= 0 && static_cast<size_t>(layer) < count) {
    const int s = c->layers()[layer].FindStateByHash(hash);
    if (s >= 0) return s;
  } else if (layer == -1) {
    for (size_t i = 0; i < count; ++i) {
      const int s = c->layers()[i].FindStateByHash(hash);
      if (s >= 0) {
        layer = static_cast<int>(i);
        return s;
      }
    }
  }
  Debug::LogWarning(fmt::format("Animator on '{}': {}(hash {}, layer {}): no such state; nothing changes",
                                gameObject()->name(), call, hash, layer),
                    this);
  return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  SyncController();
  const int s = ResolveState(stateName, layer, "Play");
  if (s >= 0) PlayResolved(layer, s, normalizedTime);
}

void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
  SyncController();
  const int s = ResolveState(stateNameHash, layer, "Play");
  if (s >= 0) PlayResolved(layer, s, normalizedTime);
}

void Animator::PlayResolved(int layer, int state, float normalizedTime) {
  LayerPlay& l = layers_[layer];
  l.next = -1;
  l.blendDuration = l.blendTime = 0.0;
  // Without a finite time, playing the state already playing keeps its clock and its fresh flag,
  // so calling Play every frame does not restart it. A blend is ended even then.
  const bool keep = !std::isfinite(normalizedTime) && l.state == state;
  if (!keep) {
    // Layer times are kept in seconds, so 0.5 on a 2 second clip becomes 1.0. Marking it fresh
    // lets an event lying exactly at that time fire on the next advance.
    l.time = std::isfinite(normalizedTime) ? normalizedTime * LengthOf(*StateOf(layer, state)) : 0.0;
    l.fresh = true;
  }
  l.state = state;
  ++jumps_;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  SyncController();
  const int s = ResolveState(stateName, layer, "CrossFade");
  if (s < 0) return;
  // The default offset is minus infinity, which stands for the start and so becomes 0. The two
  // flags mark the duration as a share of the source state's length and the offset as a share of
  // the destination's.
  CrossFadeResolved(layer, s, normalizedTransitionDuration, true,
                    std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0, true);
}

void Animator::CrossFade(int32_t stateNameHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  SyncController();
  const int s = ResolveState(stateNameHash, layer, "CrossFade");
  if (s < 0) return;
  CrossFadeResolved(layer, s, normalizedTransitionDuration, true,
                    std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0, true);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
  SyncController();
  const int s = ResolveState(stateName, layer, "CrossFadeInFixedTime");
  if (s < 0) return;
  // Both flags are false here: duration and offset are already in seconds, whatever the lengths of
  // the two states.
  CrossFadeResolved(layer, s, fixedTransitionDuration, false, std::isfinite(fixedTimeOffset) ? fixedTimeOffset : 0.0,
                    false);
}

// Every cross-fade and every transition ends here. `state` must be a valid index in the layer, as
// its length is read without a test.
void Animator::CrossFadeResolved(int layer, int state, double duration, bool normalizedDuration, double offset,
                                 bool normalizedOffset) {
  LayerPlay& l = layers_[layer];
  if (l.next >= 0) {
    // A blend under way is cut short where it is: its destination plays on.
    l.state = l.next;
    l.time = l.nextTime;
    l.fresh = l.nextFresh;
    l.next = -1;
  }
  const AnimatorState* to = StateOf(layer, state);
  // Converted to seconds by the destination's length and kept from going below 0.
  const double offsetSeconds = std::max(0.0, normalizedOffset ? offset * LengthOf(*to) : offset);
  double seconds = std::isfinite(duration) ? std::max(0.0, duration) : 0.0;
  if (normalizedDuration) {
    const AnimatorState* from = StateOf(layer, l.state);
    // The source is read after a running blend was cut short, so the length used is that of the
    // blend's former destination. A duration of 0.25 from a 2 second state gives 0.5 seconds.
    seconds = from != nullptr ? seconds * LengthOf(*from) : 0.0;
  }
  // With nothing to blend from, or no time to do it in, the layer switches at once. Storing a
  // blend of zero length would leave the old state current until the next advance.
  if (l.state < 0 || seconds <= 0.0) {
    l.state = state;
    l.time = offsetSeconds;
    l.fresh = true;
    l.blendDuration = l.blendTime = 0.0;
  } else {
    l.next = state;
    l.nextTime = offsetSeconds;
    l.nextFresh = true;
    l.blendDuration = seconds;
    l.blendTime = 0.0;
  }
  ++jumps_;
}

AnimatorStateInfo Animator::InfoOf(int layer, int state, double time) const {
  AnimatorStateInfo info;
  const AnimatorState* s = StateOf(layer, state);
  if (s == nullptr) return info;
  info.fullPathHash = s->fullPathHash;
  info.shortNameHash = s->shortNameHash;
  info.nameHash = s->fullPathHash;
  info.tagHash = s->tagHash;
  info.length = static_cast<float>(LengthOf(*s));
  // Divides by the same length that PlayResolved multiplies by, so a finite time given to Play
  // reads back the same. For a state without a clip it equals the seconds played.
  info.normalizedTime = static_cast<float>(time / LengthOf(*s));
  info.speed = s->speed;
  info.loop = s->clip.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const_cast<Animator*>(this)->SyncController();
  if (!LayerInRange(layer, "GetCurrentAnimatorStateInfo")) return {};
  const LayerPlay& l = layers_[layer];
  return InfoOf(layer, l.state, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  const_cast<Animator*>(this)->SyncController();
  if (!LayerInRange(layer, "GetNextAnimatorStateInfo")) return {};
  const LayerPlay& l = layers_[layer];
  return l.next >= 0 ? InfoOf(layer, l.next, l.nextTime) : AnimatorStateInfo();
}

bool Animator::IsInTransition(int layer) const {
  const_cast<Animator*>(this)->SyncController();
  if (!LayerInRange(layer, "IsInTransition")) return false;
  return layers_[layer].next >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
  const_cast<Animator*>(this)->SyncController();
  if (!LayerInRange(layer, "GetTransitionProgress")) return 0.0f;
  const LayerPlay& l = layers_[layer];
  // A layer that is not blending has a zero duration, so this also guards the division.
  if (l.next < 0 || l.blendDuration <= 0.0) return 0.0f;
  return static_cast<float>(std::min(1.0, l.blendTime / l.blendDuration));
}

// --- Advancing ------------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
  SyncController();
  double dt = static_cast<double>(deltaTime) * speed_;
  // A negative animator speed or a result that is not finite stops the clocks instead of running
  // them back. The update still goes through: conditions are tested, and events at the start time
  // of a fresh state fire.
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  for (size_t i = 0; i < layers_.size(); ++i) {
    AdvanceLayer(static_cast<int>(i), dt);
    // An event handler may have swapped the controller: its layers are new.
    if (boundController_ != controller_.Get()) return;
  }
}

void Animator::AdvanceLayer(int layer, double dt) {
  LayerPlay& l = layers_[layer];
  const AnimatorState* current = StateOf(layer, l.state);
  if (current == nullptr) return;
  const int state = l.state;
  const double from = l.time;
  // The state's own speed applies on top of dt, and unlike the animator's it may be negative.
  const double to = from + dt * current->speed;
  const bool fresh = l.fresh;
  // The new times are stored before any event fires, so a handler asking for the state info sees
  // where this update ends, and a jump it makes is not overwritten afterwards. The old values live
  // on in locals for the event and exit time tests.
  l.time = to;
  l.fresh = false;

  const int next = l.next;
  double nextFrom = 0.0, nextTo = 0.0;
  bool nextFresh = false;
  if (next >= 0) {
    nextFrom = l.nextTime;
    nextTo = nextFrom + dt * StateOf(layer, next)->speed;
    nextFresh = l.nextFresh;
    l.nextTime = nextTo;
    l.nextFresh = false;
    // The blend runs on dt alone; the speeds of the two states do not shorten or stretch it.
    l.blendTime += dt;
  }

  // False means a handler jumped or stopped the animator. The locals, `l` and `current` may then
  // refer to layers or states that are gone, so nothing more may be done.
  if (!PlayEvents(layer, state, from, to, fresh)) return;
  if (next >= 0) {
    if (!PlayEvents(layer, next, nextFrom, nextTo, nextFresh)) return;
    LayerPlay& b = layers_[layer];
    if (b.blendTime >= b.blendDuration) {
      b.state = b.next;
      // The destination keeps the time it gained while blending, so it goes on without a break.
      // Its fresh flag was cleared above, so its start events do not fire again.
      b.time = b.nextTime;
      b.fresh = b.nextFresh;
      b.next = -1;
      b.blendDuration = b.blendTime = 0.0;
      ++jumps_;
    }
    return;  // a blend is not interrupted by transitions
  }

  const AnimatorControllerLayer& authored = controller_.Get()->layers()[layer];
  const double length = LengthOf(*current);
  auto fires = [&](const AnimatorStateTransition& t) {
    // Passing `fresh` makes the test inclusive in a state's first update, so an exit time equal to
    // the starting point counts. Conditions are looked at only in an update that passes the exit
    // time.
    if (t.hasExitTime && !PassesExitTime(from / length, to / length, t.exitTime, fresh)) return false;
    return ConditionsHold(t);
  };
  for (const AnimatorStateTransition& t : authored.anyStateTransitions) {
    // Without this an any-state transition whose condition stays true would restart its own
    // destination every update.
    if (!t.canTransitionToSelf && t.destinationIndex == state) continue;
    if (fires(t)) {
      // At most one transition is taken per layer and update. Take changes the layer, so the
      // remaining transitions would be judged against a state that is no longer playing.
      Take(layer, t);
      return;
    }
  }
  for (const AnimatorStateTransition& t : current->transitions) {
    if (fires(t)) {
      Take(layer, t);
      return;
    }
  }
}

// All conditions must hold, and an empty list holds by itself. A condition naming an unknown
// parameter, or one of a kind its mode does not fit, fails, even for IfNot and NotEqual.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const int i = Find(c.parameter);
    if (i < 0 || static_cast<size_t>(i) >= values_.size()) return false;
    const Value& v = values_[i];
    const AnimatorControllerParameterType type = parameters_[i].type;
    const bool isFloat = type == AnimatorControllerParameterType::Float;
    const bool isInt = type == AnimatorControllerParameterType::Int;
    const bool isFlag =
        type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = isFlag && v.b; break;
      case AnimatorConditionMode::IfNot: holds = isFlag && !v.b; break;
      case AnimatorConditionMode::Greater:
        holds = (isFloat && v.f > c.threshold) || (isInt && v.i > c.threshold);
        break;
      case AnimatorConditionMode::Less: holds = (isFloat && v.f < c.threshold) || (isInt && v.i < c.threshold); break;
      case AnimatorConditionMode::Equals:
        // For an Int the threshold is cut to a whole number, so 2.7 equals 2 here, while Greater
        // and Less compare with 2.7 itself.
        holds = (isFloat && v.f == c.threshold) || (isInt && v.i == static_cast<int32_t>(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        holds = (isFloat && v.f != c.threshold) || (isInt && v.i != static_cast<int32_t>(c.threshold));
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Uses up the triggers the transition asked for with If, then starts the blend. Layers share the
// parameters and advance in order, so a later layer in the same update already sees the trigger
// cleared.
void Animator::Take(int layer, const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    if (c.mode != AnimatorConditionMode::If) continue;
    const int i = Find(c.parameter);
    if (i >= 0 && parameters_[i].type == AnimatorControllerParameterType::Trigger) values_[i].b = false;
  }
  CrossFadeResolved(layer, t.destinationIndex, t.duration, !t.hasFixedDuration, t.offset, true);
}

bool Animator::PlayEvents(int layer, int state, double from, double to, bool fresh) {
  const AnimatorState* s = StateOf(layer, state);
  // True means the layer may go on to its transitions; having no events to play does not hold it
  // up.
  if (s == nullptr || s->clip.events.empty() || !fireEvents_ || s->clip.length <= 0.0f) return true;
  const AnimationClip& clip = s->clip;
  const double length = clip.length;
  // Compared after each handler: any jump on any layer, or a reset, changes the counter.
  const uint32_t jumps = jumps_;
  double firstLoop = 0.0, lastLoop = 0.0;
  if (clip.loop) {
    // A non-looping clip stays at loop 0, so its events are not repeated when time runs past its
    // end. For a looping 1 second clip going from 0.9 to 1.3, loops 0 and 1 are visited, and an
    // event at 0.25 fires once, at 1.25.
    firstLoop = std::floor(from / length);
    lastLoop = std::floor(to / length);
    // Drops the oldest loops and keeps the latest. A 0.5 second clip stepped from 0 by 50 seconds
    // ends in loop 100, so playing starts at loop 36.
    if (lastLoop - firstLoop > kMaxLoopsPerUpdate) firstLoop = lastLoop - kMaxLoopsPerUpdate;
  }
  for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
    const double base = loop * length;
    for (const AnimationEvent& e : clip.events) {
      const double at = base + e.time;
      if (at > to) break;  // events are in time order
      // The start is left out unless fresh and the end is included, so an event exactly on the
      // border of two updates fires in the first and not again in the second.
      if (at < from || (at == from && !fresh)) continue;
      // Advance is public and may be called on a disabled animator, and Fire itself does not
      // check.
      if (!isActiveAndEnabled()) return false;
      Fire(e.function, e.argument);
      // A handler that jumps the layer, switches the animator off or swaps its states ends
      // this update's events (the clip may be gone).
      if (jumps_ != jumps || !isActiveAndEnabled() || boundController_ != controller_.Get()) return false;
    }
  }
  return true;
}

}  // namespace engine
