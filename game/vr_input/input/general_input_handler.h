#pragma once
// GeneralInputHandler: the game's global input step. Once a frame, from the game's update
// list, it turns three hand actions that belong to no tool into game-wide effects: the menu
// toggle opens or closes the panel menu, the baton toggle takes the baton out or puts it away,
// and the take-out-map action puts the hand-held map into a hand. The hands are
// `PlayerToolHand::leftHand` and `rightHand`; a step that needs a hand that does not exist yet
// (or has no handler) is skipped that frame.
//
// What the step did, and why it refused an asked action, is kept as a short list of outcomes
// (the first `kMaxOutcomes` of the run) and a count per kind, for reports and tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class GeneralInputHandler {
 public:
  enum class Action : uint8_t {
    MenuToggled,        // the panel menu was toggled
    BatonTakenOut,      // the right hand switched to the baton
    BatonCleared,       // the right hand put the baton back (motion controllers)
    BatonPutAwayLater,  // the baton was asked to put itself away after a delay
    BatonRefused,       // the baton toggle was pressed and nothing happened
    MapSpawned,         // the map was spawned into a hand's grab tool
    MapRefused,         // the take-out-map action was asked and no map came
    kCount,
  };
  struct Outcome {
    int frame = 0;
    Action action = Action::MenuToggled;
    bool rightHand = false;   // the hand it concerned (the map's hand; the baton is always right)
    std::string_view reason;  // why an asked action was refused; empty otherwise
  };
  static constexpr size_t kMaxOutcomes = 64;

  // The one handler, created on first use.
  static GeneralInputHandler& instance();
  // Adds the step to the game's update list; once per run (later calls do nothing).
  static void Initialize();
  static inline bool initialized = false;

  // The per-frame step.
  void PollGlobalInput();

  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  int Count(Action action) const { return counts_[static_cast<size_t>(action)]; }
  static std::string_view ActionName(Action action);
  // One line for reports: each action that happened with its count, a refusal with its
  // distinct reasons in the order they first came ("nothing" when nothing happened).
  std::string Summary() const;
  // Clears the outcomes and counts (a new run, or a test).
  void ResetRecord();

 private:
  GeneralInputHandler();
  void Record(Action action, bool rightHand, std::string_view reason = {});
  void PollMenu();
  void PollBaton();
  void PollMap();

  std::vector<Outcome> outcomes_;
  std::array<int, static_cast<size_t>(Action::kCount)> counts_{};
};

}  // namespace game
