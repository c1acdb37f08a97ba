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
//
// The save step's write (BeginAsyncWriteToDisk) encodes the slot on the main thread a slice
// per frame, then a writer thread of its own writes, flushes and renames the file while the
// frames go on. The write holds the slot as it was when the write began: an operation that
// changes the tables first finishes the encoding at once, and one that reads or removes slot
// files first waits for the writer, so that files change in the order they were asked for.

#include <functional>
#include <memory>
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

  // Records measured or written between two readings of the slice's stopwatch.
  static constexpr size_t kEncodeStepRecords = 64;

  GameSaveReadWriteFile();
  // Finishes a write under way and waits for it.
  ~GameSaveReadWriteFile() override;
  GameSaveReadWriteFile(const GameSaveReadWriteFile&) = delete;
  GameSaveReadWriteFile& operator=(const GameSaveReadWriteFile&) = delete;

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
  void BeginAsyncWriteToDisk() override;
  bool UpdateAsyncWriteInProgress() override;
  bool WaitForAsyncFileWrite() override;
  void CompleteAsyncWrite() override;
  // A write begun and not yet reported (still encoding, on the writer thread, or finished).
  bool asyncWriteUnderWay() const { return asyncWrite_ != nullptr; }
  // Whether the bytes are encoded and the writer thread has them (until it is seen to end).
  bool asyncWriteOnWriterThread() const;
  // Tests: run on the writer thread before it touches a file, to hold a write in flight.
  // Set it only while no write is under way.
  static inline std::function<void()> writerStartsForTests;

  bool hasObject = false;
  Guid currentObject{};
  SaveSlotData currentSlot;

 protected:
  int32_t OpenRecordFieldCount() override;

 private:
  struct AsyncWrite;

  void Begin(const Guid& guid, const char* error);
  bool ReadInt(std::string_view fieldName, int32_t& val);
  void KeepDamagedFile(const std::string& path);
  // Throws when the slot would not fit into a file the next start reads.
  static void CheckSize(const std::string& path, size_t bytes);
  // Before the tables change: the write under way gets the rest of its bytes now.
  void FinishEncoding();
  // Before slot files are read or removed: the writer thread has ended.
  void JoinWriter();
  void EncodeSlice();
  void StartWriter();
  // Forgets the finished write; throws its failure.
  void TakeResult();

  std::unique_ptr<AsyncWrite> asyncWrite_;
  // The buffer of the last write, for the next: a save's bytes are not spread over fresh
  // memory again (at most the size limit's worth is kept).
  SlotBytes spareBytes_;
};

}  // namespace game::GameSave
