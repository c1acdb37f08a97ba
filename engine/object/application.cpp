#include "engine/object/application.h"

namespace engine {

namespace {
std::vector<std::string>& Args() {
  static std::vector<std::string> args;
  return args;
}
bool g_quitRequested = false;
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

}  // namespace engine
