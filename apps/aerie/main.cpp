// aerie: the game, headless. Boots the engine on the content folder, runs the frame loop for a
// number of frames (or seconds of game time) and prints a short report of what happened.
//
// By default the run is repeatable: time is simulated at 72 frames per second and budgets read
// a deterministic stopwatch, so the same content and input give the same run and the same
// report on every machine. --real-time paces frames to the wall clock instead.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/object/application.h"
#include "engine/object/world.h"

namespace {

struct AppOptions {
  std::string contentDir = "content";
  int frames = 720;
  double seconds = -1.0;  // when set, run until this much game time has passed
  bool realTime = false;
};

void PrintUsage() {
  std::puts(
      "usage: aerie [--content DIR] [--frames N | --seconds S] [--real-time]\n"
      "  --content DIR  the game content folder (default: content)\n"
      "  --frames N     frames to run (default: 720, ten seconds at 72 Hz)\n"
      "  --seconds S    run until S seconds of game time have passed instead\n"
      "  --real-time    pace the frame loop to the wall clock instead of simulated time");
}

bool ParseNumber(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Returns 0 to go on, otherwise the exit code.
int ParseOptions(int argc, char** argv, AppOptions& opts) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "aerie: %.*s needs a value\n", static_cast<int>(name.size()), name.data());
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--content") {
      const char* v = value(a);
      if (!v) return 2;
      opts.contentDir = v;
    } else if (a == "--frames") {
      const char* v = value(a);
      double n = 0;
      if (!v || !ParseNumber(v, n) || n < 0 || n != std::floor(n) || n > 1e9) {
        std::fprintf(stderr, "aerie: --frames needs a whole number of frames, 0 or more\n");
        return 2;
      }
      opts.frames = static_cast<int>(n);
    } else if (a == "--seconds") {
      const char* v = value(a);
      double s = 0;
      if (!v || !ParseNumber(v, s) || s < 0 || s > 1e7) {
        std::fprintf(stderr, "aerie: --seconds needs a number of seconds, 0 or more\n");
        return 2;
      }
      opts.seconds = s;
    } else if (a == "--real-time") {
      opts.realTime = true;
    } else if (a == "--help" || a == "-h") {
      PrintUsage();
      return -1;
    }
    // Anything else is left to the game's own command-line reader (toggles such as NOVR or
    // LANG=de), which reads the whole argument list.
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions opts;
  if (int rc = ParseOptions(argc, argv, opts); rc != 0) return rc < 0 ? 0 : rc;
  engine::Application::SetCommandLineArgs(argc, argv);

  std::error_code ec;
  if (!std::filesystem::is_directory(opts.contentDir, ec)) {
    engine::Debug::LogError("aerie: the content folder \"" + opts.contentDir + "\" does not exist");
    return 1;
  }

  engine::DeterministicTickSource ticks;
  if (!opts.realTime) engine::Stopwatch::SetSource(&ticks);
  engine::World& world = engine::World::Current();
  engine::Time::SetMode(opts.realTime ? engine::TimeMode::RealTime : engine::TimeMode::Simulated);
  engine::Debug::Log("aerie starting on " + opts.contentDir);

  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / engine::Time::simulatedFrameRate()));
  auto nextFrame = Clock::now();
  int frames = 0;
  while (!engine::Application::quitRequested()) {
    if (opts.seconds >= 0 ? engine::Time::time() >= opts.seconds - 1e-6 : frames >= opts.frames) break;
    world.RunFrame();
    ++frames;
    if (opts.realTime) {
      nextFrame += frameTime;
      std::this_thread::sleep_until(nextFrame);
    }
  }
  const float gameTime = engine::Time::time();
  const size_t objects = world.objectCount();
  world.Quit();

  std::printf("aerie: content %s, %s time\n", opts.contentDir.c_str(), opts.realTime ? "real" : "simulated");
  std::printf("frames: %d\n", frames);
  if (!opts.realTime) std::printf("game time: %.3f s\n", gameTime);
  std::printf("objects at the end: %zu\n", objects);
  std::printf("frame loop stages: %zu\n", world.frameLoop().stages().size());
  engine::Stopwatch::SetSource(nullptr);
  return 0;
}
