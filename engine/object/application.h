#pragma once
// The process: its argument list (program path first, as the command-line reader expects),
// the quit request, which the app acts on at the end of the frame, and whether the game is
// playing: true in the game and its tests, false in a content tool that loads scenes only to
// read them (such a tool sets it before loading anything), so components can tell play from
// tooling.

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

  static bool isPlaying();
  static void SetIsPlaying(bool playing);
};

}  // namespace engine
