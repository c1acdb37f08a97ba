/*
 * Keeps the argument list, the quit request and the playing flag as process-wide state behind
 * static accessors. A world reset restores only the playing flag; the arguments and a pending quit
 * request outlive it, so the request stands until ClearQuitRequest.
 */
#include "engine/object/application.h"

#include "engine/object/world.h"

namespace engine {

namespace {
// Built on first use, so it is ready even for a caller that runs during static initialization.
std::vector<std::string>& Args() {
  static std::vector<std::string> args;
  return args;
}
bool g_quitRequested = false;
bool g_isPlaying = true;
// A fresh engine world is a playing one, so a test of a tool leaves nothing behind.
[[maybe_unused]] const int g_playingResetHook = World::AddResetHook([] { g_isPlaying = true; });
}  // namespace

void Application::SetCommandLineArgs(std::vector<std::string> args) { Args() = std::move(args); }

void Application::SetCommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  Args() = std::move(args);
}

const std::vector<std::string>& Application::GetCommandLineArgs() { return Args(); }

void Application::Quit() { g_quitRequested = true; }
bool Application::quitRequested() { return g_quitRequested; }
void Application::ClearQuitRequest() { g_quitRequested = false; }

bool Application::isPlaying() { return g_isPlaying; }
void Application::SetIsPlaying(bool playing) { g_isPlaying = playing; }

}  // namespace engine
