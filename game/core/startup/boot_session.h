#pragma once
// A headless session of the game: it boots the real start-up sequence from the first scene and
// then plays the part of the player through a short script: choose a save slot in the main
// menu, play for a while in the slot's world, save, quit to the main menu. The app runs it as
// the game's main job; the flow tests run it and check the order of what happened.
//
// Until the player and menu subsystems exist, the session makes the calls they will make: the
// slot choice the menu's buttons make, and the end of the player's first spawn.

#include <functional>
#include <string>
#include <vector>

namespace game {

class BootSession {
 public:
  enum class ActionKind { PickSlot, Play, Save, QuitToMenu };
  struct Action {
    Action(ActionKind k, std::string s = {}, float sec = 0.0f) : kind(k), slot(std::move(s)), seconds(sec) {}
    ActionKind kind;
    std::string slot;      // PickSlot: "NORMAL" or "EXPLORE"
    float seconds = 0.0f;  // Play: game time to play
  };
  // Something that happened, with the frame and the real time (seconds since start-up).
  struct Event {
    std::string what;
    int frame = 0;
    float time = 0.0f;
  };

  explicit BootSession(std::vector<Action> script);
  ~BootSession();
  BootSession(const BootSession&) = delete;
  BootSession& operator=(const BootSession&) = delete;

  // Called once a frame while the script plays in the slot's world, from the frame of the
  // first spawn on. The game's top module fills it with the main job's own steps; empty, play
  // is only waiting.
  static inline std::function<void()> playStep;
  // Called once every frame the session advances, from the first scene on (loading, the menu
  // and play alike); filled like playStep.
  static inline std::function<void()> frameStep;

  // The input timeline (content/input/<name>.yaml, or "none") the session plays from the moment
  // play begins; until then the devices hold its first keys. Empty (the default): none is
  // loaded. Set before Begin.
  void SetInputTimeline(std::string name) { inputTimeline_ = std::move(name); }

  // Loads the first scene and the input timeline. Call once, before the first frame (and after
  // game::InstallGame, which registers the content types and loads the layers the scenes name).
  void Begin();
  // After each frame: takes the script forward. False once the script is done.
  bool Advance();
  bool done() const { return done_; }
  // What the script waits for now, for a message when a run ends early.
  std::string waitingFor() const;

  const std::vector<Event>& events() const { return events_; }
  bool Happened(const std::string& what) const;
  // The position of the first such event, -1 when none.
  int IndexOf(const std::string& what, int from = 0) const;

  // The slot files written by the session's saves ("NORMAL.sav" ...), in order.
  const std::vector<std::string>& savesWritten() const { return saves_; }

  // The world has settled: a scene manager exists, nothing loads or activates, no loading screen.
  static bool Settled();
  static bool MenuReady();
  static bool WorldReady();

  // Records an engine scene notification ("loaded ", "unloaded ").
  void NoteScene(const char* what, const std::string& scene);

 private:
  void Note(const std::string& what);
  void WatchScenes();
  bool RunAction(const Action& action);
  // The top module's play step; what it throws is logged and the script goes on.
  static void RunPlayStep();

  std::vector<Action> script_;
  size_t next_ = 0;
  bool done_ = false;
  bool started_ = false;  // the current action has begun
  float playUntil_ = 0.0f;
  bool spawned_ = false;
  std::vector<Event> events_;
  std::vector<std::string> saves_;
  size_t seenHistory_ = 0;
  bool sawStartup_ = false;
  bool sawMenuMode_ = false;
  std::string inputTimeline_;
  bool inputStarted_ = false;
};

}  // namespace game
