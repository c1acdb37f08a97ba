/*
 * Answers queries about the command line from a parse that is kept for the life of the process.
 * Both GetValue overloads check their index, then call Parse, which fills the shared Parsed record
 * on the first call and returns it unchanged afterwards. ResetForTests empties that record, so the
 * next query parses again.
 */
#include "game/core/options/command_line_helper.h"

#include <array>
#include <string_view>

#include "engine/log/log.h"
#include "engine/object/application.h"
#include "engine/object/world.h"

namespace game {

namespace {

constexpr size_t kToggleCount = static_cast<size_t>(CommandLineHelper::CommandLineToggleValues::COUNT);
constexpr size_t kParameterCount = static_cast<size_t>(CommandLineHelper::CommandLineParameters::COUNT);

// Indexed by enumerator value, so the order must follow the enums. Names must be lower case,
// because they are compared with lower-cased arguments.
constexpr std::array<std::string_view, kToggleCount> kToggleNames = {"openvr", "oculusvr", "novr"};
constexpr std::array<std::string_view, kParameterCount> kParameterNames = {"lang"};

struct Parsed {
  bool done = false;
  std::array<bool, kToggleCount> commandLineToggleValues{};
  std::array<std::optional<std::string>, kParameterCount> commandLineParamValues{};
};

Parsed& P() {
  // A local static is built on first use, so a query made during static initialisation still finds
  // it ready.
  static Parsed p;
  return p;
}

// Lower case independent of any locale: only the ASCII letters change.
std::string ToLowerInvariant(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

const Parsed& Parse() {
  Parsed& p = P();
  if (p.done) return p;
  p.done = true;
  for (const std::string& raw : engine::Application::GetCommandLineArgs()) {
    const std::string arg = ToLowerInvariant(raw);
    for (size_t t = 0; t < kToggleNames.size(); ++t) {
      if (arg == kToggleNames[t]) p.commandLineToggleValues[t] = true;
    }
    for (size_t i = 0; i < kParameterNames.size(); ++i) {
      const std::string_view name = kParameterNames[i];
      // The length check rejects a bare "lang", and the "=" check rejects "language=x". "LANG=De"
      // yields "de", while "lang=" yields an empty string, which differs from an absent parameter.
      if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        p.commandLineParamValues[i] = arg.substr(name.size() + 1);
      }
    }
  }
  return p;
}

const int resetHook = engine::World::AddResetHook([] { CommandLineHelper::ResetForTests(); });

}  // namespace

bool CommandLineHelper::GetValue(CommandLineToggleValues toggle) {
  // A negative enum value becomes a huge size_t, so the one comparison below covers both ends of
  // the range as well as COUNT.
  const auto t = static_cast<size_t>(toggle);
  if (t >= kToggleCount) {
    engine::Debug::LogError("CommandLineHelper::GetValue: no such toggle");
    return false;
  }
  return Parse().commandLineToggleValues[t];
}

std::optional<std::string> CommandLineHelper::GetValue(CommandLineParameters parameter) {
  const auto i = static_cast<size_t>(parameter);
  if (i >= kParameterCount) {
    engine::Debug::LogError("CommandLineHelper::GetValue: no such parameter");
    return std::nullopt;
  }
  return Parse().commandLineParamValues[i];
}

void CommandLineHelper::ResetForTests() { P() = Parsed{}; }

}  // namespace game
