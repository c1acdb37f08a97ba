// Fuzz target for the native JSON reader: any input either parses into a table whose
// references all stay inside it, or fails with a JsonException. The bytes are read once as
// UTF-8 text and once as raw UTF-16 units. UTF-8 text is read in place; it must read exactly
// as its UTF-16 conversion does: the same table, string text or error message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

// What a parse gave: the records and string text, or the error, as one text to compare.
template <typename Text>
std::string Parse(Text text) {
  try {
    auto data = game::NativeJson::JsonReader().ReadJsonData(text);
    Walk(data);
    std::string outcome(reinterpret_cast<const char*>(data.objects.data()), data.objects.Length() * sizeof(JsonObject));
    outcome.append(reinterpret_cast<const char*>(data.jsonStringData.data()),
                   static_cast<size_t>(data.jsonStringData.Length()) * sizeof(char16_t));
    return outcome;
  } catch (const game::NativeJson::JsonException& e) {
    return std::string("error: ") + e.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view utf8(reinterpret_cast<const char*>(bytes), size);
  Check(Parse(utf8) == Parse(game::ArrayString(utf8)));
  std::vector<char16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
  Parse(std::u16string_view(units.data(), units.size()));
  return 0;
}
