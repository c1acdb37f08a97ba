/*
 * Keeps a table of worn gear with one entry per socket and brings the gear objects, the bird's
 * materials and the saved names into line with it. Loading a save and restoring after a form
 * switch both turn inventory items into pooled instances through EquipFromItem, which ends in
 * OnEquip, the place where gear is entered into the table. OnEquip and OnUnequip work on the
 * sockets the gear itself reports, so one piece can fill several entries, and the loops over the
 * table have to allow for meeting it again. Changes to the table end in Changed, which tells
 * listeners and marks the stroke animations dirty.
 */
#include "game/bird/companion/equipment/bird_equipment_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/bird/companion/equipment/bird_material_set.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/save/game_save.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

namespace {

// The inventory item a piece of gear stands for, or none.
InventoryItem* ItemOf(const BirdEquipment* gear) {
  // Null comes back for missing gear, for gear without a pickup and for a pickup without an item,
  // so callers that compare items must rule out null first.
  const PlayerPickupableObject* pickup = gear != nullptr ? gear->Pickup() : nullptr;
  return pickup != nullptr ? pickup->inventoryItemPrefab.Get() : nullptr;
}

// Accepts 0 to 23; MAX (24) is the count, not a socket, and is refused.
bool ValidSocket(int socket) { return socket >= 0 && socket < BirdEquipmentManager::kSocketCount; }

}  // namespace

void BirdEquipmentManager::Describe(engine::TypeBuilder<BirdEquipmentManager>& t) {
  t.Field("sockets", &BirdEquipmentManager::sockets);
  t.Field("bodyType", &BirdEquipmentManager::bodyType);
  t.Field("defaultSocket", &BirdEquipmentManager::defaultSocket);
  t.Field("bodyRenderer", &BirdEquipmentManager::bodyRenderer);
  t.Field("featherRenderers", &BirdEquipmentManager::featherRenderers);
  t.Field("guid", &BirdEquipmentManager::guid);
  // Saving goes through this getter and setter pair, so loading the names is what re-creates the
  // gear.
  t.Property("currentEquipmentNames", &BirdEquipmentManager::currentEquipmentNames,
             &BirdEquipmentManager::setCurrentEquipmentNames, GameSave::SaveElement | engine::kArray);
}

BirdEquipmentManager* BirdEquipmentManager::Of(const FlyingPetBrain* bird) {
  // Also gives null when the bird's manager is some other implementation of the interface.
  return bird != nullptr ? dynamic_cast<BirdEquipmentManager*>(bird->equipmentManager.Get()) : nullptr;
}

// --- Lifecycle and saving ---

void BirdEquipmentManager::Start() {
  started = true;
  if (guid.IsEmpty()) {
    engine::Debug::LogError(
        fmt::format("BirdEquipmentManager on '{}': guid is empty; what the bird wears is not saved", name()), this);
  } else {
    // Registration happens only with a GUID, since the record is stored under it; OnDestroy tests
    // the same condition so that it undoes just what was done here.
    GameSave::AddClassType(StaticType());
    GameSave::AddSaveObject(this);
    GameSave::Load(guidBytes(), *this, guidBase64());
    GameSave::AddReload(this);
  }
  strokeAnimsDirtyFlag = true;
}

void BirdEquipmentManager::OnEnable() { strokeAnimsDirtyFlag = true; }

void BirdEquipmentManager::OnDestroy() {
  if (!started || guid.IsEmpty()) return;
  GameSave::RemoveSaveObject(this);
  GameSave::RemoveReload(this);
}

void BirdEquipmentManager::Reload() {
  // A successful load has already run the names through the setter. Without a record
  // ClearEquipment empties the sockets and raises the change itself, so Changed is not called on
  // that path.
  if (GameSave::Load(guidBytes(), *this, guidBase64())) {
    Changed();
  } else {
    ClearEquipment();
  }
}

std::vector<std::string> BirdEquipmentManager::currentEquipmentNames() const {
  // The list has an entry for each of the 24 sockets, because the position of a name is its socket
  // number when it is read back.
  std::vector<std::string> names(kSocketCount);
  for (int i = 0; i < kSocketCount; ++i) {
    const BirdEquipment* gear = currentEquipment[i].Get();
    if (gear != nullptr && !gear->CannotSave()) names[i] = gear->InventoryItemName();
  }
  return names;
}

