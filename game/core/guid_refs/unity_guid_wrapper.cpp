/*
 * Turns GUIDs into and out of their text forms, and keeps a wrapper's authored bytes and run-time
 * GUID in step. Canonical and Parse share one byte-order table, so each undoes the other. Loaded
 * bytes reach the run-time GUID through OnAfterDeserialize and FromBytes, which SetGuid also uses.
 * SetGuid leaves _GUIDBytes as they were; OnBeforeSerialize brings them up to date.
 */
#include "game/core/guid_refs/unity_guid_wrapper.h"

#include <cstring>
#include <stdexcept>

#include "engine/log/log.h"

namespace game {

size_t GuidHash::operator()(const Guid& g) const noexcept {
  // The two halves mixed (GUIDs are random, but authored ones may share long prefixes).
  uint64_t a = 0, b = 0;
  std::memcpy(&a, g.data(), 8);
  std::memcpy(&b, g.data() + 8, 8);
  uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  // Multiplication carries bits upwards only, so the shifts bring the high bits back down to where
  // a table index is usually taken.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

bool GuidText::IsEmpty(const Guid& g) {
  for (uint8_t b : g) {
    if (b != 0) return false;
  }
  return true;
}

namespace {

// Byte positions of the text's 32 hexadecimal pairs, in the order written.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string GuidText::Canonical(const Guid& g) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    // Stored bytes 78 56 34 12 come out as "12345678": the first pair takes byte 3, the next byte
    // 2, and so on.
    uint8_t b = g[static_cast<size_t>(kTextOrder[i])];
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

bool GuidText::Parse(std::string_view text, Guid& out) {
  // 32 digits and 4 dashes make 36, so with the length settled here no read below can pass the
  // end.
  if (text.size() != 36) return false;
  Guid g{};
  size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      if (text[pos] != '-') return false;
      ++pos;
    }
    int hi = HexValue(text[pos]);
    int lo = HexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    g[static_cast<size_t>(kTextOrder[i])] = static_cast<uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  out = g;
  return true;
}

Guid GuidText::FromText(std::string_view text) {
  Guid g{};
  if (!Parse(text, g)) throw std::invalid_argument("Invalid GUID text " + std::string(text));
  return g;
}

std::string GuidText::Base64(const Guid& g) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(24);
  // Sixteen bytes make five full groups and one of a single byte, which gives two characters and
  // "==".
  for (size_t i = 0; i < g.size(); i += 3) {
    uint32_t chunk = static_cast<uint32_t>(g[i]) << 16;
    if (i + 1 < g.size()) chunk |= static_cast<uint32_t>(g[i + 1]) << 8;
    if (i + 2 < g.size()) chunk |= g[i + 2];
    out.push_back(alphabet[(chunk >> 18) & 63]);
    out.push_back(alphabet[(chunk >> 12) & 63]);
    out.push_back(i + 1 < g.size() ? alphabet[(chunk >> 6) & 63] : '=');
    out.push_back(i + 2 < g.size() ? alphabet[chunk & 63] : '=');
  }
  return out;
}

void UnityGuidWrapper::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) {
    _guid = Guid{};
    return;
  }
  if (bytes.size() != 16) {
    engine::Debug::LogError(fmt::format("A GUID needs 16 bytes, not {}; it is read as no GUID", bytes.size()));
    _guid = Guid{};
    return;
  }
  for (size_t i = 0; i < 16; ++i) _guid[i] = bytes[i];
}

void UnityGuidWrapper::SetGuid(std::span<const uint8_t> bytes) {
  FromBytes(bytes);
  // The cached text was made for the previous GUID.
  base64cache.clear();
}

void UnityGuidWrapper::OnBeforeSerialize() {
  if (IsEmpty()) {
    // The empty GUID is stored as no bytes rather than sixteen zeros; FromBytes turns both into
    // the same value.
    _GUIDBytes.clear();
  } else {
    _GUIDBytes.assign(_guid.begin(), _guid.end());
  }
}

void UnityGuidWrapper::OnAfterDeserialize() { FromBytes(_GUIDBytes); }

}  // namespace game
