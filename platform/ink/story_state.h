#pragma once
// Everything that changes while a story runs: call stacks, output, choices, variables,
// visit counts, turns and the random generator; saved to and loaded from JSON in the
// reference runtime's save format (inkSaveVersion 10, loads 8 and up).
#include <climits>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ink/ink_value.h"
#include "platform/ink/output_stream.h"
#include "platform/ink/simple_json.h"
#include "platform/ink/story_content.h"

namespace platform::ink {

class Story;

struct CallStackElement {
  PushPopType type = PushPopType::Tunnel;
  Pointer pointer;
  bool inExpressionEvaluation = false;
  std::vector<std::pair<std::string, Value>> temps;
  int evaluationStackHeightWhenPushed = 0;
  int functionStartInOutputStream = -1;

  const Value* FindTemp(std::string_view name) const {
    for (const auto& t : temps)
      if (t.first == name) return &t.second;
    return nullptr;
  }
};

struct CallStackThread {
  std::vector<CallStackElement> callstack;
  int threadIndex = 0;
  Pointer previousPointer;
};

struct CallStack {
  std::vector<CallStackThread> threads;
  int threadCounter = 0;

  CallStackThread& currentThread() { return threads.back(); }
  const CallStackThread& currentThread() const { return threads.back(); }
  std::vector<CallStackElement>& elements() { return threads.back().callstack; }
  CallStackElement& currentElement() { return threads.back().callstack.back(); }
  const CallStackElement& currentElement() const { return threads.back().callstack.back(); }
  int currentElementIndex() const { return static_cast<int>(threads.back().callstack.size()) - 1; }
  bool canPop() const { return threads.back().callstack.size() > 1; }
  bool CanPop(PushPopType t) const { return canPop() && currentElement().type == t; }
  bool canPopThread() const { return threads.size() > 1 && !elementIsEvaluateFromGame(); }
  bool elementIsEvaluateFromGame() const { return currentElement().type == PushPopType::FunctionEvaluationFromGame; }
  CallStackThread ForkThread() {
    CallStackThread t = currentThread();
    t.threadIndex = ++threadCounter;
    return t;
  }
  // The same into `t`, reusing the storage it already has.
  void ForkThreadInto(CallStackThread& t) {
    t = currentThread();
    t.threadIndex = ++threadCounter;
  }
  void Reset(Container* root) {
    threads.clear();
    threads.emplace_back();
    CallStackElement e;
    e.pointer = Pointer::StartOf(root);
    threads[0].callstack.push_back(std::move(e));
  }
};

// A choice as it was generated, shared (never changed) between the state and its copies.
// The story recycles a record, with its storage, once nothing holds it any more.
struct ChoiceRecord {
  std::string text;
  Container* target = nullptr;
  const Obj* source = nullptr;   // the choice point; null for a loaded one not found
  std::string loadedSourcePath;  // the saved path when `source` is null
  std::string SourcePath() const;
  bool isInvisibleDefault = false;
  std::vector<std::string> tags;
  int originalThreadIndex = 0;
  CallStackThread thread;  // the thread as it was at the choice point
};

// A choice as the game sees it.
struct Choice {
  std::string text;
  int index = 0;
  std::vector<std::string> tags;
  std::string pathStringOnChoice;
  std::string sourcePath;
  int originalThreadIndex = 0;
};

// A current choice read in place: what a Choice holds, without copying any of it. Valid
// until the story next changes (a Continue, a choice, a path, a reset, a state load, a
// flow switch), like the ChoicesView it came from.
class ChoiceView {
 public:
  ChoiceView(const ChoiceRecord& record, int index) : record_(&record), index_(index) {}
  const std::string& text() const { return record_->text; }
  int index() const { return index_; }
  const std::vector<std::string>& tags() const { return record_->tags; }
  const std::string& pathStringOnChoice() const { return record_->target->path; }
  // The path of the choice point, built on each call.
  std::string sourcePath() const { return record_->SourcePath(); }
  int originalThreadIndex() const { return record_->originalThreadIndex; }
  // An owned copy, for keeping past the next change of the story.
  Choice ToChoice() const;

 private:
  const ChoiceRecord* record_;
  int index_;
};

// The choices the game may pick from, in order, invisible default choices left out;
// indexes are those ChooseChoiceIndex takes.
class ChoicesView {
 public:
  using Record = std::shared_ptr<const ChoiceRecord>;

  class Iterator {
   public:
    using value_type = ChoiceView;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    Iterator() = default;
    ChoiceView operator*() const { return ChoiceView(**at_, index_); }
    Iterator& operator++() {
      ++index_;
      at_ = SkipInvisible(at_ + 1, end_);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    friend class ChoicesView;
    Iterator(const Record* at, const Record* end, int index) : at_(SkipInvisible(at, end)), end_(end), index_(index) {}
    const Record* at_ = nullptr;
    const Record* end_ = nullptr;
    int index_ = 0;
  };

  ChoicesView() = default;
  // The visible ones among `records`, which must outlive the view and not change.
  explicit ChoicesView(const std::vector<Record>& records);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Throws StoryException for an index not below size().
  ChoiceView operator[](size_t index) const;
  Iterator begin() const { return Iterator(records_, records_ + count_, 0); }
  Iterator end() const { return Iterator(records_ + count_, records_ + count_, static_cast<int>(size_)); }

 private:
  static const Record* SkipInvisible(const Record* at, const Record* end) {
    while (at != end && (*at)->isInvisibleDefault) ++at;
    return at;
  }

  const Record* records_ = nullptr;
  size_t count_ = 0;  // records, visible or not
  size_t size_ = 0;   // visible records
};

class StoryState {
 public:
  static constexpr int kInkSaveVersion = 10;
  static constexpr int kMinCompatibleLoadVersion = 8;
  static constexpr int kNoTurn = INT_MIN;

