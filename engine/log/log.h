#pragma once
// The engine log: info, warning, error and exception messages, each with an optional
// context object, written through spdlog. Tests read what was logged through LogCapture.

#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

class Object;

enum class LogType { Log, Warning, Error, Exception };

struct LogEntry {
  LogType type;
  std::string message;
  std::string context;  // name of the context object, empty when there was none
};

namespace Debug {
void Log(std::string_view message, const Object* context = nullptr);
void LogWarning(std::string_view message, const Object* context = nullptr);
void LogError(std::string_view message, const Object* context = nullptr);
void LogException(const std::exception& e, const Object* context = nullptr);
void LogException(std::string_view what, const Object* context = nullptr);

template <typename... Args>
void LogFormat(fmt::format_string<Args...> f, Args&&... args) {
  Log(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarningFormat(fmt::format_string<Args...> f, Args&&... args) {
  LogWarning(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogErrorFormat(fmt::format_string<Args...> f, Args&&... args) {
  LogError(fmt::format(f, std::forward<Args>(args)...));
}

// Below this level messages are not printed (they are still captured).
void SetPrintLevel(LogType lowest);
}  // namespace Debug

// The object layer installs this so that log lines can name their context object.
using LogContextNamer = std::string (*)(const Object*);
void SetLogContextNamer(LogContextNamer namer);

// Collects every message logged, from any thread, while it lives. Captures nest:
// each live capture sees every message.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // Whether a message of this type contains the text.
  bool Contains(LogType type, std::string_view text) const;
  size_t Count(LogType type) const;
  void Clear();

  void Add(const LogEntry& e);

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

}  // namespace engine
