// Fuzz target for the native JSON reader: any input either parses into a table whose
// references all stay inside it, or fails with a JsonException. The bytes are read once as
// UTF-8 text and once as raw UTF-16 units.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/core/native_text/native_json.h"

namespace {

using game::NativeJson::JsonData;
using game::NativeJson::JsonObject;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Walk(const JsonData& data) {
  const int32_t records = static_cast<int32_t>(data.objects.Length());
  const int32_t chars = data.jsonStringData.Length();
  Check(data.RootID == records - 1);
  for (int32_t i = 0; i < records; ++i) {
    const JsonObject& o = data.objects[static_cast<size_t>(i)];
    Check(o.ID == i);
    if (o.IsString()) {
      Check(o.startRefId >= 0 && o.numRefs >= 0 && o.startRefId + o.numRefs <= chars);
      o.GetString(data).ToString();
    } else if (o.IsList() || o.IsDict()) {
      int32_t children = o.IsDict() ? 2 * o.numRefs : o.numRefs;
      if (children == 0) {
        Check(o.startRefId == -1);
      } else {
        // Children are placed before their container.
        Check(o.startRefId >= 0 && o.startRefId + children <= i);
      }
      for (int32_t k = 0; o.IsDict() && k < o.numRefs; ++k) Check(o.GetKey(data, k).IsString());
    }
  }
  data.GetRoot().ToString(data);
}

template <typename Text>
void Parse(Text text) {
  try {
    auto data = game::NativeJson::JsonReader().ReadJsonData(text);
    Walk(data);
  } catch (const game::NativeJson::JsonException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  Parse(std::string_view(reinterpret_cast<const char*>(bytes), size));
  std::vector<char16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
  Parse(std::u16string_view(units.data(), units.size()));
  return 0;
}
