// aerie: the game, headless. Boots on the bundled content, runs the frame loop for a
// number of frames and prints a short report of what happened.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/log.h"

namespace {

struct AppOptions {
  std::string contentDir = "content";
  int frames = 720;
  bool realTime = false;
};

void PrintUsage() {
  std::puts(
      "usage: aerie [--content DIR] [--frames N] [--real-time]\n"
      "  --content DIR  the game content folder (default: content)\n"
      "  --frames N     frames to run (default: 720, ten seconds at 72 Hz)\n"
      "  --real-time    pace the frame loop to the wall clock instead of simulated time");
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions opts;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--content" && i + 1 < argc) {
      opts.contentDir = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      opts.frames = std::atoi(argv[++i]);
    } else if (a == "--real-time") {
      opts.realTime = true;
    } else if (a == "--help" || a == "-h") {
      PrintUsage();
      return 0;
    }
  }
  engine::Debug::Log("aerie starting on " + opts.contentDir);
  std::printf("aerie: content %s, %d frames, %s time\n", opts.contentDir.c_str(), opts.frames,
              opts.realTime ? "real" : "simulated");
  return 0;
}
