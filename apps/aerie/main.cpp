// aerie: the game, headless. Boots the real start-up sequence on the content folder: the first
// scene, the persistent scene with its services, the lighting scene and the main menu; chooses a
// save slot (the call the menu's buttons make), brings in the slot's saved scenes or the
// starting scene behind the loading screen, plays for a moment, saves through the reduced frame
// loop, quits to the main menu and exits. It prints a short report of what happened.
//
// --frames or --seconds stop the run early, wherever the flow has got to. --input picks the input
// timeline (content/input/NAME.yaml) that plays the headset and controllers from the start of play.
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

#include <fmt/format.h>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/object/application.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/startup/boot_session.h"
#include "game/top/install_game.h"
#include "game/top/main_job.h"
#include "platform/input_timeline/input_timeline.h"
#include "platform/input_timeline/input_timeline_player.h"

namespace {

// Negative frames or seconds and an empty dataDir mean the option was not given. Zero is a real
// limit, so the code tests these numbers with >= 0 rather than for truth.
struct AppOptions {
  std::string contentDir = "content";
  std::string dataDir;    // the persistent-data folder; the user's data folder when empty
  int frames = -1;        // when set, stop after this many frames
  double seconds = -1.0;  // when set, run until this much game time has passed
  bool realTime = false;
  std::string slot = "NORMAL";
  double playSeconds = 251.0;
  std::string input = "default";  // the input timeline
};

// After the first visit of the slot is saved and left, the slot is picked again and played
// this long (the input timeline has ended by then): the report shows what that visit loaded.
constexpr float kRevisitSeconds = 10.0f;

// The flow ends on its own; a run that has not ended after this many frames has hung.
constexpr int kMaxFlowFrames = 200000;

// puts adds the last newline itself, so the final literal ends without one. The defaults quoted in
// the text are typed by hand and have to be kept in step with AppOptions.
void PrintUsage() {
  std::puts(
      "usage: aerie [--content DIR] [--data DIR] [--slot NORMAL|EXPLORE] [--play S]\n"
      "             [--frames N | --seconds S] [--real-time] [--input NAME]\n"
      "  --content DIR  the game content folder (default: content)\n"
      "  --data DIR     the persistent-data folder for saves and options (default: the user's)\n"
      "  --slot NAME    the save slot chosen in the main menu (default: NORMAL)\n"
      "  --play S       seconds of game time to play in the slot's world (default: 251)\n"
      "  --frames N     stop after N frames, wherever the flow has got to\n"
      "  --seconds S    stop once S seconds of game time have passed instead\n"
      "  --real-time    pace the frame loop to the wall clock instead of simulated time\n"
      "  --input NAME   the input timeline content/input/NAME.yaml played from the start of play\n"
      "                 (default: default; none: the rig at rest, the controllers present)");
}

// Accepts the text only when strtod consumes all of it, so "12" passes and "12abc" fails because
// end stops at the "a". The result is also written on failure, so callers must test the return
// value before using it.
bool ParseNumber(std::string_view text, double& out) {
  // strtod needs a terminated string, which a string_view does not promise, hence the copy.
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Empty text needs its own test, since strtod then consumes nothing and end already equals the
  // end of the string. isfinite turns away "nan", "inf" and overflowing input such as "1e999".
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Returns 0 to go on, otherwise the exit code.
int ParseOptions(int argc, char** argv, AppOptions& opts) {
  // Options are read left to right and the first bad one ends the parse. A repeated option
  // overwrites the earlier value.
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Fetches the argument after the current option and moves i onto it, so the loop does not read
    // the value as an option. With nothing left it prints a message and returns null, which each
    // caller has to check. The next argument is taken as it stands, even if it begins with dashes.
    auto value = [&](std::string_view name) -> const char* {
      if (i + 1 >= argc) {
        // A string_view may lack a terminator, so the length is passed along with the pointer.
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
      // The null test comes first, so ParseNumber never gets a missing value. Comparing with floor
      // rejects 2.5 but lets 1e3 through as 1000, and the 1e9 ceiling keeps the later cast inside
      // the range of int.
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
    } else if (a == "--data") {
      const char* v = value(a);
      if (!v) return 2;
      opts.dataDir = v;
    } else if (a == "--slot") {
      const char* v = value(a);
      // The short circuit on !v matters, because building a string_view from a null pointer is
      // undefined. The comparison is case-sensitive, so "normal" is refused.
      if (!v || (std::string_view(v) != "NORMAL" && std::string_view(v) != "EXPLORE")) {
        std::fprintf(stderr, "aerie: --slot needs NORMAL or EXPLORE\n");
        return 2;
      }
      opts.slot = v;
    } else if (a == "--play") {
      const char* v = value(a);
      double p = 0;
      if (!v || !ParseNumber(v, p) || p < 0 || p > 1e5) {
        std::fprintf(stderr, "aerie: --play needs a number of seconds, 0 or more\n");
        return 2;
      }
      opts.playSeconds = p;
    } else if (a == "--input") {
      const char* v = value(a);
      if (!v) return 2;
      opts.input = v;
    } else if (a == "--real-time") {
      opts.realTime = true;
    } else if (a == "--help" || a == "-h") {
      PrintUsage();
      // A negative result tells main to stop with exit code 0, which sets a help request apart
      // from the error code 2. Arguments after it are not looked at.
      return -1;
    }
    // Anything else is left to the game's own command-line reader (toggles such as NOVR or
    // LANG=de), which reads the whole argument list.
  }
  return 0;
}

// What the main job measured on the navigation meshes while it played.
void PrintNavigation(const game::MainJob::Navigation& nav) {
  // costStarted decides whether there is a section at all, while costTaken below only decides
  // whether the cost is a number or "not taken". A measurement can therefore be reported as begun
  // without a result.
  if (!nav.costStarted) {
    std::printf("navigation: nothing measured\n");
    return;
  }
  std::printf("navigation:\n");
  for (const auto& s : nav.scenes) std::printf("  %-28s %d tiles, %d polygons\n", s.scene.c_str(), s.tiles, s.polygons);
  if (nav.costTaken) {
    std::printf("  %-28s %.3f\n", "walking cost centre->perch", nav.cost);
  } else {
    std::printf("  %-28s not taken\n", "walking cost centre->perch");
  }
  const engine::Vector3 p = nav.lookout.position;
  std::printf("  %-28s polygon %u at (%.2f, %.2f, %.2f), %s\n", "lookout on the mesh", nav.lookout.polygon.polyRef, p.x,
              p.y, p.z, nav.lookoutValid ? "valid" : "invalid");
}

// What the main job heard while it played, and the pool after the quit to the menu.
void PrintAudio(const game::MainJob::Audio& audio) {
  if (!audio.sampled) {
    std::printf("audio: no middleware\n");
    return;
  }
  std::printf("audio:\n");
  for (const auto& g : audio.groups) {
    const std::string what = "group " + g.group;
    std::printf("  %-28s %d voice%s, at most %d playing at once\n", what.c_str(), g.voices, g.voices == 1 ? "" : "s",
                g.mostPlaying);
  }
  // The first two numbers come from the stored sample, but the count in use at the end is asked of
  // MainJob at this moment. It therefore describes the state when the report is printed.
  std::printf("  %-28s %d, at most %d in use; %d in use at the end\n", "pooled sources", audio.poolSize,
              audio.mostBorrowed, game::MainJob::PooledSourcesInUse());
  std::string songs;
  // The separator is chosen before the append takes effect, so the first song gets none: songs A
  // and B give "A -> B".
  for (const std::string& song : audio.songs) songs += (songs.empty() ? "" : " -> ") + song;
  std::printf("  %-28s %s, state %s, songs %s\n", "music", audio.musicConfig.c_str(), audio.musicState.c_str(),
              songs.empty() ? "none" : songs.c_str());
  std::printf("  %-28s %s\n", "mixer snapshot", audio.snapshot.c_str());
}

// The input timeline: its name and duration, and the presses played of each control.
void PrintInput() {
  // This section reads the timeline player itself instead of a MainJob record. A null current
  // timeline is the only case that skips the details.
  const auto& player = platform::input_timeline::InputTimelinePlayer::instance();
  const platform::input_timeline::InputTimeline* t = player.current();
  if (t == nullptr) {
    std::printf("input: none loaded\n");
    return;
  }
  std::string presses;
  for (const auto& p : player.PressesPlayed()) {
    // Each control reads as played/total, so 2/3 means that two of its three presses were played
    // before the run ended.
    presses += fmt::format("{}{} {}/{}", presses.empty() ? "" : ", ", p.field, p.played, p.total);
  }
  std::printf("input: %s, %.2f s, %.2f s played; presses: %s\n", t->name.c_str(), t->duration, player.elapsed(),
              presses.empty() ? "none" : presses.c_str());
}

void PrintRig(const game::MainJob::Rig& rig) {
  if (!rig.sampled) {
    std::printf("rig: no VR mode manager\n");
    return;
  }
  std::printf("rig:\n");
  std::printf("  %-28s %s\n", "configuration", rig.configuration.c_str());
  std::string modes;
  // Modes are joined in stored order, giving for example "A (frame 0) -> B (frame 90)".
  for (const auto& m : rig.modes) {
    if (!modes.empty()) modes += " -> ";
    modes += m.mode + " (frame " + std::to_string(m.frame) + ")";
  }
  std::printf("  %-28s %s\n", "controller mode", modes.c_str());
  std::printf("  %-28s %s\n", "global input", game::MainJob::GlobalInputSummary().c_str());
}

void PrintHand(const char* side, const game::MainJob::Hand& h) {
  std::printf("  %s hand\n", side);
  std::printf("    %-26s %s\n", "tool at the end", h.tool.c_str());
  std::string choices;
  for (const auto& c : h.choices) {
    if (!choices.empty()) choices += ", ";
    // An empty trigger name is itself an entry and prints as "none at 40". That differs from a
    // bare "none", which line-level output uses when the list holds no entries at all.
    choices += c.trigger.empty() ? std::string("none") : c.trigger + (c.byRay ? " (ray)" : " (overlap)");
    choices += " at " + std::to_string(c.frame);
  }
  std::printf("    %-26s %s\n", "triggers chosen", choices.empty() ? "none" : choices.c_str());
  std::string held;
  for (const auto& o : h.held) {
    if (!held.empty()) held += ", ";
    // A negative releaseFrame marks an object that was not let go, so the frame number is replaced
    // by "still held".
    held += o.object + " grabbed at " + std::to_string(o.grabFrame) +
            (o.releaseFrame < 0 ? std::string(", still held") : ", released at " + std::to_string(o.releaseFrame));
  }
  std::printf("    %-26s %s\n", "held", held.empty() ? "nothing" : held.c_str());
  std::string poses;
  for (const auto& p : h.poses) {
    if (!poses.empty()) poses += " -> ";
    // There are two kinds of nothing here: an entry with an empty pose prints "no pose fired" with
    // its frame, while an empty list prints "no glove" below.
    poses += (p.pose.empty() ? std::string("no pose fired") : p.pose) + " (" + std::to_string(p.frame) + ")";
  }
  std::printf("    %-26s %s\n", "glove poses", poses.empty() ? "no glove" : poses.c_str());
  // A negative peakFistFrame means no closing was recorded, so peakFist is printed only when the
  // frame is valid.
  if (h.peakFistFrame >= 0) {
    std::printf("    %-26s %.2f at frame %d\n", "glove fist at its closest", h.peakFist, h.peakFistFrame);
  } else {
    std::printf("    %-26s open throughout\n", "glove fist");
  }
}

void PrintHands(const game::MainJob::Hands& hands) {
  if (!hands.sampled) {
    std::printf("hands: not sampled\n");
    return;
  }
  std::printf("hands:\n");
  PrintHand("left", hands.left);
  PrintHand("right", hands.right);
}

// Joins frame numbers with commas, so 12 and 40 become "12, 40". An empty list gives an empty
// string, and the callers supply their own wording for that case.
std::string FrameList(const std::vector<int>& frames) {
  std::string out;
  for (int f : frames) out += (out.empty() ? "" : ", ") + std::to_string(f);
  return out;
}

void PrintInteractions(const game::MainJob::Interactions& w) {
  if (!w.sampled) {
    std::printf("world interactions: not sampled\n");
    return;
  }
  std::printf("world interactions:\n");
  // The opening and closing pieces depend on the same test, so strokes at frames 10 and 55 print
  // "2 (frames 10, 55)" and no strokes print just "0". The temporary string from FrameList lives
  // until printf returns, which keeps its c_str() valid.
  std::printf("  %-28s %zu%s%s%s\n", "pump strokes", w.strokes.size(), w.strokes.empty() ? "" : " (frames ",
              FrameList(w.strokes).c_str(), w.strokes.empty() ? "" : ")");
  std::printf("  %-28s %s\n", "save passes begun in play",
              w.savesStarted.empty() ? "none" : ("frames " + FrameList(w.savesStarted)).c_str());
  std::string placed;
  for (const auto& p : w.placed) {
    if (!placed.empty()) placed += ", ";
    placed += p.object + " -> " + p.where + " (" + std::to_string(p.frame) + ")";
  }
  std::printf("  %-28s %s\n", "pickups let go", placed.empty() ? "none" : placed.c_str());
  for (const auto& p : w.plots) {
    const std::string what = "farm plot " + p.plot;
    // An empty plant name marks a plot with nothing in it, and its frame is then left out.
    if (p.plant.empty()) {
      std::printf("  %-28s empty\n", what.c_str());
    } else {
      std::printf("  %-28s %s, since frame %d\n", what.c_str(), p.plant.c_str(), p.frame);
    }
  }
}

// The bird's flight graph over the meadow, the route test round the lookout and the bird.
void PrintBirdFlight(const game::MainJob::BirdFlight& b) {
  if (!b.sampled) {
    std::printf("bird flight: not sampled\n");
    return;
  }
  std::printf("bird flight:\n");
  std::printf("  %-28s %d nodes, %d connections\n", "flight graph", b.nodes, b.connections);
  std::string searches;
  // The index of each counter is the numeric value of a PathResult, so the array has to keep the
  // order of that enum. Results with a count of zero are skipped, and if all are zero the line
  // reads "none".
  for (size_t r = 0; r < b.searches.size(); ++r) {
    if (b.searches[r] == 0) continue;
    if (!searches.empty()) searches += ", ";
    searches += fmt::format("{} {}", b.searches[r], game::AStar3D::ToString(static_cast<game::AStar3D::PathResult>(r)));
  }
  std::printf("  %-28s %s\n", "searches round the lookout", searches.empty() ? "none" : searches.c_str());
  std::printf("  %-28s %d nodes\n", "longest route", b.longestRoute);
  std::printf("  %-28s %s, on %s\n", "the bird", b.state.c_str(), b.perch.c_str());
  std::string changes;
  for (const auto& c : b.changes) {
    if (!changes.empty()) changes += ", ";
    // The perch is compared with the literal text "none", not with an empty string. A change
    // without a perch prints as "state (120)", and one with a perch as "state on perch (120)".
    changes += c.perch == "none" ? fmt::format("{} ({})", c.state, c.frame)
                                 : fmt::format("{} on {} ({})", c.state, c.perch, c.frame);
  }
  std::printf("  %-28s %s\n", "flight states in play", changes.empty() ? "none" : changes.c_str());
  std::string perches;
  for (const std::string& p : b.perches) perches += (perches.empty() ? "" : ", ") + p;
  std::printf("  %-28s %s\n", "perches", perches.empty() ? "none" : perches.c_str());
  std::printf("  %-28s %d\n", "route nodes followed", b.routeNodesFollowed);
}

// What the bird's brain did in play: commands, what it carried and dropped, its boredom.
void PrintBirdBrain(const game::MainJob::BirdBrain& b) {
  if (!b.sampled) {
    std::printf("bird brain: not sampled\n");
    return;
  }
  // Turns events into "a (12), b (40)", or "none" for an empty list. It returns a string by value,
  // and calling c_str() on it inside the printf call is valid because the temporary lasts until
  // that statement ends.
  auto list = [](const std::vector<game::MainJob::BirdBrain::Event>& events) {
    std::string out;
    for (const auto& e : events) out += fmt::format("{}{} ({})", out.empty() ? "" : ", ", e.what, e.frame);
    return out.empty() ? std::string("none") : out;
  };
  std::printf("bird brain:\n");
  std::printf("  %-28s %d given, %d stored, %d replayed\n", "commands", b.commands, b.stored, b.replayed);
  std::printf("  %-28s %s\n", "targets announced", list(b.targets).c_str());
  std::printf("  %-28s %s\n", "held object", list(b.held).c_str());
  std::printf("  %-28s %s\n", "drops", list(b.drops).c_str());
  std::printf("  %-28s %s\n", "bored activities", list(b.activities).c_str());
}

// What the whistle did in play: its blows, the calls and commands they gave, the bird's time on
// the glove, its head lock there and the tosses that launched it.
void PrintWhistle(const game::MainJob::Whistle& w) {
  if (!w.sampled) {
    std::printf("whistle: not sampled\n");
    return;
  }
  // Same format as the list helper in PrintBirdBrain, spelled for this struct's own Event type. A
  // change to the layout has to be made in each of these helpers to keep the sections alike.
  auto list = [](const std::vector<game::MainJob::Whistle::Event>& events) {
    std::string out;
    for (const auto& e : events) out += fmt::format("{}{} ({})", out.empty() ? "" : ", ", e.what, e.frame);
    return out.empty() ? std::string("none") : out;
  };
  std::printf("whistle:\n");
  // A negative unlockedFrame stands for an unlock that did not happen.
  std::printf("  %-28s %s\n", "unlocked",
              w.unlockedFrame < 0 ? "never" : fmt::format("frame {}", w.unlockedFrame).c_str());
  std::printf("  %-28s %d heard, %d counted\n", "blows", w.blows, w.counted);
  std::printf("  %-28s %s\n", "calls", list(w.calls).c_str());
  std::printf("  %-28s %s\n", "commands", list(w.commands).c_str());
  std::printf("  %-28s %.2f s\n", "on the glove", w.handSeconds);
  std::printf("  %-28s %s\n", "head lock", list(w.lockStates).c_str());
  std::printf("  %-28s %s\n", "tosses", list(w.tosses).c_str());
}

// The care of the bird in play: stroking, trophies, pecks and food with its buffs, the top speed
// they give, the greetings of the right hand and the meat that drew the bird's interest.
void PrintBirdCare(const game::MainJob::BirdCare& c) {
  if (!c.sampled) {
    std::printf("bird care: not sampled\n");
    return;
  }
  auto list = [](const std::vector<game::MainJob::BirdCare::Event>& events) {
    std::string out;
    for (const auto& e : events) out += fmt::format("{}{} ({})", out.empty() ? "" : ", ", e.what, e.frame);
    return out.empty() ? std::string("none") : out;
  };
  // Puts the count before the frames: 12 and 40 give "2 (frames 12, 40)". The opening bracket is
  // written with the first element, so the closing one is added only when the list is not empty;
  // an empty list gives "0".
  auto frames = [](const std::vector<int>& at) {
    std::string out = fmt::format("{}", at.size());
    for (size_t i = 0; i < at.size(); ++i) out += fmt::format("{}{}", i == 0 ? " (frames " : ", ", at[i]);
    return at.empty() ? out : out + ")";
  };
  std::printf("bird care:\n");
  std::printf("  %-28s %.2f s in %d stroke%s\n", "stroked", c.strokeSeconds, c.strokes, c.strokes == 1 ? "" : "s");
  std::printf("  %-28s %s\n", "trophies", list(c.trophies).c_str());
  std::printf("  %-28s %s\n", "pecks", list(c.pecks).c_str());
  std::printf("  %-28s %s\n", "foods eaten", list(c.foods).c_str());
  std::printf("  %-28s %s\n", "top speed", list(c.topSpeeds).c_str());
  std::printf("  %-28s %s\n", "handshakes", frames(c.handshakes).c_str());
  std::printf("  %-28s %s\n", "fist bumps", frames(c.fistBumps).c_str());
  std::printf("  %-28s %s\n", "meat", list(c.meat).c_str());
}

// The bird's gear in play: the current bird and its switches, its gear per socket, the digs,
// the sonar's reveals and what a second visit of the slot loaded.
void PrintBirdGear(const game::MainJob::BirdGear& g) {
  if (!g.sampled) {
    std::printf("bird gear: not sampled\n");
    return;
  }
  auto list = [](const std::vector<game::MainJob::BirdGear::Event>& events) {
    std::string out;
    for (const auto& e : events) out += fmt::format("{}{} ({})", out.empty() ? "" : ", ", e.what, e.frame);
    return out.empty() ? std::string("none") : out;
  };
  std::printf("bird gear:\n");
  std::printf("  %-28s %s\n", "current bird", list(g.birds).c_str());
  std::printf("  %-28s %s\n", "worn", list(g.worn).c_str());
  std::printf("  %-28s %s\n", "digs", list(g.digs).c_str());
  // The revisit text is filled by the second PickSlot that main queues. A run stopped before that
  // point prints "none", and revisitFrame is then not shown.
  std::printf("  %-28s %s\n", "sonar reveals", list(g.reveals).c_str());
  std::printf("  %-28s %s\n", "second visit",
              g.revisit.empty() ? "none" : fmt::format("{} ({})", g.revisit, g.revisitFrame).c_str());
}

void PrintEffects(const game::MainJob::Effects& e) {
  if (!e.sampled) {
    std::printf("effects: not sampled\n");
    return;
  }
  std::printf("effects:\n");
  std::string surfaces;
  for (const auto& s : e.surfaces) {
    if (!surfaces.empty()) surfaces += ", ";
    surfaces += fmt::format("{} (frame {})", s.type, s.frame);
  }
  std::printf("  %-28s %s\n", "surface under the rig", surfaces.empty() ? "none" : surfaces.c_str());
  // Shared by the whip and lantern lines: a negative frame means the step was not reached and
  // prints "never".
  const auto at = [](int frame) { return frame < 0 ? std::string("never") : fmt::format("frame {}", frame); };
  std::printf("  %-28s thrown %s, at the post %s, pulled back %s, home %s\n", "the scarecrow's whip",
              at(e.whipThrown).c_str(), at(e.whipAtPost).c_str(), at(e.whipPulled).c_str(), at(e.whipHome).c_str());
  std::printf("  %-28s light %.2f of %.2f, full since %s\n", "the lantern", e.lanternLevel, e.lanternFull,
              at(e.lanternFullFrame).c_str());
}

void PrintPresentation(const game::MainJob::Presentation& p) {
  if (!p.sampled) {
    std::printf("presentation: nothing sampled\n");
    return;
  }
  std::printf("presentation:\n");
  for (size_t i = 0; i < p.blends.size(); ++i) {
    const auto& b = p.blends[i];
    // Blends are numbered from 1 in the report, so index 0 is "lighting blend 1".
    const std::string what = "lighting blend " + std::to_string(i + 1);
    // Three cases are told apart here. Equal frames with negative seconds mean there was nothing
    // to blend, a negative endFrame means the blend was still running, and the rest finished. Both
    // parts of the first test are needed: a blend that starts and ends on frame 90 with zero
    // seconds counts as finished and prints "frames 90 to 90".
    if (b.endFrame == b.startFrame && b.seconds < 0) {
      std::printf("  %-28s frame %d, nothing to blend\n", what.c_str(), b.startFrame);
    } else if (b.endFrame < 0) {
      std::printf("  %-28s frame %d on, %.2f s, unfinished\n", what.c_str(), b.startFrame, b.seconds);
    } else {
      std::printf("  %-28s frames %d to %d, %.2f s\n", what.c_str(), b.startFrame, b.endFrame, b.seconds);
    }
  }
  std::printf("  %-28s sun %s, fog ramp %s\n", "lighting at the end of play", p.sun.c_str(), p.fogRamp ? "on" : "off");
  // Without a timeline name, the played frames, the gate state and the clips are all left out.
  if (p.timeline.empty()) {
    std::printf("  %-28s none\n", "intro timeline");
  } else {
    std::printf("  %-28s %s, played frames %d to %d; gate %s\n", "intro timeline", p.timeline.c_str(), p.playedFrom,
                p.playedTo, p.gateState.c_str());
    for (const auto& c : p.clips) {
      const std::string what = "  clip " + c.name;
      std::printf("  %-28s track %s, %.2f to %.2f s\n", what.c_str(), c.track.c_str(), c.start, c.end);
    }
  }
  // The first pair counts every frame with the fade up, and the second pair only those that no
  // loading screen hid. The number in brackets is the part of each at full cover.
  std::printf("  %-28s covered %d frames (%d fully), %d of them (%d fully) with no loading screen over it\n",
              "screen fade", p.fadeFrames, p.fadeFullFrames, p.fadeSeenFrames, p.fadeSeenFullFrames);
  std::printf("  %-28s OFF for %d frames in %d spell%s; %s at the end\n", "post-processing override",
              p.overrideOffFrames, p.overrideOffSpells, p.overrideOffSpells == 1 ? "" : "s", p.overrideAtEnd.c_str());
}

// Reads the singletons and the session as they are now, so it has to run before main shuts the
// world down. The object and stage counts are passed in by value.
void PrintReport(const AppOptions& opts, const game::BootSession& session, int frames, float gameTime, size_t objects,
                 size_t stages) {
  std::printf("aerie: content %s, %s time\n", opts.contentDir.c_str(), opts.realTime ? "real" : "simulated");
  std::printf("frames: %d\n", frames);
  // Game time is printed for simulated runs only, where the same input gives the same figure.
  if (!opts.realTime) std::printf("game time: %.3f s\n", gameTime);
  std::printf("scenes:\n");
  for (const auto& e : session.events()) {
    // rfind with position 0 can match only at the start, so it works as a starts-with test. This
    // section keeps completed loads, completed unloads and refusals.
    if (e.what.rfind("loaded ", 0) == 0 || e.what.rfind("unloaded ", 0) == 0 || e.what.rfind("refused ", 0) == 0) {
      std::printf("  %-28s frame %6d  %8.2f s\n", e.what.c_str(), e.frame, e.time);
    }
  }
  std::printf("flow:\n");
  for (const auto& e : session.events()) {
    // "unload" has no trailing space here, so it covers both "unload X" and "unloaded X". Events
    // beginning with "load " or "unload " therefore appear in neither section, and "flow" keeps
    // only what is not about scene loading.
    if (e.what.rfind("loaded ", 0) == 0 || e.what.rfind("unload", 0) == 0 || e.what.rfind("load ", 0) == 0 ||
        e.what.rfind("refused ", 0) == 0) {
      continue;
    }
    std::printf("  %-28s frame %6d  %8.2f s\n", e.what.c_str(), e.frame, e.time);
  }
  const auto& awake = game::GameObjectAwakeManager::instance();
  // The division by 10000 turns ticks into milliseconds, so 25000 ticks print as 2.500 ms.
  std::printf("activation: %d roots woken, %.3f ms of budgeted work\n", awake.rootsActivated,
              static_cast<double>(awake.totalWorkTicks) / 10000.0);
  PrintNavigation(game::MainJob::instance().navigation());
  PrintAudio(game::MainJob::instance().audio());
  PrintInput();
  PrintPresentation(game::MainJob::instance().presentation());
  PrintRig(game::MainJob::instance().rig());
  PrintHands(game::MainJob::instance().hands());
  PrintInteractions(game::MainJob::instance().interactions());
  PrintBirdFlight(game::MainJob::instance().birdFlight());
  PrintBirdBrain(game::MainJob::instance().birdBrain());
  PrintWhistle(game::MainJob::instance().whistle());
  PrintBirdCare(game::MainJob::instance().birdCare());
  PrintBirdGear(game::MainJob::instance().birdGear());
  PrintEffects(game::MainJob::instance().effects());
  if (session.savesWritten().empty()) {
    std::printf("save: none written\n");
  } else {
    for (const std::string& file : session.savesWritten()) {
      size_t bytes = 0;
      // The file is read whole only to learn its size. If reading throws, bytes stays 0 and the
      // report goes on, so "0 bytes" can also mean that the file could not be read.
      try {
        bytes = engine::File::ReadAllBytes(engine::DataFolders::PersistentFile(file)).size();
      } catch (const std::exception&) {
      }
      std::printf("save: %s (%zu bytes)\n", file.c_str(), bytes);
    }
  }
  std::printf("objects at the end: %zu\n", objects);
  std::printf("frame loop stages: %zu\n", stages);
}

}  // namespace

// Checks the options and paths first, then sets the global services, installs the game and runs
// frames until the flow or a limit ends. It returns 0 on success or help, 1 for a missing content
// folder or a hung flow, and 2 for bad options.
int main(int argc, char** argv) {
  AppOptions opts;
  if (int rc = ParseOptions(argc, argv, opts); rc != 0) return rc < 0 ? 0 : rc;
  // The whole argument list is handed over before InstallGame, including the words ParseOptions
  // passed over, so the game's own reader can find its toggles.
  engine::Application::SetCommandLineArgs(argc, argv);

  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so a missing
  // folder and an unreadable path both end here.
  if (!std::filesystem::is_directory(opts.contentDir, ec)) {
    engine::Debug::LogError("aerie: the content folder \"" + opts.contentDir + "\" does not exist");
    return 1;
  }
  engine::ContentLibrary::SetRoot(opts.contentDir);
  engine::DataFolders::SetStreamingAssetsPath((std::filesystem::path(opts.contentDir) / "StreamingAssets").string());
  if (!opts.dataDir.empty()) engine::DataFolders::SetPersistentDataPath(opts.dataDir);
  // The check takes only the timeline's name, so it comes after the content root has been set. A
  // wrong name ends the run before the game is installed.
  if (!platform::input_timeline::InputTimeline::Exists(opts.input)) {
    std::fprintf(stderr, "aerie: --input: there is no input timeline %s/%s/%s.yaml\n", opts.contentDir.c_str(),
                 platform::input_timeline::InputTimeline::kFolder, opts.input.c_str());
    return 2;
  }

  // The stopwatch is given the address of this local object, so it must stay alive for the whole
  // run. The source is reset at the end of main before the object goes out of scope.
  engine::DeterministicTickSource ticks;
  if (!opts.realTime) engine::Stopwatch::SetSource(&ticks);
  engine::World& world = engine::World::Current();
  engine::Time::SetMode(opts.realTime ? engine::TimeMode::RealTime : engine::TimeMode::Simulated);
  engine::Debug::Log("aerie starting on " + opts.contentDir);
  game::InstallGame();

  using Action = game::BootSession::Action;
  using Kind = game::BootSession::ActionKind;
  // The actions run as a queue. The first visit is saved before the quit, so the second PickSlot
  // of the same slot has a save to load; the second visit quits without another Save action. With
  // the default options the two Play steps add up to 251 + 10 = 261 seconds.
  game::BootSession session({Action{Kind::PickSlot, opts.slot},
                             Action{Kind::Play, "", static_cast<float>(opts.playSeconds)}, Action{Kind::Save},
                             Action{Kind::QuitToMenu}, Action{Kind::PickSlot, opts.slot},
                             Action{Kind::Play, "", kRevisitSeconds}, Action{Kind::QuitToMenu}});
  session.SetInputTimeline(opts.input);
  session.Begin();

  using Clock = std::chrono::steady_clock;
  // The frame length is rounded down to whole clock ticks. At 72 frames per second it is about
  // 13.89 ms.
  const auto frameTime = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / engine::Time::simulatedFrameRate()));
  auto nextFrame = Clock::now();
  int frames = 0;
  // True when the user gave either limit. It also changes what the end of the flow means: a
  // limited run keeps going until its limit, and it cannot be reported as hung.
  const bool limited = opts.frames >= 0 || opts.seconds >= 0;
  while (!engine::Application::quitRequested()) {
    // --seconds wins when both limits are given, and frames are then not counted against a cap.
    // The margin of 1e-6 stops a time that falls just short of the target through rounding from
    // costing one more frame. The test precedes the frame, so --frames 0 runs none.
    if (opts.seconds >= 0 ? engine::Time::time() >= opts.seconds - 1e-6
                          : frames >= (opts.frames >= 0 ? opts.frames : kMaxFlowFrames))
      break;
    world.RunFrame();
    ++frames;
    // Advance stands first in the condition so that it is called after each frame, also in limited
    // runs. Swapping the operands would leave the flow stuck whenever a limit is set.
    if (!session.Advance() && !limited) break;
    if (opts.realTime) {
      // The deadline moves by a fixed step from the previous deadline, not from the current time.
      // A slow frame is thus made up by shorter sleeps afterwards instead of delaying all later
      // frames.
      nextFrame += frameTime;
      std::this_thread::sleep_until(nextFrame);
    }
  }
  // These figures are taken before world.Quit(), so they describe the world as the last frame left
  // it.
  const float gameTime = engine::Time::time();
  const size_t objects = world.objectCount();
  const size_t stages = world.frameLoop().stages().size();
  PrintReport(opts, session, frames, gameTime, objects, stages);
  // Only an unlimited run whose session is not done counts as hung, whether it reached
  // kMaxFlowFrames or the application asked to quit first. The message names what the session was
  // waiting for.
  const bool hung = !limited && !session.done();
  if (hung) std::fprintf(stderr, "aerie: the run ended while waiting for %s\n", session.waitingFor().c_str());
  world.Quit();
  // Detaches the local tick source before it is destroyed, so the stopwatch is not left with a
  // dangling pointer.
  engine::Stopwatch::SetSource(nullptr);
  return hung ? 1 : 0;
}
