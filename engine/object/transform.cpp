/*
 * Keeps the parent and child links of the transform tree and derives world values from the local
 * position, rotation and scale stored on each node. World values are worked out by walking up the
 * parents on every call, so their cost grows with depth. The world setters convert through the
 * parent and store local values. SetParent updates both sides of a link, then passes the change on
 * to the game object's scene and to the World.
 */
#include "engine/object/transform.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace engine {

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError(fmt::format("Transform child out of bounds: {} of {}", index, childCount()), this);
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

// A transform counts as a child of itself, which lets SetParent refuse both cases with one call. A
// null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Setting the same parent again changes nothing, the sibling order included.
  if (parent == parent_) return;
  auto dying = [](const Transform* t) { return t != nullptr && t->gameObject() != nullptr && t->gameObject()->dying_; };
  if (dying(this) || dying(parent) || (parent != nullptr && parent->IsDestroyed())) {
    Debug::LogError("SetParent: the hierarchy of an object being destroyed cannot change", this);
    return;
  }
  // A cycle would keep the upward walks, such as root() and position(), from ever ending.
  if (parent != nullptr && parent->IsChildOf(this)) {
    Debug::LogError("SetParent: a transform cannot become a child of itself or of its own children", this);
    return;
  }
  // These are derived through parent_, so they must be read before the links change.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale is the product of the scales along the chain, so dividing by the parent's gives
    // the local one: 6 under a parent of 2 becomes 3. A parent axis of zero cannot be divided out,
    // so the world value is stored as it is.
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one;
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
  }
  GameObject* go = gameObject();
  if (go != nullptr) {
    // A detached object keeps the scene it had.
    if (parent_ != nullptr && parent_->gameObject() != nullptr) go->SetScene(parent_->gameObject()->scene());
    // Activity in the hierarchy depends on the parents, so this comes after the new link and scene
    // are in place.
    World::Current().OnActivationChanged(go);
  }
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t != nullptr) {
    size_t slash = path.find('/');
    // With "a/b" the first pass looks for "a" and leaves "b"; without a slash the part is the
    // whole rest.
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->name() == part) {
        next = c;
        break;
      }
    }
    t = next;
  }
  // Only an empty path leaves t at this object, and that reads as not found.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

// Direct children are checked first, then each child's subtree in turn, so a deep match under the
// first child wins over a shallower one under the second.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->name() == name) return c;
  }
  for (Transform* c : children_) {
    if (Transform* f = c->FindDeep(name)) return f;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i] == this) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& v = parent_->children_;
  // Taken out first, so the index refers to the list without this transform: among three siblings
  // two remain, and an index of 5 is clamped to 2, the end.
  std::erase(v, this);
  if (index < 0) index = 0;
  if (index > static_cast<int>(v.size())) index = static_cast<int>(v.size());
  v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop runs over a copy.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
  // The local position is expressed in the parent's space, so the parent's matrix is applied, not
  // this transform's own.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 v) { localPosition_ = parent_ ? parent_->InverseTransformPoint(v) : v; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
  q = Quaternion::Normalize(q);
  // World rotation is parent times local, so the parent's inverse goes on the left to get the
  // local part back.
  localRotation_ = parent_ ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q) : q;
}

Vector3 Transform::lossyScale() const {
  // Multiplies axis by axis and takes no account of rotation between the levels.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  SetLocalRotation(q);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
// Uses the rotation alone, so position and scale have no effect; TransformVector goes through the
// matrix and does apply scale.
Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

void Transform::Translate(Vector3 translation, bool relativeToSelf) {
  SetPosition(position() + (relativeToSelf ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulers, bool relativeToSelf) { RotateBy(Quaternion::Euler(eulers), relativeToSelf); }

void Transform::Rotate(Vector3 axis, float angle, bool relativeToSelf) {
  RotateBy(Quaternion::AngleAxis(angle, axis), relativeToSelf);
}

// The side q is multiplied on decides the axes: on the right of the local rotation it turns about
// the object's own axes, on the left of the world rotation about the world's.
void Transform::RotateBy(Quaternion q, bool relativeToSelf) {
  if (relativeToSelf)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the point and adds the point back: 180 degrees about y around the origin
  // takes (1, 0, 0) to (-1, 0, 0). The same turn is then applied to the rotation.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 dir = worldPosition - position();
  // A target almost at this position gives no usable direction, so the rotation is kept. Both
  // sides are squared, which saves a square root.
  if (dir.sqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
  if (target != nullptr) LookAt(target->position(), worldUp);
}

}  // namespace engine
