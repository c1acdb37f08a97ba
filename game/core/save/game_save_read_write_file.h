#pragma once
// The save backend over slot files in the persistent-data folder: "<slot>.sav".
//
// The current slot is held in memory; ReadFromDisk replaces the tables by the file's content
// (a missing file leaves them as they are) and stamps the file with the current time, so the
// slot last read or written is the next start's default. WriteToDisk replaces the file as one
// step: a failed write leaves the previous file whole. A file that could not be read (damaged,
// truncated, unreadable) is kept once beside the slot as "<slot>.sav.damaged" before the first
// write over it. A slot path that is a symbolic link to a regular file is read and written
// through the link; anything else that is not a regular file (a FIFO, a device, a link to
// nothing) reads as a damaged slot and is never replaced: writes to it fail.

#include <optional>
#include <string>

#include "game/core/save/game_save_read_write_base.h"
#include "game/core/save/slot_file.h"

namespace game::GameSave {

class GameSaveReadWriteFile : public GameSaveReadWriteBase {
 public:
  struct SaveSlotData {
    SaveSlotData() = default;
    explicit SaveSlotData(const std::string& slotPrefix) : prefix(slotPrefix), fileName(slotPrefix + ".sav") {}

    std::optional<std::string> prefix;  // none until the first slot is set
    std::string fileName;
    SlotTables tables;
    // The slot's file failed to load and has not been kept aside yet.
    bool keepDamagedFile = false;

    FieldTable<int32_t>& intFields() { return tables.intFields; }
    FieldTable<float>& floatFields() { return tables.floatFields; }
    FieldTable<std::optional<std::string>>& stringFields() { return tables.stringFields; }
  };

  static constexpr const char* kDamagedSuffix = ".damaged";
  // Slot files are read up to this size; a larger one counts as damaged, and a slot that
  // would need a larger one is not written.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;

  static std::string GetSavePath(const std::string& fileName);

  bool IsReady() override { return true; }
  void DeleteAll() override;
  std::string BeginWriteObject(const Guid& guid, const std::string& guidBase64) override;
  using GameSaveReadWriteBase::Write;
  void Write(std::string_view fieldName, const std::optional<std::string>& val) override;
  void Write(std::string_view fieldName, int32_t val) override;
  void Write(std::string_view fieldName, float val) override;
  void Write(std::string_view fieldName, uint8_t val) override;
  void Write(std::string_view fieldName, bool val) override;
  void EndWriteObject() override { hasObject = false; }
  void DeleteObject(const engine::TypeInfo* objType, const Guid& guid, const std::string& guidBase64) override;
  void WriteToDisk() override;
  void SetSlot(const std::string& slotPrefix) override;
  void DeleteSlot(const std::string& slotPrefix) override;
  bool HasSaveInSlot(const std::string& slotPrefix) override;
  void ReadFromDisk() override;
  std::string BeginReadObject(const Guid& guid, const std::string& guidBase64) override;
  using GameSaveReadWriteBase::TryRead;
  bool TryRead(std::string_view fieldName, std::optional<std::string>& val) override;
  bool TryRead(std::string_view fieldName, int32_t& val) override;
  bool TryRead(std::string_view fieldName, float& val) override;
  bool TryRead(std::string_view fieldName, uint8_t& val) override;
  bool TryRead(std::string_view fieldName, bool& val) override;
  void EndReadObject() override { hasObject = false; }
  void DeleteSimpleField(std::string_view field) override;
  void DeleteSimpleFieldWithIndex(std::string_view field, int32_t index) override;
  std::string SelectDefaultSlot() override;

  bool hasObject = false;
  Guid currentObject{};
  SaveSlotData currentSlot;

 protected:
  int32_t OpenRecordFieldCount() override;

 private:
  void Begin(const Guid& guid, const char* error);
  bool ReadInt(std::string_view fieldName, int32_t& val);
  void KeepDamagedFile(const std::string& path);
};

}  // namespace game::GameSave
