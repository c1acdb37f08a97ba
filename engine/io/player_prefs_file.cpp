#include "engine/io/player_prefs_file.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/io/utf8.h"

namespace engine {
namespace {

constexpr std::string_view kBinaryTag = "tag:yaml.org,2002:binary";

// Keys up to this many bytes are written as simple keys. Escaped, a byte takes at most six
// characters ("\u0001"), so these stay well under the reader's 1,024-character limit.
constexpr size_t kLongKeyBytes = 64;

// A key as messages show it: long keys cut short.
std::string Shown(const std::string& key) { return key.size() <= 80 ? key : key.substr(0, 80) + "..."; }

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[(group >> 18) & 63];
    out += kBase64[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[group & 63] : '=';
  }
  return out;
}

// Base64 with its padding; white space (a folded scalar's line breaks) is skipped. The YAML
// library's own decoder is not used: it reads outside its table for bytes of 0x80 and above.
bool DecodeBase64(std::string_view text, std::string& out) {
  out.clear();
  uint32_t group = 0;
  int count = 0, padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=' && count >= 2)
      value = -1;
    else
      return false;
    if (value < 0) {
      ++padding;
      value = 0;
    } else if (padding > 0) {
      return false;  // nothing but padding after padding
    }
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out += static_cast<char>(group >> 16);
      if (padding < 2) out += static_cast<char>(group >> 8);
      if (padding < 1) out += static_cast<char>(group);
      if (padding > 0) padding = 3;  // the group with padding was the last
      group = 0;
      count = 0;
    }
  }
  return count == 0;
}

// A scalar's bytes: a !!binary scalar decoded, any other as it is. False for bad base64.
bool ScalarBytes(const YAML::Node& node, std::string& out) {
  if (node.Tag() != kBinaryTag) {
    out = node.Scalar();
    return true;
  }
  return DecodeBase64(node.Scalar(), out);
}

// A key or text as one YAML scalar on one line.
std::string Scalar(const std::string& bytes) {
  if (!PlayerPrefsFile::ReadsBackAsText(bytes)) {
    return "!!binary \"" + EncodeBase64(bytes) + "\"";
  }
  YAML::Emitter out;
  out.SetOutputCharset(YAML::EscapeNonAscii);
  out << YAML::DoubleQuoted << bytes;
  return out.good() ? std::string(out.c_str()) : std::string();
}

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

bool SameValue(const PlayerPrefsFile::Value& a, const PlayerPrefsFile::Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case PlayerPrefsFile::Kind::Int: return a.i == b.i;
    case PlayerPrefsFile::Kind::String: return a.s == b.s;
    case PlayerPrefsFile::Kind::Float:
      if (a.f != a.f && b.f != b.f) return std::signbit(a.f) == std::signbit(b.f);
      return FloatBits(a.f) == FloatBits(b.f);
  }
  return false;
}

}  // namespace

bool PlayerPrefsFile::ReadsBackAsText(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<uint8_t>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char c = ReadUtf8Char(s, i);
    if (c.length == 0) return false;
    // The reader turns noncharacters (U+FDD0 to U+FDEF, U+xFFFE and U+xFFFF) into something
    // else.
    if ((c.codePoint >= 0xFDD0 && c.codePoint <= 0xFDEF) || (c.codePoint & 0xFFFE) == 0xFFFE) return false;
    i += c.length;
  }
  return true;
}

std::string PlayerPrefsFile::Parse(const std::string& text, Table& table) {
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    return e.what();
  }
  if (!root.IsMap()) return "it is not a map of entries";
  YAML::Node version = root["version"];
  if (!version || !version.IsScalar() || version.Scalar() != "1") return "unknown version";
  YAML::Node entries = root["entries"];
  if (!entries || !entries.IsMap()) return "no entries";
  for (const auto& entry : entries) {
    std::string key;
    if (!entry.first.IsScalar()) return "a key is not text";
    if (!ScalarBytes(entry.first, key)) return "a key is not valid base64";
    const YAML::Node v = entry.second;
    if (!v.IsMap() || v.size() != 1) return fmt::format("the entry \"{}\" is not one typed value", Shown(key));
    const auto pair = *v.begin();
    if (!pair.first.IsScalar() || !pair.second.IsScalar())
      return fmt::format("the entry \"{}\" is not one typed value", Shown(key));
    const std::string kind = pair.first.Scalar();
    std::string valueText;
    if (!ScalarBytes(pair.second, valueText)) return fmt::format("the entry \"{}\" is not valid base64", Shown(key));
    Value value;
    if (kind == "int") {
      value.kind = Kind::Int;
      if (!ParseNumber(valueText, value.i)) return fmt::format("the entry \"{}\" is not a 32-bit integer", Shown(key));
    } else if (kind == "float") {
      value.kind = Kind::Float;
      if (!ParseNumber(valueText, value.f)) return fmt::format("the entry \"{}\" is not a float", Shown(key));
    } else if (kind == "string") {
      value.kind = Kind::String;
      value.s = std::move(valueText);
    } else {
      return fmt::format("the entry \"{}\" has the unknown kind \"{}\"", Shown(key), kind);
    }
    if (!table.emplace(key, std::move(value)).second) return fmt::format("the key \"{}\" is there twice", Shown(key));
  }
  return {};
}

std::string PlayerPrefsFile::Emit(const Table& table) {
  // Written line by line: the YAML writer's long-key form carries over into the keys of the
  // values after it, which the reader then refuses.
  std::string text = "version: 1\nentries:";
  if (table.empty()) text += " {}";
  text += "\n";
  for (const auto& [key, v] : table) {
    const std::string keyText = Scalar(key);
    std::string valueText;
    const char* kind = "";
    switch (v.kind) {
      case Kind::Int: kind = "int", valueText = fmt::format("\"{}\"", v.i); break;
      case Kind::Float: kind = "float", valueText = fmt::format("\"{}\"", v.f); break;
      case Kind::String: kind = "string", valueText = Scalar(v.s); break;
    }
    if (keyText.empty() || valueText.empty()) return {};
    if (key.size() <= kLongKeyBytes) {
      text += fmt::format("  {}: {{{}: {}}}\n", keyText, kind, valueText);
    } else {
      // After a long key the value is a block map: the reader fails on a flow map there once
      // the key is longer than 1,024 characters.
      text += fmt::format("  ? {}\n  : {}: {}\n", keyText, kind, valueText);
    }
  }
  return text;
}

bool PlayerPrefsFile::Same(const Table& a, const Table& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
  }
  return true;
}

}  // namespace engine
