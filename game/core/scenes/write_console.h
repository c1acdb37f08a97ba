#pragma once
// The game's debug console. It is silent in this build: every call discards its input, so the
// debug messages of the scene flow never appear. What matters goes to the engine's log.

#include <string_view>

namespace engine {
class Object;
}

namespace game {

class WriteConsole {
 public:
  static void Write(std::string_view) {}
  static void WriteLine(std::string_view) {}
  // A slice of a character array: `count` characters from `start`.
  static void WriteLine(const char*, int /*start*/, int /*count*/) {}
  static void WriteLineNoRealloc(std::string_view) {}
  static void Log(std::string_view) {}
  static void LogWarning(std::string_view) {}
  static void LogError(std::string_view) {}
  static void LogError(std::string_view, const engine::Object*) {}
  static void Flush() {}
};

}  // namespace game
