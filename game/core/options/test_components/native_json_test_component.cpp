/*
 * Logs three slice checks on a short text and then the dump of a parsed constant document; a parse
 * failure is caught and logged instead of leaving the method.
 */
#include "game/core/options/test_components/native_json_test_component.h"

#include <exception>
#include <string>
#include <string_view>

#include "engine/log/log.h"
#include "game/core/native_text/array_string.h"
#include "game/core/native_text/native_json.h"

namespace game {

void NativeJsonTest::DoNativeJsonTest() {
  const ArrayString text("test");
  // One argument slices from that index to the end, "est"; GetSlice(1, 1) below takes a single
  // character, "e".
  const ArrayString::Slice rest = text.GetSlice(1);
  engine::Debug::Log("slice " + rest.ToString(), this);
  engine::Debug::Log("slice " + text.GetSlice(1, 1).ToString(), this);
  engine::Debug::Log(std::string("slice equals ") + (rest.Equals(std::string_view("est")) ? "True" : "False"), this);

  try {
    NativeJson::JsonReader reader;
    const NativeJson::JsonData data = reader.ReadJsonData(std::string_view(kDocument));
    engine::Debug::Log(data.GetRoot().ToString(data), this);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, this);
  }
}

}  // namespace game