  explicit StoryState(Story* story);

  // Save format.
  std::string ToJson() const;
  void LoadJson(std::string_view json);
  // The second half of a two-step restore: install a dictionary parsed earlier.
  void LoadJsonObj(const JsonValue& dict);

  int VisitCountAtPathString(std::string_view path) const;
  int currentTurnIndex() const { return currentTurnIndex_; }
  int64_t storySeed() const { return storySeed_; }
  void setStorySeed(int64_t seed) { storySeed_ = ToInt64(static_cast<double>(seed)); }
  int64_t previousRandom() const { return previousRandom_; }
  void setPreviousRandom(int64_t r) { previousRandom_ = ToInt64(static_cast<double>(r)); }
  const std::vector<std::string>& currentErrors() const { return errors_; }
  const std::vector<std::string>& currentWarnings() const { return warnings_; }
  bool hasError() const { return !errors_.empty(); }
  bool hasWarning() const { return !warnings_.empty(); }

  const std::string& currentText() const { return outputStream_.Text(); }
  const std::vector<std::string>& currentTags() const { return outputStream_.Tags(); }
  // The work of the output stream since this state was made (values it looked at): a
  // line costs in proportion to its length, however long it grows.
  uint64_t outputStreamWork() const { return outputStream_.work(); }

  static constexpr const char* kDefaultFlowName = "DEFAULT_FLOW";
  const std::string& currentFlowName() const { return flowName_; }
  bool currentFlowIsDefaultFlow() const { return flowName_ == kDefaultFlowName; }
  // Names of the flows other than the default one, in the order they were made.
  std::vector<std::string> aliveFlowNames() const;

 private:
  friend class Story;

  // Output stream.
  void PushToOutputStream(const Value& v);
  void PushToOutputStreamIndividual(const Value& v);
  void TrimNewlinesFromOutputStream();
  void RemoveExistingGlue();
  void TrimWhitespaceFromFunctionEnd();
  bool outputStreamEndsInNewline() const { return outputStream_.FirstNewlineAfter(outputStream_.LastSolid()) >= 0; }
  bool outputStreamContainsContent() const;
  bool inStringEvaluation() const { return outputStream_.BeginStringCount() > 0; }
  void PopFromOutputStream(size_t n);
  void ResetOutput();

  CallStack& callStack() { return callStack_; }
  const CallStack& callStack() const { return callStack_; }
  Pointer currentPointer() const { return callStack_.currentElement().pointer; }
  void setCurrentPointer(Pointer p) { callStack_.currentElement().pointer = p; }
  Pointer previousPointer() const { return callStack_.currentThread().previousPointer; }
  void setPreviousPointer(Pointer p) { callStack_.currentThread().previousPointer = p; }
  bool inExpressionEvaluation() const { return callStack_.currentElement().inExpressionEvaluation; }
  void setInExpressionEvaluation(bool b) { callStack_.currentElement().inExpressionEvaluation = b; }

  void PushEvaluationStack(Value v) { evaluationStack_.push_back(std::move(v)); }
  Value PopEvaluationStack();
  const Value& PeekEvaluationStack() const;

  void ForceEnd();
  bool TryExitFunctionEvaluationFromGame();
  void PopCallstack(PushPopType type);
  void SetChosenPath(Pointer p, bool incrementingTurnIndex);

  // Globals (by the story's global index) and temporaries.
  void EnsureGlobalSlots();
  const Value* GlobalValue(int index) const;

  // Flows: each has its own call stack, line and choices; everything else is shared.
  struct Flow {
    std::string name;
    CallStack callStack;
    std::vector<Value> outputStream;
    std::vector<std::shared_ptr<const ChoiceRecord>> choices;
  };
  void SwitchFlow(const std::string& name);
  void RemoveFlow(const std::string& name);

  // Save helpers.
  void WriteFlow(std::string& out, const std::string& name, const CallStack& callStack,
                 const std::vector<Value>& outputStream,
                 const std::vector<std::shared_ptr<const ChoiceRecord>>& choices) const;
  void ReadFlow(const JsonValue& flow, const JsonValue* callstack);
  void WriteThread(std::string& out, const CallStackThread& t) const;
  void WriteValue(std::string& out, const Value& v) const;
  Value ReadValue(const JsonValue& j) const;
  CallStackThread ReadThread(const JsonValue& j);
  Pointer PointerFromPath(const std::string& path) const;

  Story* story_;
  CallStack callStack_;
  OutputStream outputStream_;
  std::vector<std::shared_ptr<const ChoiceRecord>> generatedChoices_;
  std::string flowName_ = kDefaultFlowName;
  // Every flow in the order made, the current one holding only its name (its parts are
  // the fields above); empty while the story has never had more than one flow.
  std::vector<Flow> flows_;

  std::vector<Value> globals_;
  std::vector<Value> defaultGlobals_;
  std::vector<int> changedGlobals_;  // during a Continue, in order of first change
  bool batchObserving_ = false;

  std::vector<Value> evaluationStack_;
  Pointer divertedPointer_;
  std::vector<int> visitCounts_;
  std::vector<int> turnIndices_;
  // While a lookahead runs, the entries of the two tables it changed, with their values
  // before, so that they can be put back.
  struct CountChange {
    bool turn;
    int index;
    int before;
  };
  std::vector<CountChange> countsUndo_;
  int currentTurnIndex_ = -1;
  int64_t storySeed_ = 0;
  int64_t previousRandom_ = 0;
  bool didSafeExit_ = false;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

}  // namespace platform::ink
