#include "game/core/save/game_save_read_write_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <exception>
#include <system_error>
#include <thread>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"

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

// One write of the save step. The main thread owns everything but what the writer thread
// sets before `written`, which the main thread reads only after it (or after the join).
struct GameSaveReadWriteFile::AsyncWrite {
  std::string path;
  std::string fileName;
  bool keepDamaged = false;
  std::optional<SlotEncoder> encoder;  // while the bytes are being encoded
  SlotBytes bytes;
  std::thread writer;
  std::atomic<bool> written{false};
  // Set by the writer thread (or by a failed encoding, with no writer).
  std::exception_ptr error;
  bool keptDamaged = false;
  // The bytes went to the writer; the main thread has seen the end of the file write.
  bool handedOver = false;
  bool settled = false;

  void Run() {
    if (writerStartsForTests) writerStartsForTests();
    try {
      // What is not a regular file is not kept: the replace below refuses it and says why.
      if (keepDamaged && !path.empty() && engine::File::Exists(path)) {
        engine::File::KeepCopy(path, path + kDamagedSuffix, kMaxFileBytes);
        keptDamaged = true;
      }
      engine::File::ReplaceAtomically(path, bytes.span());
    } catch (...) {
      error = std::current_exception();
    }
    written.store(true, std::memory_order_release);
  }
};

GameSaveReadWriteFile::GameSaveReadWriteFile() = default;

GameSaveReadWriteFile::~GameSaveReadWriteFile() {
  // A write under way is finished, so that its file is whole; nobody is left to tell.
  if (!asyncWrite_) return;
  try {
    FinishEncoding();
  } catch (...) {
  }
  if (asyncWrite_->writer.joinable()) asyncWrite_->writer.join();
}

std::string GameSaveReadWriteFile::GetSavePath(const std::string& fileName) {
  return engine::DataFolders::PersistentFile(fileName);
}

void GameSaveReadWriteFile::DeleteAll() {
  FinishEncoding();
  currentSlot.tables.Clear();
}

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
  FinishEncoding();
  currentSlot.stringFields().GetOrAdd(currentObject).Set(fieldName, val);
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, int32_t val) {
  FinishEncoding();
  currentSlot.intFields().GetOrAdd(currentObject).Set(fieldName, val);
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, float val) {
  FinishEncoding();
  currentSlot.floatFields().GetOrAdd(currentObject).Set(fieldName, val);
}

void GameSaveReadWriteFile::Write(std::string_view fieldName, uint8_t val) {
  Write(fieldName, static_cast<int32_t>(val));
}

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
  FinishEncoding();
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
  FinishEncoding();
  currentSlot.intFields().Erase(guid);
  currentSlot.floatFields().Erase(guid);
  currentSlot.stringFields().Erase(guid);
}

void GameSaveReadWriteFile::SetSlot(const std::string& slotPrefix) {
  FinishEncoding();
  if (!currentSlot.prefix || *currentSlot.prefix != slotPrefix) currentSlot = SaveSlotData(slotPrefix);
  ReadFromDisk();
}