void BirdEquipmentManager::setCurrentEquipmentNames(const std::vector<std::string>& names) {
  if (names.size() > static_cast<size_t>(kSocketCount)) {
    engine::Debug::LogError(fmt::format("BirdEquipmentManager on '{}': currentEquipmentNames holds {} names for {} "
                                        "sockets; the names past the last socket are ignored",
                                        name(), names.size(), kSocketCount),
                            this);
  }
  const int count = std::min(static_cast<int>(names.size()), kSocketCount);
  for (int i = 0; i < count; ++i) {
    // Gear that fills several sockets is saved under each of them. With the same name at 3 and 7,
    // the pass for 3 equips the piece into both sockets, and the pass for 7 finds its socket taken
    // and must not spawn a second copy.
    if (currentEquipment[i].Get() != nullptr || names[i].empty()) continue;
    const InventoryItem* item = ItemManager::LookupItem(names[i]);
    if (item == nullptr) {
      engine::Debug::LogWarning(
          fmt::format("BirdEquipmentManager on '{}': no inventory item named '{}' to wear in socket {}", name(),
                      names[i], i),
          this);
      // An unknown name costs only its own socket; the remaining names are still equipped.
      continue;
    }
    EquipFromItem(item, i);
  }
  strokeAnimsDirtyFlag = true;
}

// --- Putting on and taking off ---

engine::Transform* BirdEquipmentManager::SocketTransform(int socket) const {
  // The array may be shorter than the socket count or have unset entries; both cases fall through
  // to the default socket.
  if (socket >= 0 && static_cast<size_t>(socket) < sockets.size()) {
    if (engine::Transform* own = sockets[static_cast<size_t>(socket)].Get()) return own;
  }
  engine::Transform* fallback = defaultSocket.Get();
  if (fallback == nullptr) {
    engine::Debug::LogError(
        fmt::format("BirdEquipmentManager on '{}': socket {} has no transform and defaultSocket is not set; the gear "
                    "is not placed",
                    name(), socket),
        this);
  }
  return fallback;
}

void BirdEquipmentManager::OnEquip(BirdEquipment* gear) {
  if (gear == nullptr) {
    engine::Debug::LogError(fmt::format("BirdEquipmentManager on '{}': asked to equip nothing", name()), this);
    return;
  }
  const int count = gear->socketCount();
  for (int i = 0; i < count; ++i) {
    const int s = gear->GetSocket(i);
    if (!ValidSocket(s)) {
      engine::Debug::LogError(
          fmt::format("BirdEquipment '{}': socket {} of index {} is not a socket of the bird", gear->name(), s, i),
          gear);
      continue;
    }
    // Gear already in the socket is not evicted by itself, so equipping the same piece again is
    // allowed. A different piece is told first and then removed from all of its sockets, not just
    // this one, so no other entry keeps pointing at gear that went to the backpack.
    if (BirdEquipment* old = currentEquipment[s].Get(); old != nullptr && old != gear) {
      old->Unequipped(true);
      OnUnequip(old);
    }
    currentEquipment[s] = gear;
    engine::Transform* t = gear->GetTransform(i);
    if (t == nullptr) {
      engine::Debug::LogError(
          fmt::format("BirdEquipment '{}': no object for socket index {}; nothing is placed there", gear->name(), i),
          gear);
    } else {
      // The parent comes first, because the position, rotation and scale set below are relative to
      // it. Without a parent the gear stays under its present one.
      if (engine::Transform* parent = SocketTransform(s)) t->SetParent(parent, false);
      if (game::PooledPrefab* pooled = gear->PooledPrefab()) {
        // Worn, it leaves its scene's tracking so that unloading that scene does not reclaim it.
        if (PrefabPools* pools = PrefabPools::instance()) pools->MoveSceneInstance(pooled->SceneBuildIndex, -1, pooled);
      }
      t->SetLocalPosition(engine::Vector3::zero);
      t->SetLocalRotation(engine::Quaternion::identity);
      t->SetLocalScale(engine::Vector3::one);
    }
    // Runs after the old piece was evicted, whose OnUnequip put the default materials back, so the
    // new set is the one left showing.
    if (s == BirdEquipment::MATERIALS) SetMaterialSet(gear->MaterialSet());
  }
  // The wearer is set before Equipped runs, because the gear finds its bird's brain through its
  // wearer and would otherwise fall back to the active bird.
  gear->SetWearer(this);
  gear->Equipped();
  Changed();
}

void BirdEquipmentManager::OnUnequip(BirdEquipment* gear) {
  if (gear == nullptr) return;
  const int count = gear->socketCount();
  for (int i = 0; i < count; ++i) {
    const int s = gear->GetSocket(i);
    if (!ValidSocket(s)) continue;
    // Only entries that hold this very piece are emptied, so gear that has since taken one of its
    // sockets stays entered.
    if (currentEquipment[s].Get() == gear) currentEquipment[s].Reset();
    if (s == BirdEquipment::MATERIALS) SetDefaultMaterials();
  }
  Changed();
}

void BirdEquipmentManager::PostEquip(BirdEquipment* gear) {
  if (gear != nullptr) gear->PostEquip();
}

