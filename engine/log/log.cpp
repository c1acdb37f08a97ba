/*
 * Sends each message first to the live captures and then, if its level is high enough, to a
 * colored stderr logger. The Debug functions differ only in the type they pass to Write, which
 * does all the work. A capture registers itself on construction and unregisters on destruction.
 * One mutex guards the list of captures and each capture has its own for its entries, taken in
 * that order.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <atomic>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

std::atomic<LogContextNamer> g_namer{nullptr};
std::atomic<int> g_printLevel{static_cast<int>(LogType::Log)};

// The mutex and the list are function-local statics, created on first use, so a capture or message
// during static initialization elsewhere finds them ready.
std::mutex& CapturesMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> v;
  return v;
}

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("aerie");
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::trace);
    return l;
  }();
  return *logger;
}

void Write(LogType type, std::string_view message, const Object* context) {
  LogEntry e{type, std::string(message), {}};
  if (context) {
    if (auto namer = g_namer.load()) e.context = namer(context);
  }
  {
    // Holding the list lock while adding keeps a capture on another thread from being destroyed
    // halfway, since its destructor needs the same lock.
    std::lock_guard lock(CapturesMutex());
    for (auto* c : Captures()) c->Add(e);
  }
  // This relies on the declaration order of LogType: with the level at Warning (1), Log (0) stops
  // here, after it was captured.
  if (static_cast<int>(type) < g_printLevel.load()) return;
  spdlog::level::level_enum level = spdlog::level::info;
  switch (type) {
    case LogType::Log: level = spdlog::level::info; break;
    case LogType::Warning: level = spdlog::level::warn; break;
    case LogType::Error: level = spdlog::level::err; break;
    case LogType::Exception: level = spdlog::level::critical; break;
  }
  // The message is passed as an argument, not as the format, so braces in it are printed as they
  // are.
  if (e.context.empty())
    Logger().log(level, "{}", e.message);
  else
    Logger().log(level, "{} (context: {})", e.message, e.context);
}

}  // namespace

namespace Debug {
void Log(std::string_view m, const Object* c) { Write(LogType::Log, m, c); }
void LogWarning(std::string_view m, const Object* c) { Write(LogType::Warning, m, c); }
void LogError(std::string_view m, const Object* c) { Write(LogType::Error, m, c); }
void LogException(const std::exception& e, const Object* c) { Write(LogType::Exception, e.what(), c); }
void LogException(std::string_view what, const Object* c) { Write(LogType::Exception, what, c); }
void SetPrintLevel(LogType lowest) { g_printLevel.store(static_cast<int>(lowest)); }
}  // namespace Debug

void SetLogContextNamer(LogContextNamer namer) { g_namer.store(namer); }

LogCapture::LogCapture() {
  std::lock_guard lock(CapturesMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(CapturesMutex());
  auto& v = Captures();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void LogCapture::Add(const LogEntry& e) {
  std::lock_guard lock(mutex_);
  entries_.push_back(e);
}

// Returns a copy made under the lock, so the caller can walk it while other threads keep logging.
std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.type == type && e.message.find(text) != std::string::npos; });
}

size_t LogCapture::Count(LogType type) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.type == type; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine
