// Fuzz target for the slot file reader: any bytes either load or are refused whole, a file
// that loads writes back to bytes that load to the same tables, and counts stored in the
// loaded fields never size an allocation when objects read their lists and maps.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/slot_file.h"

using game::GameSave::GameSaveReadWriteFile;
using game::GameSave::SlotFile;
using game::GameSave::SlotTables;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SlotTables tables;
  if (SlotFile::Decode(std::span<const uint8_t>(data, size), tables)) {
    if (!tables.Empty()) std::abort();
    return 0;
  }
  std::vector<uint8_t> again = SlotFile::Encode(tables);
  SlotTables back;
  if (SlotFile::Decode(again, back) || SlotFile::Encode(back) != again) std::abort();

  GameSaveReadWriteFile backend;
  backend.currentSlot.tables = std::move(tables);
  std::vector<std::pair<game::Guid, std::string>> fields;
  for (const auto& [guid, record] : backend.currentSlot.tables.intFields) {
    for (const auto& [name, value] : record) fields.emplace_back(guid, name);
  }
  for (const auto& [guid, name] : fields) {
    backend.BeginReadObject(guid, "");
    std::vector<std::string> list{"x"};
    backend.TryRead(name, engine::TypeOf<std::vector<std::string>>(), &list);
    std::map<std::string, int32_t> map;
    backend.TryRead(name, engine::TypeOf<std::map<std::string, int32_t>>(), &map);
    backend.EndReadObject();
    backend.BeginWriteObject(guid, "");
    std::vector<int32_t> shorter;
    backend.Write(name, &shorter, engine::TypeOf<std::vector<int32_t>>());
    backend.EndWriteObject();
  }
  return 0;
}
