/*
 * Keeps a process-wide map from GUID to object and tells listeners when an object registers.
 * Components register on Awake through Init, which leads to Set; Set stores the object and then
 * calls the listeners of that GUID. A field hooks its own OnCreated into the registry while it has
 * callbacks, and passes the news on to them. Whatever changes or ends a field must therefore keep
 * that hook in step with its GUID.
 */
#include "game/core/guid_refs/global_references.h"

#include "engine/object/world.h"

namespace game::GlobalReference {

namespace {

// A function-local static is built on first use, so it is ready even for code that runs during
// static initialisation.
std::unique_ptr<GlobalReferences>& Instance() {
  static std::unique_ptr<GlobalReferences> instance;
  return instance;
}

// The initialiser is there for its side effect: it ties emptying the registry to the reset of the
// world.
const int resetHook = engine::World::AddResetHook([] { GlobalReferences::ResetForTests(); });

}  // namespace

GlobalReferences& GlobalReferences::instance() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<GlobalReferences>();
  return *instance;
}

void GlobalReferences::ResetForTests() { Instance().reset(); }

void GlobalReferences::Set(const Guid& guid, engine::Object* object) {
  // The empty GUID names nothing: objects without an authored GUID are never registered.
  if (GuidText::IsEmpty(guid)) return;
  GlobalReferences& self = instance();
  // Stored before the callbacks run, so a callback that looks up the GUID already finds the new
  // object.
  self.references[guid] = object;
  auto it = self.creationListeners.find(guid);
  if (it == self.creationListeners.end()) return;
  // Newest first, by index, so that a callback removing itself (or another) is safe: the
  // index is clamped to the list as it is after each call.
  size_t i = it->second.size();
  while (i > 0) {
    --i;
    // Looked up afresh on each pass, since a callback that adds a listener for another GUID can
    // rehash the map and invalidate the iterator.
    auto found = self.creationListeners.find(guid);
    if (found == self.creationListeners.end()) return;
    std::vector<CreationCallback>& list = found->second;
    // With three callbacks, if the one at index 2 removes itself and the one at index 1, the next
    // index would be 1 in a list of length 1; it is clamped to 0.
    if (i >= list.size()) {
      if (list.empty()) return;
      i = list.size() - 1;
    }
    // Called through a copy, because the callback may erase its own list element while it is
    // running.
    CreationCallback callback = list[i];
    callback(object);
  }
}

engine::Object* GlobalReferences::GetObject(const Guid& guid) {
  GlobalReferences& self = instance();
  auto it = self.references.find(guid);
  return it == self.references.end() ? nullptr : it->second.Get();
}

void GlobalReferences::AddListener(const Guid& guid, const CreationCallback& callback) {
  instance().creationListeners[guid].push_back(callback);
}

void GlobalReferences::RemoveListener(const Guid& guid, const CreationCallback& callback) {
  GlobalReferences& self = instance();
  auto it = self.creationListeners.find(guid);
  if (it == self.creationListeners.end()) return;
  auto& list = it->second;
  for (auto c = list.begin(); c != list.end(); ++c) {
    if (*c == callback) {
      // The map entry stays even when its list becomes empty, so the rest of the code must accept
      // empty lists.
      list.erase(c);
      return;
    }
  }
}

size_t GlobalReferences::ListenerCount(const Guid& guid) {
  GlobalReferences& self = instance();
  auto it = self.creationListeners.find(guid);
  return it == self.creationListeners.end() ? 0 : it->second.size();
}

void ReferenceExtensions::Init(IGlobalReference& reference) {
  Guid g = reference.guid();
  if (GuidText::IsEmpty(g)) return;
  GlobalReferences::Set(g, reference.Object());
}

GlobalReferenceField& GlobalReferenceField::operator=(const GlobalReferenceField& other) {
  if (this != &other) {
    // Must come before the GUID is overwritten, as the hook is removed under the old one. The
    // field keeps its own callbacks and takes none from the other.
    ChangeGuid(other.guid.GUID());
    guid = other.guid;
    referencedObject = other.referencedObject;
  }
  return *this;
}

GlobalReferenceField::~GlobalReferenceField() {
  // The registry must not call a field that is gone.
  if (listeners && !listeners->empty() && !guid.IsEmpty() && Instance()) {
    GlobalReferences::RemoveListener(guid.GUID(), OwnCallback());
  }
}

engine::Object* GlobalReferenceField::Resolve() {
  engine::Object* o = referencedObject.Get();
  if (o == nullptr) {
    o = GlobalReferences::GetObject(guid.GUID());
    // A failed lookup stores null, so the next call searches again.
    referencedObject = o;
  }
  return o;
}

void GlobalReferenceField::AddCreationListener(const FieldCallback& callback) {
  if (guid.IsEmpty()) return;
  if (!listeners) listeners = std::make_unique<std::vector<FieldCallback>>();
  // Only the first callback adds the hook; later ones share it, and the registry holds one entry
  // for the field however many it has.
  if (listeners->empty()) GlobalReferences::AddListener(guid.GUID(), OwnCallback());
  listeners->push_back(callback);
}

void GlobalReferenceField::RemoveCreationListener(const FieldCallback& callback) {
  if (!listeners || listeners->empty()) return;
  for (auto c = listeners->begin(); c != listeners->end(); ++c) {
    if (*c == callback) {
      listeners->erase(c);
      if (listeners->empty()) GlobalReferences::RemoveListener(guid.GUID(), OwnCallback());
      return;
    }
  }
}

void GlobalReferenceField::OnCreated(engine::Object* object) {
  // Cached first, so callbacks that ask the field for its object get the new one, even if an older
  // one was cached.
  referencedObject = object;
  // Forwards, re-reading the length after each call: a callback that removes itself makes the
  // one after it move into its place, and that one is then skipped in this pass.
  for (size_t i = 0; listeners && i < listeners->size(); ++i) {
    FieldCallback callback = (*listeners)[i];
    callback(this);
  }
}

void GlobalReferenceField::ChangeGuid(const Guid& newGuid) {
  if (listeners && !listeners->empty() && !guid.IsEmpty()) {
    GlobalReferences::RemoveListener(guid.GUID(), OwnCallback());
    if (!GuidText::IsEmpty(newGuid)) GlobalReferences::AddListener(newGuid, OwnCallback());
  }
  guid.SetGuid(newGuid);
}

void GenericGlobalReferenceBase::Awake() {
  if (!preprocess) ReferenceExtensions::Init(*this);
}

void GlobalReferenceInitList::Awake() {
  for (const auto& ref : refs) {
    engine::Component* c = ref.Get();
    if (c == nullptr) continue;
    // Entries that are not registrable are skipped. The preprocess flag is not consulted here, so
    // a listed component is registered either way.
    if (auto* r = dynamic_cast<IGlobalReference*>(c)) ReferenceExtensions::Init(*r);
  }
}

}  // namespace game::GlobalReference