void GameSaveReadWriteFile::ReadFromDisk() {
  FinishEncoding();
  JoinWriter();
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

void GameSaveReadWriteFile::CheckSize(const std::string& path, size_t bytes) {
  if (bytes <= kMaxFileBytes) return;
  // A file the next start would refuse to read must not replace one it can read.
  throw engine::IOException("Could not write the save slot file " + path + ": it would take " + std::to_string(bytes) +
                                " bytes, more than the limit of " + std::to_string(kMaxFileBytes),
                            path, EFBIG);
}

void GameSaveReadWriteFile::WriteToDisk() {
  // After the save step's write, if one is under way, so that the later content wins.
  FinishEncoding();
  JoinWriter();
  std::string path = GetSavePath(currentSlot.fileName);
  SlotEncoder encoder(currentSlot.tables, std::move(spareBytes_));
  encoder.Step(SIZE_MAX);  // every record measured
  CheckSize(path, *encoder.size());
  encoder.Step(SIZE_MAX);  // and written
  // What is not a regular file is not kept: the replace below refuses it and says why.
  if (currentSlot.keepDamagedFile && !path.empty() && engine::File::Exists(path)) {
    KeepDamagedFile(path);
    currentSlot.keepDamagedFile = false;
  }
  SlotBytes bytes = encoder.Take();
  try {
    engine::File::ReplaceAtomically(path, bytes.span());
  } catch (...) {
    spareBytes_ = std::move(bytes);
    throw;
  }
  spareBytes_ = std::move(bytes);
  currentSlot.keepDamagedFile = false;
}

void GameSaveReadWriteFile::BeginAsyncWriteToDisk() {
  // A write not yet reported is finished and reported first (the save step never starts a
  // second one before the first has ended).
  CompleteAsyncWrite();
  auto w = std::make_unique<AsyncWrite>();
  w->fileName = currentSlot.fileName;
  w->path = GetSavePath(currentSlot.fileName);
  w->keepDamaged = currentSlot.keepDamagedFile;
  w->encoder.emplace(currentSlot.tables, std::move(spareBytes_));
  asyncWrite_ = std::move(w);
}

void GameSaveReadWriteFile::EncodeSlice() {
  AsyncWrite& w = *asyncWrite_;
  try {
    engine::Stopwatch slice = engine::Stopwatch::StartNew();
    bool measured = w.encoder->size().has_value();
    for (;;) {
      bool done = w.encoder->Step(kEncodeStepRecords);
      // The size is known before a byte is written: a slot too large is refused then.
      if (!measured && w.encoder->size()) {
        measured = true;
        CheckSize(w.path, *w.encoder->size());
      }
      if (done || slice.ElapsedTicks() >= kAsyncSliceTicks) break;
    }
  } catch (...) {
    w.encoder.reset();
    w.error = std::current_exception();
    return;
  }
  if (w.encoder->done()) StartWriter();
}

void GameSaveReadWriteFile::StartWriter() {
  AsyncWrite& w = *asyncWrite_;
  w.bytes = w.encoder->Take();
  w.encoder.reset();
  w.handedOver = true;
  try {
    w.writer = std::thread([&w] { w.Run(); });
  } catch (const std::system_error&) {
    w.Run();  // no thread to be had: the write happens here, and is still whole
  }
}

void GameSaveReadWriteFile::FinishEncoding() {
  if (!asyncWrite_ || !asyncWrite_->encoder) return;
  AsyncWrite& w = *asyncWrite_;
  try {
    if (!w.encoder->size()) w.encoder->Step(SIZE_MAX);
    CheckSize(w.path, *w.encoder->size());
    w.encoder->Step(SIZE_MAX);
  } catch (...) {
    w.encoder.reset();
    w.error = std::current_exception();
    return;
  }
  StartWriter();
}

void GameSaveReadWriteFile::JoinWriter() {
  if (!asyncWrite_ || asyncWrite_->encoder || asyncWrite_->settled) return;
  AsyncWrite& w = *asyncWrite_;
  if (w.writer.joinable()) w.writer.join();
  w.settled = true;
  // The slot's damaged file is dealt with once it was kept aside or written over.
  if (w.keptDamaged) engine::Debug::LogWarning("The damaged save slot file was kept as " + w.path + kDamagedSuffix);
  if ((w.keptDamaged || !w.error) && w.fileName == currentSlot.fileName) currentSlot.keepDamagedFile = false;
}

void GameSaveReadWriteFile::TakeResult() {
  JoinWriter();
  if (asyncWrite_->bytes.data) spareBytes_ = std::move(asyncWrite_->bytes);
  std::exception_ptr error = asyncWrite_->error;
  asyncWrite_.reset();
  if (error) std::rethrow_exception(error);
}

bool GameSaveReadWriteFile::UpdateAsyncWriteInProgress() {
  if (!asyncWrite_) return false;
  if (asyncWrite_->encoder) EncodeSlice();
  if (asyncWrite_->encoder) return true;
  if (asyncWrite_->writer.joinable() && !asyncWrite_->written.load(std::memory_order_acquire)) return true;
  TakeResult();
  return false;
}

bool GameSaveReadWriteFile::asyncWriteOnWriterThread() const {
  return asyncWrite_ && asyncWrite_->handedOver && !asyncWrite_->settled;
}

bool GameSaveReadWriteFile::WaitForAsyncFileWrite() {
  if (!asyncWrite_ || asyncWrite_->encoder) return false;
  JoinWriter();
  return true;
}

void GameSaveReadWriteFile::CompleteAsyncWrite() {
  if (!asyncWrite_) return;
  FinishEncoding();
  TakeResult();
}

void GameSaveReadWriteFile::DeleteSlot(const std::string& slotPrefix) {
  FinishEncoding();
  JoinWriter();
  engine::File::Delete(GetSavePath(slotPrefix + ".sav"));
  if (currentSlot.prefix && *currentSlot.prefix == slotPrefix) {
    DeleteAll();
    currentSlot.keepDamagedFile = false;
  }
}

bool GameSaveReadWriteFile::HasSaveInSlot(const std::string& slotPrefix) {
  JoinWriter();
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
      engine::Debug::Log("Normal: " + TimeText(engine::File::GetLastAccessTimeUtc(normal)) + " " +
                         TimeText(normalWrite));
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
