#include "game/core/save/game_save_read_write_file.h"

#include <cerrno>
#include <ctime>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/log/log.h"

namespace game::GameSave {

namespace {

std::string TimeText(engine::FileTime t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::string GameSaveReadWriteFile::GetSavePath(const std::string& fileName) {
  return engine::DataFolders::PersistentFile(fileName);
}

void GameSaveReadWriteFile::DeleteAll() { currentSlot.tables.Clear(); }

void GameSaveReadWriteFile::Begin(const Guid& guid, const char* error) {
  if (hasObject) engine::Debug::LogError(std::string(error) + GuidText::Canonical(currentObject));
  hasObject = true;
  currentObject = guid;
}

std::string GameSaveReadWriteFile::BeginWriteObject(const Guid& guid, const std::string& guidBase64) {
  Begin(guid, "BeginWrite when already reading or writing ");
  return guidBase64;
}

std::string GameSaveReadWriteFile::BeginReadObject(const Guid& guid, const std::string& guidBase64) {
  Begin(guid, "BeginRead when already reading or writing ");
  return guidBase64;
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, const std::optional<std::string>& val) {
  currentSlot.stringFields().GetOrAdd(currentObject).GetOrAdd(fieldName) = val;
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, int32_t val) {
  currentSlot.intFields().GetOrAdd(currentObject).GetOrAdd(fieldName) = val;
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, float val) {
  currentSlot.floatFields().GetOrAdd(currentObject).GetOrAdd(fieldName) = val;
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, uint8_t val) { Write(fieldName, static_cast<int32_t>(val)); }

void GameSaveReadWriteFile::Write(std::string_view fieldName, bool val) { Write(fieldName, val ? 1 : 0); }

bool GameSaveReadWriteFile::ReadInt(std::string_view fieldName, int32_t& val) {
  val = 0;
  const auto* record = currentSlot.intFields().Find(currentObject);
  if (record == nullptr) return false;
  const int32_t* v = record->Find(fieldName);
  if (v == nullptr) return false;
  val = *v;
  return true;
}

bool GameSaveReadWriteFile::TryRead(std::string_view fieldName, int32_t& val) { return ReadInt(fieldName, val); }

bool GameSaveReadWriteFile::TryRead(std::string_view fieldName, uint8_t& val) {
  int32_t v = 0;
  bool found = ReadInt(fieldName, v);
  val = static_cast<uint8_t>(v & 0xFF);
  return found;
}

bool GameSaveReadWriteFile::TryRead(std::string_view fieldName, bool& val) {
  int32_t v = 0;
  bool found = ReadInt(fieldName, v);
  val = v != 0;
  return found;
}

bool GameSaveReadWriteFile::TryRead(std::string_view fieldName, float& val) {
  val = 0.0f;
  const auto* record = currentSlot.floatFields().Find(currentObject);
  if (record == nullptr) return false;
  const float* v = record->Find(fieldName);
  if (v == nullptr) return false;
  val = *v;
  return true;
}

bool GameSaveReadWriteFile::TryRead(std::string_view fieldName, std::optional<std::string>& val) {
  val.reset();
  const auto* record = currentSlot.stringFields().Find(currentObject);
  if (record == nullptr) return false;
  const auto* v = record->Find(fieldName);
  if (v == nullptr) return false;
  val = *v;
  return true;
}

void GameSaveReadWriteFile::DeleteSimpleField(std::string_view field) {
  if (auto* r = currentSlot.intFields().Find(currentObject)) r->Erase(field);
  if (auto* r = currentSlot.floatFields().Find(currentObject)) r->Erase(field);
  if (auto* r = currentSlot.stringFields().Find(currentObject)) r->Erase(field);
}

void GameSaveReadWriteFile::DeleteSimpleFieldWithIndex(std::string_view field, int32_t index) {
  DeleteSimpleField(std::string(field) + std::to_string(index));
}

int32_t GameSaveReadWriteFile::OpenRecordFieldCount() {
  size_t n = 0;
  if (const auto* r = currentSlot.intFields().Find(currentObject)) n += r->size();
  if (const auto* r = currentSlot.floatFields().Find(currentObject)) n += r->size();
  if (const auto* r = currentSlot.stringFields().Find(currentObject)) n += r->size();
  return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
}

void GameSaveReadWriteFile::DeleteObject(const engine::TypeInfo*, const Guid& guid, const std::string&) {
  currentSlot.intFields().Erase(guid);
  currentSlot.floatFields().Erase(guid);
  currentSlot.stringFields().Erase(guid);
}

void GameSaveReadWriteFile::SetSlot(const std::string& slotPrefix) {
  if (!currentSlot.prefix || *currentSlot.prefix != slotPrefix) currentSlot = SaveSlotData(slotPrefix);
  ReadFromDisk();
}

void GameSaveReadWriteFile::ReadFromDisk() {
  std::string path = GetSavePath(currentSlot.fileName);
  // Anything at the path counts: what is not a regular file (a FIFO, a link to nothing) is
  // refused by the read below and so handled as a damaged slot, never as an empty one.
  if (path.empty() || engine::File::Kind(path) == engine::PathKind::Missing) return;
  std::optional<std::string> damage;
  try {
    std::vector<uint8_t> bytes = engine::File::ReadAllBytes(path, kMaxFileBytes);
    damage = SlotFile::Decode(bytes, currentSlot.tables);
  } catch (const std::exception& e) {
    damage = e.what();
  }
  if (damage) {
    currentSlot.tables.Clear();
    currentSlot.keepDamagedFile = true;
    engine::Debug::LogError("The save slot file " + currentSlot.fileName + " could not be read (" + *damage +
                            "); the slot starts empty and the file is kept until the next save");
  } else {
    currentSlot.keepDamagedFile = false;
  }
  if (!engine::File::Exists(path)) return;  // only slot files are stamped, never what a link leads to
  try {
    engine::File::SetLastWriteTimeUtc(path, std::chrono::system_clock::now());
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("Could not stamp the save slot file: ") + e.what());
  }
}

void GameSaveReadWriteFile::KeepDamagedFile(const std::string& path) {
  // A copy keeps the slot file in place should the write below fail; a file that cannot even
  // be read is moved aside instead. Either is one step, so a kill part-way leaves no cut
  // copy. When neither works (and for what is not a regular file) the write does not happen.
  std::string kept = path + kDamagedSuffix;
  engine::File::KeepCopy(path, kept, kMaxFileBytes);
  engine::Debug::LogWarning("The damaged save slot file was kept as " + kept);
}

void GameSaveReadWriteFile::WriteToDisk() {
  std::string path = GetSavePath(currentSlot.fileName);
  std::vector<uint8_t> bytes = SlotFile::Encode(currentSlot.tables);
  if (bytes.size() > kMaxFileBytes) {
    // A file the next start would refuse to read must not replace one it can read.
    throw engine::IOException("Could not write the save slot file " + path + ": it would take " +
                                  std::to_string(bytes.size()) + " bytes, more than the limit of " +
                                  std::to_string(kMaxFileBytes),
                              path, EFBIG);
  }
  // What is not a regular file is not kept: the replace below refuses it and says why.
  if (currentSlot.keepDamagedFile && !path.empty() && engine::File::Exists(path)) {
    KeepDamagedFile(path);
    currentSlot.keepDamagedFile = false;
  }
  engine::File::ReplaceAtomically(path, bytes);
  currentSlot.keepDamagedFile = false;
}

void GameSaveReadWriteFile::DeleteSlot(const std::string& slotPrefix) {
  engine::File::Delete(GetSavePath(slotPrefix + ".sav"));
  if (currentSlot.prefix && *currentSlot.prefix == slotPrefix) {
    DeleteAll();
    currentSlot.keepDamagedFile = false;
  }
}

bool GameSaveReadWriteFile::HasSaveInSlot(const std::string& slotPrefix) {
  // Whatever is there, a slot file or something that reads as a damaged one.
  std::string path = GetSavePath(slotPrefix + ".sav");
  return !path.empty() && engine::File::Kind(path) != engine::PathKind::Missing;
}

std::string GameSaveReadWriteFile::SelectDefaultSlot() {
  std::string normal = GetSavePath("NORMAL.sav");
  std::string explore = GetSavePath("EXPLORE.sav");
  bool hasNormal = engine::File::Exists(normal);
  bool hasExplore = engine::File::Exists(explore);
  std::string choice = "NORMAL";
  if (hasNormal && !hasExplore) {
    engine::Debug::Log("Explore does not exist");
  } else if (!hasNormal && hasExplore) {
    engine::Debug::Log("Normal does not exist");
    choice = "EXPLORE";
  } else if (hasNormal && hasExplore) {
    try {
      engine::FileTime normalWrite = engine::File::GetLastWriteTimeUtc(normal);
      engine::FileTime exploreWrite = engine::File::GetLastWriteTimeUtc(explore);
      engine::Debug::Log("Normal: " + TimeText(engine::File::GetLastAccessTimeUtc(normal)) + " " + TimeText(normalWrite));
      engine::Debug::Log("Explore: " + TimeText(engine::File::GetLastAccessTimeUtc(explore)) + " " +
                         TimeText(exploreWrite));
      if (normalWrite >= exploreWrite) {
        engine::Debug::Log("fiNormal after fiExplore");
      } else {
        engine::Debug::Log("fiExplore after fiNormal");
        choice = "EXPLORE";
      }
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Could not compare the save slot files: ") + e.what());
    }
  }
  SetSlot(choice);
  return choice;
}

}  // namespace game::GameSave
