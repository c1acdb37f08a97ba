#pragma once
// The process: its argument list (program path first, as the command-line reader expects)
// and the quit request, which the app acts on at the end of the frame.

#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  static void SetCommandLineArgs(std::vector<std::string> args);
  static void SetCommandLineArgs(int argc, char** argv);
  static const std::vector<std::string>& GetCommandLineArgs();

  // Asks the app to stop after the current frame (World::Quit runs then).
  static void Quit();
  static bool quitRequested();
  static void ClearQuitRequest();
};

}  // namespace engine
