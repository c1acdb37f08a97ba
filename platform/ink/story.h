#pragma once
// Runs a compiled ink story (inkVersion 18 to 21) the way the reference runtime does.
//
// A Story is built from a parsed JSON document (any JsonView) or from JSON text, and is
// then used from one thread at a time; it keeps no global state and calls nothing outside
// itself except the game's bound external functions, observers and error handler, which
// run on the calling thread.
//
// Errors inside the story: with an error handler set they go to it (and Continue returns
// normally); without one, Continue throws a StoryException summarising them. Misuse of
// the API (continuing when the story cannot, a bad choice index, an unknown path, an
// undeclared variable, a missing external binding) always throws.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ink/ink_value.h"
#include "platform/ink/json_view.h"
#include "platform/ink/story_content.h"
#include "platform/ink/story_state.h"

namespace platform::ink {

enum class ErrorType { Author = 0, Warning = 1, Error = 2 };

class Story {
 public:
  static constexpr int kInkVersionCurrent = 21;
  static constexpr int kInkVersionMinimumCompatible = 18;

  using ErrorHandler = std::function<void(const std::string& message, ErrorType type)>;
  using ExternalFunction = std::function<Value(std::span<const Value> args)>;
  using VariableObserver = std::function<void(const std::string& name, const Value& value)>;
  using ObserverId = int;

  explicit Story(const JsonView& json);
  explicit Story(std::string_view jsonText);
  ~Story();
  Story(const Story&) = delete;
  Story& operator=(const Story&) = delete;

  // Runs until the next complete line and returns it.
  std::string Continue();
  std::string ContinueMaximally();
  bool canContinue() const;
  const std::string& currentText() const { return state_->currentText(); }
  const std::vector<std::string>& currentTags() const { return state_->currentTags(); }
  // Tags at the very start of the story; empty when there are none.
  std::vector<std::string> globalTags();
  std::vector<std::string> TagsForContentAtPath(std::string_view path);
  // The choices to pick from, as owned copies.
  std::vector<Choice> currentChoices() const;
  // The same choices read in place, copying nothing; valid until the story next changes.
  ChoicesView currentChoicesView() const;
  void ChooseChoiceIndex(int index);
  void ChoosePathString(std::string_view path, bool resetCallstack = true, std::span<const Value> args = {});
  void ResetState();

  // Runs the root-level function `name` with `args` from the game, leaving the story's
  // position, output and choices as they were; returns the function's value (Null for
  // none; a divert target as "-> path") and, when `textOutput` is given, the text it
  // printed. Throws for an unknown or empty name, bad arguments, a call while the story
  // is being continued, and a function that ends the story instead of returning.
  Value EvaluateFunction(std::string_view name, std::span<const Value> args = {}, std::string* textOutput = nullptr);

  // Flows: each has its own position, line and choices; variables, counts, turns and
  // the random generator are shared. A new flow has no position until ChoosePathString.
  // The default flow cannot be removed; removing the current flow switches to it first.
  // Refused while the story is being continued.
  void SwitchFlow(std::string_view name);
  void SwitchToDefaultFlow() { SwitchFlow(StoryState::kDefaultFlowName); }
  void RemoveFlow(std::string_view name);
  const std::string& currentFlowName() const { return state_->currentFlowName(); }
  bool currentFlowIsDefaultFlow() const { return state_->currentFlowIsDefaultFlow(); }
  std::vector<std::string> aliveFlowNames() const { return state_->aliveFlowNames(); }

  // Global variables. Get yields a Null value for an undeclared name; Set throws.
  Value GetVariable(std::string_view name) const;
  void SetVariable(std::string_view name, const Value& value);

  ObserverId ObserveVariable(std::string_view name, VariableObserver observer);
  // Removes one observer (from every variable it watches), or with a name only that
  // variable's observers; both given: that observer from that variable.
  void RemoveVariableObserver(ObserverId id = 0, std::string_view name = {});

  void BindExternalFunction(std::string_view name, ExternalFunction fn, bool lookaheadSafe = false);
  void UnbindExternalFunction(std::string_view name);
  bool allowExternalFunctionFallbacks = false;
  // A Continue that takes more steps than this without finishing a line stops with an
  // error instead of looping for ever.
  int64_t maxStepsPerContinue = 10'000'000;
  // A string longer than this (in bytes), or a line whose text would be, is an error: a
  // story that keeps doubling a string stops instead of exhausting memory.
  size_t maxStringLength = kMaxStringLength;

  ErrorHandler onError;

  StoryState& state() { return *state_; }
  const StoryState& state() const { return *state_; }
  int inkVersion() const { return inkVersion_; }

 private:
  friend class StoryState;

  struct External {
    ExternalFunction fn;
    bool lookaheadSafe = false;
  };
  struct Observer {
    ObserverId id;
    int global;
    VariableObserver fn;
  };

