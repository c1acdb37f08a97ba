#pragma once
// A 16-byte GUID as scene data carries it: the authored bytes, the run-time value and a cached
// text key for the save system. The bytes keep their stored order, so a GUID read from a scene
// gives the same 16 bytes back; all zeros is the empty GUID and names nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/type_info.h"
#include "engine/scene/content_types.h"

namespace game {

using Guid = std::array<uint8_t, 16>;

struct GuidHash {
  size_t operator()(const Guid& g) const noexcept;
};

// Text forms of a GUID.
class GuidText {
 public:
  static bool IsEmpty(const Guid& g);
  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case: the first group is a 4-byte number and
  // the second and third are 2-byte numbers, each stored least significant byte first; the last
  // eight bytes are written in stored order.
  static std::string Canonical(const Guid& g);
  // The bytes of that text form; false (and `out` untouched) for any other text.
  static bool Parse(std::string_view text, Guid& out);
  // Parses a fixed GUID of the code; an invalid text is a programming error and throws.
  static Guid FromText(std::string_view text);
  // The standard Base64 text of the 16 bytes (24 characters with padding).
  static std::string Base64(const Guid& g);
};

class UnityGuidWrapper {
  AERIE_STRUCT(UnityGuidWrapper)
  static void Describe(engine::TypeBuilder<UnityGuidWrapper>& t) {
    t.Field("_GUIDBytes", &UnityGuidWrapper::_GUIDBytes, engine::kAuthored | engine::kArray);
  }

  UnityGuidWrapper() = default;
  explicit UnityGuidWrapper(const Guid& g) : _guid(g) {}

  // Stores the bytes: the run-time GUID becomes theirs, or the empty GUID for no bytes; a byte
  // count other than 0 or 16 is malformed data, logged as an error and read as the empty GUID.
  // Clears the cached key text.
  void SetGuid(std::span<const uint8_t> bytes);
  const Guid& GUID() const { return _guid; }
  bool IsEmpty() const { return GuidText::IsEmpty(_guid); }

  // Before the engine stores the value: the bytes become those of the run-time GUID (none
  // for the empty GUID). After it has filled the bytes: the run-time GUID is rebuilt from them.
  // Neither touches the cached key text.
  void OnBeforeSerialize();
  void OnAfterDeserialize();

  std::vector<uint8_t> _GUIDBytes;
  Guid _guid{};
  std::string base64cache;

 private:
  // Content writes the wrapper as {guid: "xxxxxxxx-..."}; the reader fills the bytes and
  // rebuilds the run-time GUID.
  inline static const bool contentRegistered_ =
      (engine::RegisterGuidValue(&UnityGuidWrapper::_GUIDBytes, &UnityGuidWrapper::OnAfterDeserialize), true);

  void FromBytes(std::span<const uint8_t> bytes);
};

}  // namespace game