void BirdEquipmentManager::ClearEquipment() {
  // Read before the loop, which empties the socket this asks about.
  const bool materialsWorn = currentEquipment[BirdEquipment::MATERIALS].Get() != nullptr;
  for (int i = 0; i < kSocketCount; ++i) {
    BirdEquipment* gear = currentEquipment[i].Get();
    currentEquipment[i].Reset();
    if (gear == nullptr) continue;
    // Blanks the piece's later sockets so that it is taken off and returned to its pool once. A
    // piece in 3 and 7 is handled at 3, and the pass for 7 finds nothing.
    for (int j = i + 1; j < kSocketCount; ++j) {
      if (currentEquipment[j].Get() == gear) currentEquipment[j].Reset();
    }
    // Gear without a pool entry comes off too (into the backpack), so that it is not left
    // marked worn with its buffs on the bird.
    gear->Unequipped(true);
    if (game::PooledPrefab* pooled = gear->PooledPrefab()) pooled->ReturnToPool();
  }
  if (materialsWorn) SetDefaultMaterials();
  Changed();
}

void BirdEquipmentManager::RemoveEquipment(const InventoryItem* item) {
  if (item == nullptr) return;
  for (int i = 0; i < kSocketCount; ++i) {
    BirdEquipment* gear = currentEquipment[i].Get();
    if (gear == nullptr || ItemOf(gear) != item) continue;
    // Empties every socket of the piece before it is told, so later passes of this loop do not
    // meet it again. The loop still runs to the end, since another piece may stand for the same
    // item.
    OnUnequip(gear);
    gear->Unequipped(true);
  }
}

bool BirdEquipmentManager::IsEquipped(const InventoryItem* item) const {
  // Without this test a null item would match any empty socket, as ItemOf gives null there too.
  if (item == nullptr) return false;
  return std::any_of(currentEquipment.begin(), currentEquipment.end(),
                     [item](const engine::Ref<BirdEquipment>& gear) { return ItemOf(gear.Get()) == item; });
}

BirdEquipment* BirdEquipmentManager::GetEquipment(BirdEquipment::BirdEquipSocket socket) const {
  return ValidSocket(socket) ? currentEquipment[socket].Get() : nullptr;
}

bool BirdEquipmentManager::HasAnyEquipment() const {
  return std::any_of(currentEquipment.begin(), currentEquipment.end(),
                     [](const engine::Ref<BirdEquipment>& gear) { return gear.Get() != nullptr; });
}

bool BirdEquipmentManager::HasAllEquipment(const std::vector<engine::Ref<BirdEquipment>>& templates) const {
  for (const engine::Ref<BirdEquipment>& ref : templates) {
    const BirdEquipment* wanted = ref.Get();
    const game::PooledPrefab* entry = wanted != nullptr ? wanted->PooledPrefab() : nullptr;
    if (entry == nullptr) return false;
    // An entry with MyPrefab set is an instance and is traced back to its template; one without it
    // is taken as the template itself. Instances of one template therefore match each other. An
    // empty list counts as all worn, while an entry without a pool entry makes the answer false.
    const game::PooledPrefab* poolTemplate = entry->MyPrefab ? entry->MyPrefab.Get() : entry;
    const bool worn = std::any_of(currentEquipment.begin(), currentEquipment.end(),
                                  [poolTemplate](const engine::Ref<BirdEquipment>& gear) {
                                    const game::PooledPrefab* own = gear ? gear->PooledPrefab() : nullptr;
                                    return own != nullptr && own->MyPrefab.Get() == poolTemplate;
                                  });
    if (!worn) return false;
  }
  return true;
}

void BirdEquipmentManager::ProcessStrokeAnimList(std::vector<StrokePet::StrokeData>& list) {
  // Two full passes, so that an exclusion also removes animations added by gear in a later socket.
  // In a single pass the result would depend on socket order.
  for (const engine::Ref<BirdEquipment>& gear : currentEquipment) {
    if (gear) gear->AddExtraStrokeData(list);
  }
  for (const engine::Ref<BirdEquipment>& gear : currentEquipment) {
    if (gear) gear->RemoveExcludedStrokeData(list);
  }
}

void BirdEquipmentManager::Changed() {
  // The event is static and carries no argument: listeners hear about changes on any bird and are
  // not told which one. The flag is raised after them, so it is set on return even if a listener
  // cleared it.
  OnEquipmentChange.Invoke();
  strokeAnimsDirtyFlag = true;
}