  void Load(const JsonView& json);
  Obj* ReadObject(const JsonView& json, JsonView::Node node, int depth);
  Container* ReadContainer(const JsonView& json, JsonView::Node node, int depth);
  void FinishContainer(Container* c);

  void ContinueInternal();
  bool ContinueSingleStep();
  void Step();
  void NextContent();
  bool IncrementContentPointer();
  bool PerformLogicAndFlowControl(Obj* obj);
  void PerformControlCommand(Cmd cmd);
  void ProcessChoice(ChoicePointObj* cp);
  // A blank record for a new choice: a spare one when there is one.
  std::shared_ptr<ChoiceRecord> NewChoiceRecord();
  // Empties `choices`, keeping as spares the records nothing else holds.
  void RecycleChoices(std::vector<std::shared_ptr<const ChoiceRecord>>& choices);
  // Makes the thread of `choice` the only one, as it was at the choice point.
  void RestoreChoiceThread(const ChoiceRecord& choice);
  bool TryFollowDefaultInvisibleChoice();
  void ChoosePath(const std::string& path, bool incrementingTurnIndex);
  void ChoosePath(Container* target, bool incrementingTurnIndex);
  void VisitContainer(Container* c, bool atStart);
  void VisitChangedContainersDueToDivert();
  void CallExternalFunction(const std::string& name, int numberOfArguments);
  void ValidateExternalBindings();
  void ValidateExternalBindings(Obj* obj, std::vector<std::string>& missing);
  int NextSequenceShuffleIndex();
  bool IsTruthy(const Value& v);
  Pointer PointerAtPath(std::string_view path);
  Pointer DivertTargetPointer(DivertObj* d);
  Container* ContainerAtPath(const std::string& path);
  Container* ChoiceTarget(ChoicePointObj* cp);
  void ResetGlobals();
  static void CheckArgumentTypes(std::span<const Value> args);

  // Variables.
  int GlobalIndex(std::string_view name) const;
  int DeclareGlobal(std::string_view name);
  bool GlobalVariableExists(std::string_view name) const;
  Value GetVariableWithName(std::string_view name, int contextIndex = -1) const;
  const Value* GetRawVariableWithName(std::string_view name, int contextIndex, Value& scratch) const;
  void Assign(const VarAssignObj* assign, Value value);
  void SetGlobal(int index, Value value);
  void SetTemporary(const std::string& name, Value value, bool declareNew, int contextIndex);
  int ContextForVariableNamed(std::string_view name) const;
  bool FindSingleItemList(std::string_view name, Value& out) const;
  void NotifyObservers(int global, const Value& value);

  int VisitCount(Container* c);
  int TurnsSince(Container* c);
  void IncrementVisitCount(Container* c);
  void RecordTurnIndexVisit(Container* c);

  [[noreturn]] void Error(const std::string& message);
  void CheckCallDepth();
  static constexpr size_t kMaxCallDepth = 10000;
  void AddError(const std::string& message, bool isWarning);
  void Warning(const std::string& message) { AddError(message, true); }

  void StateSnapshot();
  void RestoreStateSnapshot();
  void DiscardSnapshot();

  std::vector<std::unique_ptr<Obj>> objects_;
  Container* root_ = nullptr;
  int inkVersion_ = 0;
  ListDefinitions listDefs_;
  std::vector<Container*> countedContainers_;
  std::unordered_map<std::string, int> countedByPath_;
  // Lookups by name that must not allocate on the hot path.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <typename T>
  using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;
  std::vector<std::string> globalNames_;
  NameMap<int> globalIndex_;
  NameMap<ListItem> listItemsByName_;   // "item" (first definition wins) and "List.item"
  NameMap<Pointer> pointerCache_;       // exact resolutions of absolute paths
  NameMap<Container*> containerCache_;  // containers named by divert-target values

  std::unique_ptr<StoryState> state_;
  std::unique_ptr<StoryState> snapshot_;
  bool hasSnapshot_ = false;
  // The size of the text and the number of tags when the snapshot was taken.
  size_t snapshotTextSize_ = 0;
  size_t snapshotTagCount_ = 0;
  bool sawLookaheadUnsafeFunctionAfterNewline_ = false;
  bool hasValidatedExternals_ = false;
  bool globalsSealed_ = false;
  bool continueInterrupted_ = false;  // the last Continue ended by an exception of the game's  // every global is
                                      // declared: names can be resolved once
  int recursiveContinueCount_ = 0;

  std::unordered_map<std::string, External> externals_;
  std::vector<Observer> observers_;
  ObserverId nextObserverId_ = 1;
  // Records of choices no longer offered, with the storage of their thread, text and
  // tags, for the next choices to take over instead of allocating their own.
  std::vector<std::shared_ptr<ChoiceRecord>> spareChoices_;
  static constexpr size_t kMaxSpareChoices = 64;
  std::vector<std::string> choiceTagsScratch_;
  std::vector<int> changedScratch_;
  std::vector<const Value*> partsScratch_;
  std::vector<Container*> prevContainersScratch_;
};

}  // namespace platform::ink
