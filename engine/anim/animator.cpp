#include "engine/anim/animator.h"

#include <fmt/format.h>

#include "engine/log/log.h"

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
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters_);
  t.Field("speed", &Animator::speed_);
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