bool BirdEquipmentManager::EquipFromItem(const InventoryItem* item, int socket) {
  // The item must not be null; both callers check that before calling.
  PlayerPickupableObject* pickupTemplate = item->pickupObjectPrefab();
  game::PooledPrefab* poolTemplate =
      pickupTemplate != nullptr ? pickupTemplate->GetComponent<game::PooledPrefab>() : nullptr;
  if (poolTemplate == nullptr) {
    engine::Debug::LogError(fmt::format("InventoryItem '{}': pickupPrefab is not a pooled pickup; '{}' cannot wear it",
                                        item->name(), name()),
                            this);
    return false;
  }
  PrefabPools* pools = PrefabPools::instance();
  // The socket only chooses where the instance first appears. OnEquip then places it by the
  // sockets the gear reports, which may be others.
  game::PooledPrefab* instance =
      pools != nullptr ? pools->GetInstance(poolTemplate, SocketTransform(socket), true, false) : nullptr;
  if (instance == nullptr) {
    engine::Debug::LogWarning(
        fmt::format("BirdEquipmentManager on '{}': no pooled instance of '{}' to wear", name(), item->name()), this);
    return false;
  }
  auto* gear = instance->GetComponent<BirdEquipment>();
  if (gear == nullptr) {
    engine::Debug::LogError(
        fmt::format("InventoryItem '{}': its pickup has no BirdEquipment; '{}' cannot wear it", item->name(), name()),
        this);
    // The instance was already taken from the pool, so it has to be handed back on this way out.
    instance->ReturnToPool();
    return false;
  }
  if (PlayerPickupableObject* pickup = gear->Pickup()) pickup->CreateFromInventory();
  OnEquip(gear);
  return true;
}

// --- The form switch's cache ---

void BirdEquipmentManager::InitEquipmentCache() {
  // Empty sockets write null, which overwrites whatever an earlier switch left. Timed gear is
  // cached as well, although it is left out of the save.
  for (int i = 0; i < kSocketCount; ++i) cachedEquipment[i] = ItemOf(currentEquipment[i].Get());
}

void BirdEquipmentManager::RestoreEquipmentCache() {
  ClearEquipment();
  for (int i = 0; i < kSocketCount; ++i) {
    const InventoryItem* item = cachedEquipment[i].Get();
    // The socket may have been filled by a piece restored at a lower index that occupies several,
    // so it is checked again to avoid a duplicate.
    if (item != nullptr && currentEquipment[i].Get() == nullptr) EquipFromItem(item, i);
  }
  ClearEquipmentCache();
}

void BirdEquipmentManager::ClearEquipmentCache() { cachedEquipment = {}; }

// --- Materials ---

void BirdEquipmentManager::SetDefaultMaterials() {
  engine::Renderer* body = bodyRenderer.Get();
  // The capture happens once and has to come before any set is applied, or the set's materials
  // would be remembered as the bird's own. SetMaterialSet calls this method first for that reason.
  if (!defaultMaterialsCaptured) {
    defaultMaterialsCaptured = true;
    if (body != nullptr) defaultBodyMat = body->sharedMaterials();
    // Only the first feather renderer is read, and its materials are later given to all of them.
    if (!featherRenderers.empty() && featherRenderers.front()) {
      defaultFeatherMat = featherRenderers.front()->sharedMaterials();
    }
  }
  if (body != nullptr) {
    body->SetSharedMaterials(defaultBodyMat);
  } else {
    engine::Debug::LogError(
        fmt::format("BirdEquipmentManager on '{}': bodyRenderer is not set; the body keeps its materials", name()),
        this);
  }
  for (const engine::Ref<engine::Renderer>& feathers : featherRenderers) {
    if (feathers) feathers->SetSharedMaterials(defaultFeatherMat);
  }
}

void BirdEquipmentManager::SetMaterialSet(const BirdMaterialSet* set) {
  if (set == nullptr) {
    engine::Debug::LogError(
        fmt::format("BirdEquipmentManager on '{}': the gear in MATERIALS has no materialSet; the materials stay",
                    name()),
        this);
    return;
  }
  // Entry 0 is for the grown bird and entry 1 for the hatchling. A set with a single entry on a
  // BABY gives 1 >= 1 and is refused before any renderer is touched.
  const size_t entry = bodyType == BABY ? 1 : 0;
  if (entry >= set->bodySets.size()) {
    engine::Debug::LogError(fmt::format("BirdMaterialSet '{}': bodySets has no entry {} for the {} of '{}'; the "
                                        "materials stay",
                                        set->name(), entry, bodyType == BABY ? "hatchling" : "grown bird", name()),
                            set);
    return;
  }
  SetDefaultMaterials();
  const BirdMaterialSet::MaterialSetForBody& materials = set->bodySets[entry];
  for (const engine::Ref<engine::Renderer>& feathers : featherRenderers) {
    if (feathers) feathers->SetSharedMaterials(materials.feathersMaterials);
  }
  if (engine::Renderer* body = bodyRenderer.Get()) body->SetSharedMaterials(materials.bodyMaterials);
}

}  // namespace game
