#pragma once
// BirdEquipmentManager: what one bird wears. It has 24 sockets on the bird's body; a piece of
// gear is entered in every socket it occupies and hangs under that socket's transform (or the
// default socket). Putting a piece on a socket that holds another sends the old one to the
// backpack first. Gear in MATERIALS recolours the body and feathers with its material set;
// taking it off brings the bird's own materials back.
//
// What the bird wears is saved as the inventory item name of each socket's gear (timed gear
// and empty sockets as an empty string) under the manager's GUID, and re-created from the
// pools on load. A form switch carries the worn items across in the static cache. Every change
// raises OnEquipmentChange and marks the stroke animations dirty, so that the bird's stroke
// area rebuilds its list with the gear's additions and exclusions.

#include <array>
#include <cstdint>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <string>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/flight/brain/i_bird_equipment_manager.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/save_interfaces.h"

namespace game {

class BirdMaterialSet;
class FlyingPetBrain;
class InventoryItem;

class BirdEquipmentManager : public engine::Behaviour,
                             public IBirdEquipmentManager,
                             public GameSave::IGameSaveMainObjectAuto,
                             public GameSave::IGameSaveReload {
  AERIE_COMPONENT(BirdEquipmentManager, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdEquipmentManager>& t);

  // The bird's body, tested as a bit mask.
  enum BirdEquipmentBodyType : int32_t { ADULT = 1, BABY = 2 };
  static constexpr int NumBodyTypes = 2;
  static constexpr int kSocketCount = BirdEquipment::MAX;

  // The manager of a bird, or none.
  static BirdEquipmentManager* Of(const FlyingPetBrain* bird);

  // Puts the gear on every socket it occupies, sending what they held to the backpack.
  void OnEquip(BirdEquipment* gear) override;
  // Empties the sockets that hold the gear; the gear itself is not told.
  void OnUnequip(BirdEquipment* gear) override;
  void PostEquip(BirdEquipment* gear) override;
  // Takes everything off into the backpack.
  void ClearEquipment() override;
  // Takes off, into the backpack, every worn piece of that inventory item.
  void RemoveEquipment(const InventoryItem* item);
  bool IsEquipped(const InventoryItem* item) const;
  BirdEquipment* GetEquipment(BirdEquipment::BirdEquipSocket socket) const;
  // Every template is worn (matched by pool template).
  bool HasAllEquipment(const std::vector<engine::Ref<BirdEquipment>>& templates) const;
  // Every worn piece adds its stroke animations, then every worn piece removes its excluded.
  void ProcessStrokeAnimList(std::vector<StrokePet::StrokeData>& list) override;

  // The form switch's cache of worn items per socket, shared by both birds.
  void InitEquipmentCache();
  void RestoreEquipmentCache();
  static void ClearEquipmentCache();

  // The bird's own materials (captured on first use), and a material set over them.
  void SetDefaultMaterials();
  void SetMaterialSet(const BirdMaterialSet* set);

  BirdEquipmentBodyType BodyType() const { return bodyType; }
  bool HasAnyEquipment() const;
  bool HasTransformEquipment() const { return GetEquipment(BirdEquipment::TRANSFORMATION) != nullptr; }
  bool strokeAnimsDirty() const override { return strokeAnimsDirtyFlag; }
  void setStrokeAnimsDirty(bool dirty) override { strokeAnimsDirtyFlag = dirty; }
  // Saved: the inventory item name of each socket's gear; empty for nothing.
  std::vector<std::string> currentEquipmentNames() const;
  void setCurrentEquipmentNames(const std::vector<std::string>& names);

  // IGameSaveMainObjectAuto
  Guid guidBytes() const override { return guid.GUID(); }
  std::string guidBase64() const override { return guid.base64cache; }
  void setGuidBase64(const std::string& text) override { guid.base64cache = text; }
  // A slot reload: without a record the bird wears nothing.
  void Reload() override;

  std::array<engine::Ref<BirdEquipment>, kSocketCount> currentEquipment{};
  // Socket transforms by index; may be shorter than the sockets or hold gaps.
  std::vector<engine::Ref<engine::Transform>> sockets;
  BirdEquipmentBodyType bodyType = ADULT;
  // The parent of a socket without a transform.
  engine::Ref<engine::Transform> defaultSocket;
  engine::Ref<engine::Renderer> bodyRenderer;
  std::vector<engine::Ref<engine::Renderer>> featherRenderers;
  // The inventory items per socket carried across a form switch.
  static inline std::array<engine::Ref<InventoryItem>, kSocketCount> cachedEquipment{};
  std::vector<engine::Ref<engine::Material>> defaultBodyMat;
  std::vector<engine::Ref<engine::Material>> defaultFeatherMat;
  bool defaultMaterialsCaptured = false;
  UnityGuidWrapper guid;

  // Raised after any equip, unequip, clear or reload.
  static inline engine::CallbackList<> OnEquipmentChange;
  static inline const int equipmentResetHook = engine::World::AddResetHook([] {
    OnEquipmentChange.Clear();
    cachedEquipment = {};
  });

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // The transform a socket's gear hangs under: its own, else the default socket.
  engine::Transform* SocketTransform(int socket) const;
  // Takes an instance of the item's pickup template from the pools onto the socket and puts it
  // on; false (logged) when none could be had.
  bool EquipFromItem(const InventoryItem* item, int socket);
  void Changed();

  bool strokeAnimsDirtyFlag = true;
  bool started = false;
};

}  // namespace game
