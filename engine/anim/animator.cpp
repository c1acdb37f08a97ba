#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <set>
#include <string>

#include "engine/log/log.h"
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
  }
  return "nothing";
}

// "Type.function" of every handler already reported as taking the wrong kind of argument.
std::set<std::string, std::less<>>& ReportedMismatches() {
  static std::set<std::string, std::less<>> reported;
  return reported;
}
const bool kResetRegistered = (World::AddResetHook([] { ReportedMismatches().clear(); }), true);
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters_);
  t.Field("speed", &Animator::speed_);
  t.Field("fireEvents", &Animator::fireEvents_);
}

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
    if (!Object::IsAlive(c)) continue;
    const MethodInfo* m = c->GetType().FindMethod(function);
    if (m == nullptr) continue;
    // A handler without a parameter (or taking any argument) is called whatever the event
    // carries; one of another kind is an authoring error.
    if (m->parameter != 0 && m->parameter != argument.index()) {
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
    ++called;
    World::Guarded(c, [&] { m->Invoke(c, argument); });
  }
  return called;
}

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::Awake() { Rebind(); }

void Animator::EnsureValues() {
  // Authored parameters arrive after construction; values follow them lazily.
  if (values_.size() == parameters_.size()) return;
  const size_t from = values_.size();
  values_.resize(parameters_.size());
  for (size_t i = from; i < parameters_.size(); ++i) {
    values_[i] = {parameters_[i].defaultFloat, parameters_[i].defaultInt, parameters_[i].defaultBool};
    if (parameters_[i].type == AnimatorControllerParameterType::Trigger) values_[i].b = false;
  }
}

void Animator::Rebind() {
  values_.clear();
  EnsureValues();
}

int Animator::Find(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int Animator::Resolve(std::string_view name, AnimatorControllerParameterType type) {
  EnsureValues();
  int i = Find(name);
  if (i < 0) {
    AnimatorControllerParameter p;
    p.name = std::string(name);
    p.type = type;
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

int Animator::ResolveHash(int32_t id, AnimatorControllerParameterType type) {
  EnsureValues();
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (StringToHash(parameters_[i].name) == id) return Resolve(parameters_[i].name, type);
  }
  Debug::LogWarning(fmt::format("Animator has no parameter of hash {}", id), this);
  return -1;
}

void Animator::Write(int index, const AnimatorWrite& w) {
  if (index < 0) return;
  Value& v = values_[index];
  switch (w.kind) {
    case AnimatorWrite::Kind::SetFloat: v.f = w.floatValue; break;
    case AnimatorWrite::Kind::SetInteger: v.i = w.intValue; break;
    case AnimatorWrite::Kind::SetBool: v.b = w.boolValue; break;
    case AnimatorWrite::Kind::SetTrigger: v.b = true; break;
    case AnimatorWrite::Kind::ResetTrigger: v.b = false; break;
  }
  if (record_.size() != recordCapacity_) record_.resize(recordCapacity_);
  AnimatorWrite& slot = record_[writeHead_];
  slot.kind = w.kind;
  slot.name.assign(parameters_[index].name);  // reuses the slot's storage
  slot.floatValue = w.floatValue;
  slot.intValue = w.intValue;
  slot.boolValue = w.boolValue;
  writeHead_ = (writeHead_ + 1) % recordCapacity_;
  if (writeCount_ < recordCapacity_) ++writeCount_;
}

std::vector<AnimatorWrite> Animator::writes() const {
  std::vector<AnimatorWrite> out;
  out.reserve(writeCount_);
  const size_t first = (writeHead_ + recordCapacity_ - writeCount_) % recordCapacity_;
  for (size_t i = 0; i < writeCount_; ++i) out.push_back(record_[(first + i) % recordCapacity_]);
  return out;
}

void Animator::SetWriteRecordCapacity(size_t capacity) {
  recordCapacity_ = capacity == 0 ? 1 : capacity;
  record_.clear();
  record_.shrink_to_fit();
  writeHead_ = 0;
  writeCount_ = 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  Write(Resolve(name, AnimatorControllerParameterType::Float), {AnimatorWrite::Kind::SetFloat, {}, value});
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
  return static_cast<size_t>(i) < values_.size() ? values_[i].f : parameters_[i].defaultFloat;
}
int32_t Animator::GetInteger(std::string_view name) const {
  const int i = Find(name);
  if (i < 0) return 0;
  return static_cast<size_t>(i) < values_.size() ? values_[i].i : parameters_[i].defaultInt;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Find(name);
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
  values_[Find(name)].b = false;
  return true;
}

}  // namespace engine
