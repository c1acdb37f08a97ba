// Running a story: stepping through content, the line-completion lookahead, choices,
// diverts, calls, variables and external functions.
#include "platform/ink/story.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace platform::ink {

namespace {

// The reference's generator: a minimal-standard multiplicative generator, re-seeded for
// every draw.
struct Prng {
  // Brings the seed into 1 to 2147483646. Zero has to be avoided because multiplying would keep it
  // at zero for good; a seed of -5 becomes 2147483641.
  explicit Prng(int64_t seed) {
    state = seed % 2147483647;
    if (state <= 0) state += 2147483646;
  }
  int64_t Next() {
    // The state stays below 2^31 and the factor below 2^16, so the product fits easily in int64_t.
    state = (state * 48271) % 2147483647;
    return state;
  }
  int64_t state;
};

// A path component that is an index; false for names and for numbers too large to be one.
bool ParseIndex(std::string_view s, int& index) {
  // The digit test comes first because from_chars would accept a minus sign. It leaves overflow as
  // the remaining failure, caught by r.ec.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), index);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

const char* PushPopName(PushPopType t) {
  return t == PushPopType::Function ? "function return statement (~ return)" : "tunnel onwards statement (->->)";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Public operations

bool Story::canContinue() const { return !state_->currentPointer().IsNull() && !state_->hasError(); }

std::string Story::Continue() {
  // The bindings are checked on the first Continue rather than at load, which gives the game time
  // to bind its functions.
  if (!hasValidatedExternals_) ValidateExternalBindings();
  ContinueInternal();
  return state_->currentText();
}

std::string Story::ContinueMaximally() {
  std::string out;
  while (canContinue()) out += Continue();
  return out;
}

// Runs steps until a line is complete or the story can't go on. A newline does not end the line at
// once, since later content may remove it: ContinueSingleStep takes a snapshot there and runs
// ahead, and the snapshot is restored once the line is known to be finished. After the loop come
// the end-of-content checks, then the variable observers, then the errors, in this order, so that
// observers see the state of the finished line.
void Story::ContinueInternal() {
  ++recursiveContinueCount_;
  // Lowers the count on exceptions too. EvaluateFunction, SwitchFlow and RemoveFlow refuse to run
  // while it is above zero, so a missed decrement would lock them out.
  struct Guard {
    int& n;
    ~Guard() { --n; }
  } guard{recursiveContinueCount_};

  if (!canContinue()) throw StoryException("Can't continue - should check canContinue before calling Continue");
  state_->didSafeExit_ = false;
  // After a Continue that the game's code broke off, the line so far is kept, so that
  // continuing again finishes it.
  if (!continueInterrupted_) state_->ResetOutput();
  continueInterrupted_ = false;
  // Just the outermost run opens a batch; a nested one adds its changes to the batch already open.
  if (recursiveContinueCount_ == 1) {
    state_->batchObserving_ = true;
    state_->changedGlobals_.clear();
  }

  bool outputStreamEndsInNewline = false;
  sawLookaheadUnsafeFunctionAfterNewline_ = false;
  int64_t steps = 0;
  do {
    if (++steps > maxStepsPerContinue) {
      // A story that loops without ever finishing a line would otherwise hang its thread.
      if (hasSnapshot_) RestoreStateSnapshot();
      AddError("Continue ran " + std::to_string(maxStepsPerContinue) +
                   " steps without finishing a line; the story seems to loop endlessly",
               false);
      break;
    }
    try {
      // A StoryException from a step becomes an error in the state, which makes canContinue false.
      // If a snapshot is held, the restore below drops that error along with the lookahead, and it
      // shows up again when the next Continue reaches the same step.
      outputStreamEndsInNewline = ContinueSingleStep();
    } catch (const StoryException& e) {
      AddError(e.what(), false);
      break;
    } catch (...) {
      // Something of the game's (an external function) threw: undo the lookahead and the
      // observation batch so that the story stays usable, and let the caller have it.
      if (hasSnapshot_) RestoreStateSnapshot();
      if (recursiveContinueCount_ == 1) {
        state_->batchObserving_ = false;
        state_->changedGlobals_.clear();
      }
      // Tells the next ContinueInternal to keep the output collected so far instead of clearing
      // it.
      continueInterrupted_ = true;
      throw;
    }
    if (outputStreamEndsInNewline) break;
  } while (canContinue());

  if (outputStreamEndsInNewline || !canContinue()) {
    // Still holding a snapshot here means the lookahead stopped without settling the line. The
    // restored state can often continue, which is why canContinue is asked again on the next line.
    if (hasSnapshot_) RestoreStateSnapshot();
    if (!canContinue()) {
      if (state_->callStack().canPopThread())
        AddError("Thread available to pop, threads should always be flat by the end of evaluation?", false);
      // Pending choices and an explicit Done are proper ends. Otherwise the call stack tells which
      // return is missing, and the message is chosen from that.
      if (state_->generatedChoices_.empty() && !state_->didSafeExit_) {
        if (state_->callStack().CanPop(PushPopType::Tunnel))
          AddError("unexpectedly reached end of content. Do you need a '->->' to return from a tunnel?", false);
        else if (state_->callStack().CanPop(PushPopType::Function))
          AddError("unexpectedly reached end of content. Do you need a '~ return'?", false);
        else if (!state_->callStack().canPop())
          AddError("ran out of content. Do you need a '-> DONE' or '-> END'?", false);
        else
          AddError("unexpectedly reached end of content for unknown reason.", false);
      }
    }
    state_->didSafeExit_ = false;
    sawLookaheadUnsafeFunctionAfterNewline_ = false;
    // changedGlobals_ is part of the state, so the restore above has already removed assignments
    // made during the lookahead; observers hear of them when the next Continue makes them again.
    if (recursiveContinueCount_ == 1) {
      // Ends the batch before the observers run, so a variable set by an observer is reported
      // right away.
      state_->batchObserving_ = false;
      // Swap with a scratch list (keeping both capacities): observers may assign again.
      std::vector<int>& changed = changedScratch_;
      changed.clear();
      changed.swap(state_->changedGlobals_);
      if (!observers_.empty())
        for (int g : changed) {
          // Read now rather than when it was assigned, so a variable set several times in a line
          // is reported with its latest value.
          const Value* v = state_->GlobalValue(g);
          if (v) NotifyObservers(g, *v);
        }
    }
  }

  if (state_->hasError() || state_->hasWarning()) {
    if (onError) {
      // The handler may look at the story; hand it copies.
      std::vector<std::string> errors, warnings;
      // Swapping empties the state's lists before the handler is called, so canContinue is no
      // longer held back by hasError.
      errors.swap(state_->errors_);
      warnings.swap(state_->warnings_);
      for (const auto& e : errors) onError(e, ErrorType::Error);
      for (const auto& w : warnings) onError(w, ErrorType::Warning);
    } else {
      // At least one of the lists has an entry here, so taking the first error, or failing that
      // the first warning, is valid.
      size_t ne = state_->errors_.size(), nw = state_->warnings_.size();
      std::string first = ne > 0 ? state_->errors_[0] : state_->warnings_[0];
      std::string msg = "Ink had " + std::to_string(ne) + (ne == 1 ? " error" : " errors") + " and " +
                        std::to_string(nw) + (nw == 1 ? " warning" : " warnings") +
                        ". It is strongly suggested that you assign an error handler to story.onError. The first issue "
                        "was: " +
                        first;
      // Cleared before the throw, so the same issues are not reported again by the next call.
      state_->errors_.clear();
      state_->warnings_.clear();
      throw StoryException(msg);
    }
  }
}

// Returns true when a finished line has been confirmed and the state is back at its newline, false
// when stepping should go on.
bool Story::ContinueSingleStep() {
  Step();
  // The default choice is followed when the step left nothing to run. A function evaluated from
  // the game is left out, as it must not wander off into the story's choices.
  if (!canContinue() && !state_->callStack().elementIsEvaluateFromGame()) TryFollowDefaultInvisibleChoice();

  // Inside a string the output stream holds the pieces of an expression, not lines, so newlines
  // there mean nothing.
  if (!state_->inStringEvaluation()) {
    if (hasSnapshot_) {
      // The text and tags at the snapshot against those now: only their sizes matter, and
      // the text now is brought up to date from where it changed.
      size_t prevSize = snapshotTextSize_;
      size_t prevTags = snapshotTagCount_;
      const std::string& curr = state_->currentText();
      size_t currTags = state_->outputStream_.TagCount();
      // With "Hi\n" at the snapshot prevSize is 3 and curr[2] is looked at. If the text has become
      // "Hi there", curr[2] is a blank, so the newline was taken away.
      bool newlineStillExists = curr.size() >= prevSize && prevSize > 0 && curr[prevSize - 1] == '\n';
      enum { NoChange, ExtendedBeyondNewline, NewlineRemoved } change = NoChange;
      if (prevTags == currTags && prevSize == curr.size() && newlineStillExists) {
        change = NoChange;
      } else if (!newlineStillExists) {
        change = NewlineRemoved;
      } else if (currTags > prevTags) {
        change = ExtendedBeyondNewline;
      } else {
        // Blanks and tabs after the newline are not yet a new line: "Hi\n  " leaves the question
        // open and the lookahead goes on.
        for (size_t i = prevSize; i < curr.size(); ++i)
          if (curr[i] != ' ' && curr[i] != '\t') {
            change = ExtendedBeyondNewline;
            break;
          }
      }
      if (change == ExtendedBeyondNewline || sawLookaheadUnsafeFunctionAfterNewline_) {
        // The content found beyond the newline is undone here and produced again by the next
        // Continue, which will then run the held-back external function for real.
        RestoreStateSnapshot();
        return true;
      }
      // The newline was joined away, so the line goes on: the live state is kept, and a later
      // newline may start a new lookahead.
      if (change == NewlineRemoved) DiscardSnapshot();
    }
    if (state_->outputStreamEndsInNewline()) {
      if (canContinue()) {
        // With a snapshot already held, another newline must not replace it, as the rewind has to
        // lead back to the first one.
        if (!hasSnapshot_) StateSnapshot();
      } else {
        // Nothing is left to run that could remove the newline, so the present state is the final
        // one.
        DiscardSnapshot();
      }
    }
  }
  return false;
}

// The snapshot copies everything but the line and the visit and turn tables, which grow
// with the line and with the story: they stay in the live state, the line keeping a
// checkpoint and the tables a list of the entries changed since, so that a lookahead
// costs what it changes rather than a copy of them.
void Story::StateSnapshot() {
  // The three are moved out so that the copy of the state below does not copy them.
  OutputStream line = std::move(state_->outputStream_);
  std::vector<int> visits = std::move(state_->visitCounts_);
  std::vector<int> turns = std::move(state_->turnIndices_);
  // A moved-from object has an unspecified value; these resets make sure the copy receives empty
  // ones.
  state_->outputStream_ = OutputStream();
  state_->visitCounts_.clear();
  state_->turnIndices_.clear();
  *snapshot_ = *state_;
  state_->outputStream_ = std::move(line);
  state_->visitCounts_ = std::move(visits);
  state_->turnIndices_ = std::move(turns);
  // Set after the line is back in place; from here on, changes to the counts are logged in
  // countsUndo_, which has to start empty.
  state_->outputStream_.SetCheckpoint();
  state_->countsUndo_.clear();
  // The sizes are what ContinueSingleStep compares the later text and tags against.
  snapshotTextSize_ = state_->outputStream_.Text().size();
  snapshotTagCount_ = state_->outputStream_.TagCount();
  hasSnapshot_ = true;
}

void Story::RestoreStateSnapshot() {
  StoryState& live = *state_;
  // Rolls the line and the counts back while they are still in the live state, then moves them
  // into the copy, which becomes the live state.
  live.outputStream_.RestoreCheckpoint();
  // Goes backwards because an entry changed twice has two records. A count going 3, 4, 5 logs 3
  // and then 4; undone in reverse it gets 4 and ends at the right 3.
  for (auto it = live.countsUndo_.rbegin(); it != live.countsUndo_.rend(); ++it)
    (it->turn ? live.turnIndices_ : live.visitCounts_)[static_cast<size_t>(it->index)] = it->before;
  live.countsUndo_.clear();
  snapshot_->outputStream_ = std::move(live.outputStream_);
  snapshot_->visitCounts_ = std::move(live.visitCounts_);
  snapshot_->turnIndices_ = std::move(live.turnIndices_);
  live.outputStream_ = OutputStream();
  live.visitCounts_.clear();
  live.turnIndices_.clear();
  // The objects trade places, so the dropped one can serve as the next snapshot with its storage.
  // A reference to *state_ taken before this call now names the dropped state, so callers must go
  // through state_ again.
  std::swap(state_, snapshot_);
  hasSnapshot_ = false;
}

void Story::DiscardSnapshot() {
  // Accepts the lookahead: the live state stays as it is and the means to undo it go.
  // ContinueSingleStep also calls this with no snapshot held.
  state_->outputStream_.DropCheckpoint();
  state_->countsUndo_.clear();
  hasSnapshot_ = false;
}

std::vector<Choice> Story::currentChoices() const {
  ChoicesView view = currentChoicesView();
  std::vector<Choice> out;
  out.reserve(view.size());
  for (ChoiceView c : view) out.push_back(c.ToChoice());
  return out;
}

ChoicesView Story::currentChoicesView() const {
  // Choices are shown once the text has run out; before that the list is still growing.
  return canContinue() ? ChoicesView() : ChoicesView(state_->generatedChoices_);
}

void Story::ChooseChoiceIndex(int index) {
  const ChoiceRecord* chosen = nullptr;
  if (!canContinue()) {
    int visible = 0;
    for (const auto& rec : state_->generatedChoices_) {
      // The index counts visible choices alone. With a visible, a hidden and another visible
      // record, index 1 picks the third.
      if (rec->isInvisibleDefault) continue;
      if (visible++ == index) {
        chosen = rec.get();
        break;
      }
    }
  }
  if (!chosen || index < 0) throw StoryException("choice out of range");
  // Read out before ChoosePath, after which the record may already be in use again.
  Container* target = chosen->target;
  RestoreChoiceThread(*chosen);
  ChoosePath(target, true);  // recycles the records, `chosen` among them
}

void Story::RestoreChoiceThread(const ChoiceRecord& choice) {
  // Assigned over the first thread rather than pushed anew, so that its storage is reused.
  auto& threads = state_->callStack().threads;
  // Threads above the first are dropped: the chosen thread holds its own call stack and replaces
  // them all.
  threads.resize(1);
  threads[0] = choice.thread;
}

// Hands out a used record if there is one, so that its strings and thread keep their storage. A
// field added to ChoiceRecord has to be reset here as well, or a new choice would inherit the old
// value.
std::shared_ptr<ChoiceRecord> Story::NewChoiceRecord() {
  if (spareChoices_.empty()) return std::make_shared<ChoiceRecord>();
  std::shared_ptr<ChoiceRecord> rec = std::move(spareChoices_.back());
  spareChoices_.pop_back();
  // Everything but the thread, which the caller assigns over.
  rec->text.clear();
  rec->target = nullptr;
  rec->source = nullptr;
  rec->loadedSourcePath.clear();
  rec->isInvisibleDefault = false;
  rec->tags.clear();
  rec->originalThreadIndex = 0;
  return rec;
}

void Story::RecycleChoices(std::vector<std::shared_ptr<const ChoiceRecord>>& choices) {
  // A count of one means that no snapshot or other holder shares the record, so it may be written
  // again. Shared ones are just released, and the cap keeps the spare list from growing without
  // bound.
  for (auto& rec : choices)
    if (rec.use_count() == 1 && spareChoices_.size() < kMaxSpareChoices)
      // Every record is made as a plain ChoiceRecord and only handed out as const.
      spareChoices_.push_back(std::const_pointer_cast<ChoiceRecord>(std::move(rec)));
  choices.clear();
}

void Story::ChoosePathString(std::string_view path, bool resetCallstack, std::span<const Value> args) {
  // Resolve first, so that an unknown path throws and leaves the story as it was.
  std::string p(path);
  if (PointerAtPath(p).IsNull()) throw StoryException("Failed to find content at path '" + p + "'");
  if (resetCallstack) {
    // Ends the running flow, so the test for a running function is needed just in the other case:
    // jumping out of a function would leave its caller waiting for a result.
    state_->ForceEnd();
  } else if (state_->callStack().currentElement().type == PushPopType::Function) {
    Container* c = state_->currentPointer().container;
    throw StoryException("Story was running a function " + (c ? "(" + c->path + ") " : std::string()) +
                         "when you called ChoosePathString(" + std::string(path) +
                         ") - this is almost certainly not not what you want!");
  }
  CheckArgumentTypes(args);
  // Pushed in order, so the last argument ends up on top of the stack.
  for (const Value& a : args) state_->PushEvaluationStack(a);
  ChoosePath(p, true);
}

void Story::CheckArgumentTypes(std::span<const Value> args) {
  for (const Value& a : args) {
    ValueType t = a.type();
    if (t != ValueType::Int && t != ValueType::Float && t != ValueType::String && t != ValueType::Bool &&
        t != ValueType::List)
      throw StoryException(
          "ink arguments when calling EvaluateFunction / ChoosePathStringWithParameters must be int, float, string, "
          "bool or InkList.");
  }
}

// Runs a knot as a function through the ordinary Continue loop and returns its value; the text it
// prints goes to textOutput. The output, stack height, call depth and thread count are noted first
// and put back by unwind, on success and on failure alike.
Value Story::EvaluateFunction(std::string_view name, std::span<const Value> args, std::string* textOutput) {
  // A nested run would share the lookahead snapshot of the Continue in progress.
  if (recursiveContinueCount_ > 0)
    throw StoryException("EvaluateFunction cannot be called while the story is being continued");
  if (name.find_first_not_of(" \t\r\n") == std::string_view::npos)
    throw StoryException("Function is empty or white space.");
  Container* function = root_->Named(name);
  if (!function) throw StoryException("Function doesn't exist: '" + std::string(name) + "'");
  CheckArgumentTypes(args);

  // The function runs in an element of its own on top of the current one, with the
  // line so far set aside, so that the story carries on afterwards as if nothing ran.
  OutputStream outputBefore = state_->outputStream_;
  bool interruptedBefore = continueInterrupted_;
  const size_t threadCount = state_->callStack().threads.size();
  const size_t depth = state_->callStack().elements().size();
  const size_t stackHeight = state_->evaluationStack_.size();
  state_->ResetOutput();
  CallStackElement e;
  e.type = PushPopType::FunctionEvaluationFromGame;
  // The pointer starts at the function's first content. The element's type is what lets
  // TryExitFunctionEvaluationFromGame and the invisible-choice test recognise this run.
  e.pointer = Pointer::StartOf(function);
  e.evaluationStackHeightWhenPushed = static_cast<int>(stackHeight);
  state_->callStack().elements().push_back(std::move(e));
  for (const Value& a : args) state_->PushEvaluationStack(a);
  continueInterrupted_ = false;

  // Takes the evaluation's element (and any thread it started) off again; false when an
  // error or an ending has already cleared the call stack.
  auto unwind = [&]() {
    CallStack& cs = state_->callStack();
    // The depth alone is not proof: the call stack may have been rebuilt with other elements, so
    // the element at the recorded place must still be the evaluation's own.
    bool intact = cs.threads.size() >= threadCount && cs.threads[threadCount - 1].callstack.size() > depth &&
                  cs.threads[threadCount - 1].callstack[depth].type == PushPopType::FunctionEvaluationFromGame;
    if (intact) {
      // The order matters: extra threads go first, so that back() is the thread the element was
      // pushed on.
      cs.threads.resize(threadCount);
      cs.threads.back().callstack.resize(depth);
    }
    state_->outputStream_ = std::move(outputBefore);
    continueInterrupted_ = interruptedBefore;
    return intact;
  };

  std::string text;
  try {
    while (canContinue()) text += Continue();
  } catch (...) {
    // After an error cleared the call stack, the recorded height no longer describes the
    // evaluation stack, so it is left alone.
    if (unwind()) state_->evaluationStack_.resize(std::min(stackHeight, state_->evaluationStack_.size()));
    throw;
  }
  Value result;
  // Anything above the recorded height is the function's result. It is copied before the stack is
  // cut back.
  if (state_->evaluationStack_.size() > stackHeight) result = state_->evaluationStack_.back();
  // The min keeps resize from adding empty values when the stack is already lower than before the
  // call.
  state_->evaluationStack_.resize(std::min(stackHeight, state_->evaluationStack_.size()));
  if (!unwind()) throw StoryException("Expected external function evaluation to be complete");
  if (textOutput) *textOutput = std::move(text);
  // A function without a return value yields a null Value, and a divert target comes back as text
  // such as "-> knot".
  if (result.type() == ValueType::Void) return Value();
  if (result.type() == ValueType::DivertTarget) return Value::String("-> " + result.AsString());
  return result;
}

void Story::SwitchFlow(std::string_view name) {
  // A switch in the middle of a line would leave the lookahead copy on the other flow.
  if (recursiveContinueCount_ > 0) throw StoryException("Cannot switch flow while the story is being continued");
  if (name.empty()) throw StoryException("A flow needs a name");
  state_->SwitchFlow(std::string(name));
  // The unfinished line belonged to the flow being left; the new flow must not go on with it.
  continueInterrupted_ = false;
}

void Story::RemoveFlow(std::string_view name) {
  if (recursiveContinueCount_ > 0) throw StoryException("Cannot remove a flow while the story is being continued");
  std::string n(name);
  // Asked before the removal, which may change the current flow.
  bool wasCurrent = n == state_->currentFlowName();
  state_->RemoveFlow(n);
  if (wasCurrent) continueInterrupted_ = false;
}

void Story::ResetState() {
  *state_ = StoryState(this);
  // Gives a seed from 0 to 99, so a fresh story draws different random numbers from run to run.
  state_->storySeed_ = static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count() % 100);
  state_->callStack().Reset(root_);
  // An old snapshot belongs to the state just replaced; restoring it would bring that state back.
  hasSnapshot_ = false;
  continueInterrupted_ = false;
  ResetGlobals();
}

void Story::ResetGlobals() {
  if (Container* decl = root_->Named("global decl")) {
    // The declarations run like story content, so the pointer is saved and put back to leave the
    // story at its beginning.
    Pointer original = state_->currentPointer();
    ChoosePath(decl->path, false);
    // The declarations are straight-line code: a bound far above any real story's keeps
    // a malformed file from looping here.
    int64_t limit = maxStepsPerContinue;
    maxStepsPerContinue = std::min<int64_t>(limit, 100000);
    try {
      // Called directly rather than through Continue, so the declarations run without the check
      // for missing external functions.
      ContinueInternal();
    } catch (...) {
      // The limit is a public setting that was lowered just for this run, so it is put back on
      // both ways out.
      maxStepsPerContinue = limit;
      throw;
    }
    maxStepsPerContinue = limit;
    state_->setCurrentPointer(original);
  }
  // These defaults also serve as the list of declared variables: SetVariable refuses names without
  // an entry here.
  state_->defaultGlobals_ = state_->globals_;
  // From now on variable nodes may remember their global's index. Earlier, a lookup could store
  // "not a global" for one whose declaration had not run yet.
  globalsSealed_ = true;
}

std::vector<std::string> Story::globalTags() { return TagsForContentAtPath(""); }

std::vector<std::string> Story::TagsForContentAtPath(std::string_view path) {
  std::vector<std::string> tags;
  Container* flow = path.empty() ? root_ : ResolvePath(root_, nullptr, path).container();
  if (!flow) return tags;
  // Goes down through leading containers to the first real content, where the tags of a knot
  // stand.
  while (!flow->content.empty() && flow->content[0]->kind == ObjKind::Container)
    flow = static_cast<Container*>(flow->content[0]);
  bool inTag = false;
  for (Obj* o : flow->content) {
    if (o->kind == ObjKind::Control) {
      // Tags count just while they lead the content: the first other command, or content outside a
      // tag, ends the search.
      Cmd cmd = static_cast<ControlObj*>(o)->cmd;
      if (cmd == Cmd::BeginTag)
        inTag = true;
      else if (cmd == Cmd::EndTag)
        inTag = false;
      else
        break;
    } else if (inTag) {
      // Nothing is evaluated here, so a tag with a variable or an expression in it can't be given
      // as text and is refused.
      auto* v = o->kind == ObjKind::Value ? static_cast<ValueObj*>(o) : nullptr;
      if (v && v->value.type() == ValueType::String)
        tags.push_back(v->value.AsString());
      else
        throw StoryException(
            "Tag contained non-text content. Only plain text is allowed when using globalTags or TagsAtContentPath. "
            "If you want to evaluate dynamic content, you need to use story.Continue().");
    } else {
      break;
    }
  }
  return tags;
}

// ---------------------------------------------------------------------------------------
// Stepping

void Story::Step() {
  bool shouldAddToStream = true;
  // One step: enter containers, perform or output the content found, then move the pointer on.
  Pointer pointer = state_->currentPointer();
  if (pointer.IsNull()) return;

  // Step into containers down to their first content.
  Obj* resolved = pointer.Resolve();
  while (resolved && resolved->kind == ObjKind::Container) {
    auto* c = static_cast<Container*>(resolved);
    // Entering counts as a visit for each container passed on the way down, all of them entered at
    // their start.
    VisitContainer(c, true);
    // An empty container has no content to point at, so the pointer stays on it and NextContent
    // moves past it.
    if (c->content.empty()) break;
    pointer = Pointer::StartOf(c);
    resolved = pointer.Resolve();
  }
  state_->setCurrentPointer(pointer);
  Obj* current = pointer.Resolve();

  bool isLogicOrFlowControl = PerformLogicAndFlowControl(current);
  // The object may have ended the flow. Moving on from a null pointer would then look for
  // something to pop.
  if (state_->currentPointer().IsNull()) return;
  if (isLogicOrFlowControl) shouldAddToStream = false;

  if (current && current->kind == ObjKind::ChoicePoint) {
    ProcessChoice(static_cast<ChoicePointObj*>(current));
    shouldAddToStream = false;
  }
  if (!current || current->kind == ObjKind::Container) shouldAddToStream = false;

  if (shouldAddToStream && current->kind == ObjKind::Value) {
    const Value& v = static_cast<ValueObj*>(current)->value;
    // A context of -1 means "not yet known". It is settled here, while the element that names the
    // variable is still the current one; after the call is pushed, the name would be looked up in
    // the wrong element.
    if (v.type() == ValueType::VariablePointer && v.contextIndex() == -1) {
      Value bound = Value::VariablePointer(v.AsString(), ContextForVariableNamed(v.AsString()));
      if (state_->inExpressionEvaluation())
        state_->PushEvaluationStack(std::move(bound));
      else
        state_->PushToOutputStream(bound);
    } else if (state_->inExpressionEvaluation()) {
      state_->PushEvaluationStack(v);
    } else {
      state_->PushToOutputStream(v);
    }
  }

  NextContent();

  // The fork waits until the pointer has moved on. With the command at index 3, both threads then
  // stand at 4; the copy on top runs from 4, and when it ends, NextContent moves the thread
  // beneath from 4 to 5.
  if (current && current->kind == ObjKind::Control && static_cast<ControlObj*>(current)->cmd == Cmd::StartThread) {
    CallStack& cs = state_->callStack();
    if (cs.threads.size() >= kMaxCallDepth) Error("Too many threads: the story starts threads without ending them");
    CallStackThread t = cs.currentThread();
    t.threadIndex = ++cs.threadCounter;
    cs.threads.push_back(std::move(t));
  }
}

void Story::NextContent() {
  // Kept for VisitChangedContainersDueToDivert, which needs the old position to tell which
  // containers are newly entered.
  state_->setPreviousPointer(state_->currentPointer());
  if (!state_->divertedPointer_.IsNull()) {
    // A pending divert goes before the next object in order and is used up here, so it is followed
    // once.
    state_->setCurrentPointer(state_->divertedPointer_);
    state_->divertedPointer_ = Pointer();
    VisitChangedContainersDueToDivert();
    if (!state_->currentPointer().IsNull()) return;
  }
  // The content has run out, so the innermost thing that can end does: a function call, else a
  // forked thread, else an evaluation started by the game. A tunnel is not popped here, as it
  // needs an explicit return.
  if (!IncrementContentPointer()) {
    bool didPop = false;
    CallStack& cs = state_->callStack();
    if (cs.CanPop(PushPopType::Function)) {
      state_->PopCallstack(PushPopType::Function);
      // A function that ends without a return still owes its caller a value; without this one the
      // calling expression would take some other operand from the stack.
      if (state_->inExpressionEvaluation()) state_->PushEvaluationStack(Value::Void());
      didPop = true;
    } else if (cs.canPopThread()) {
      cs.threads.pop_back();
      didPop = true;
    } else {
      state_->TryExitFunctionEvaluationFromGame();
    }
    // After the pop the pointer is still at the call or at the content the thread began with, so
    // one more move is needed to get past it.
    if (didPop && !state_->currentPointer().IsNull()) NextContent();
  }
}

// Moves to the next object, climbing out of containers that are finished. At the last of 3 items
// the index becomes 3, so the search goes on in the parent, just behind this container.
bool Story::IncrementContentPointer() {
  bool success = true;
  Pointer p = state_->currentPointer();
  p.index++;
  while (p.container && p.index >= static_cast<int>(p.container->content.size())) {
    success = false;
    Container* ancestor = p.container->parent;
    if (!ancestor) break;
    int indexInAncestor = p.container->index;
    // A negative index means the container has no place in its parent's content order, so nothing
    // follows it.
    if (indexInAncestor < 0) break;
    p = Pointer{ancestor, indexInAncestor + 1};
    success = true;
  }
  // The null pointer is how the rest of the class sees that this flow has nothing left to run.
  if (!success) p = Pointer();
  state_->setCurrentPointer(p);
  return success;
}

void Story::VisitContainer(Container* c, bool atStart) {
  // A container marked to count at its start alone is skipped when entered in the middle.
  if (!c->countAtStartOnly() || atStart) {
    if (c->visitsCounted()) IncrementVisitCount(c);
    if (c->turnsCounted()) RecordTurnIndexVisit(c);
  }
}

void Story::VisitChangedContainersDueToDivert() {
  Pointer prev = state_->previousPointer();
  Pointer pointer = state_->currentPointer();
  // With no position, or one that names a container as a whole, nothing is counted yet: Step
  // counts that container when it goes in.
  if (pointer.IsNull() || pointer.index == -1) return;

  // Containers enclosing the previous position; these are few, so a plain list will do.
  std::vector<Container*>& prevContainers = prevContainersScratch_;
  prevContainers.clear();
  if (!prev.IsNull()) {
    Obj* r = prev.Resolve();
    // If the old position was itself a container, that container counts as enclosing; otherwise
    // the list begins with the holder of the old content.
    Container* anc = r && r->kind == ObjKind::Container ? static_cast<Container*>(r) : prev.container;
    for (; anc; anc = anc->parent) prevContainers.push_back(anc);
  }
  auto wasPrev = [&](Container* c) {
    return std::find(prevContainers.begin(), prevContainers.end(), c) != prevContainers.end();
  };

  Obj* child = pointer.Resolve();
  if (!child) return;
  Container* anc = child->parent;
  bool allChildrenEnteredAtStart = true;
  // Climbs from the new position and stops at the first container the story was already in, since
  // staying inside is no new visit. One that counts at its start is still looked at, because a
  // divert back to its beginning does count.
  while (anc && (!wasPrev(anc) || anc->countAtStartOnly())) {
    // The start is reached only if each level below was also entered at its first object: being in
    // the second item of a first child is not the start of the parent.
    bool enteringAtStart = !anc->content.empty() && child == anc->content[0] && allChildrenEnteredAtStart;
    if (!enteringAtStart) allChildrenEnteredAtStart = false;
    VisitContainer(anc, enteringAtStart);
    child = anc;
    anc = anc->parent;
  }
}

bool Story::TryFollowDefaultInvisibleChoice() {
  auto& choices = state_->generatedChoices_;
  if (choices.empty()) return false;
  // A single visible choice is enough to leave the decision to the player.
  for (const auto& c : choices)
    if (!c->isInvisibleDefault) return false;
  // Read first, because ChoosePath may recycle the choice records.
  Container* target = choices[0]->target;
  RestoreChoiceThread(*choices[0]);
  // With a snapshot held, this choice may yet be undone, so the run goes on in a fork instead of
  // the choice's own thread.
  if (hasSnapshot_) {
    CallStack& cs = state_->callStack();
    CallStackThread forked = cs.ForkThread();
    cs.threads.back() = std::move(forked);
  }
  // The player made no decision, so the turn count does not advance.
  ChoosePath(target, false);
  return true;
}

void Story::ChoosePath(const std::string& path, bool incrementingTurnIndex) {
  state_->SetChosenPath(PointerAtPath(path), incrementingTurnIndex);
  VisitChangedContainersDueToDivert();
}

void Story::ChoosePath(Container* target, bool incrementingTurnIndex) {
  // SetChosenPath moves the pointer, and the visits are counted after it, as they are worked out
  // from the new position.
  state_->SetChosenPath(Pointer::StartOf(target), incrementingTurnIndex);
  VisitChangedContainersDueToDivert();
}

// Turns a path into a pointer: "knot.3" becomes the container knot with index 3, while a path
// ending in a name gets index -1 and stands for the whole container.
Pointer Story::PointerAtPath(std::string_view path) {
  if (path.empty()) return Pointer();
  auto cached = pointerCache_.find(path);
  if (cached != pointerCache_.end()) return cached->second;
  size_t lastDot = path.rfind('.');
  std::string_view last = lastDot == std::string_view::npos ? path : path.substr(lastDot + 1);
  int lastIndex = 0;
  bool lastIsIndex = ParseIndex(last, lastIndex);
  Pointer p;
  PathSearch result;
  if (lastIsIndex) {
    result = ResolvePath(root_, nullptr, path, true);
    p.container = result.container();
    p.index = lastIndex;
  } else {
    result = ResolvePath(root_, nullptr, path);
    p.container = result.container();
    p.index = -1;
  }
  // Ending up at the root means that no part of the path matched. The exception is a bare index
  // such as "4", which really names content of the root.
  bool onlyRoot = result.obj == root_ && !(lastIsIndex && lastDot == std::string_view::npos);
  if (!result.obj || onlyRoot || !p.container) {
    Error("Failed to find content at path '" + std::string(path) + "', and no approximation of it was possible.");
  } else if (result.approximate) {
    // An approximate match is used but not cached, so the warning is given again at the next use.
    Warning("Failed to find content at path '" + std::string(path) + "', so it was approximated to: '" +
            PathOf(result.obj) + "'.");
  } else {
    pointerCache_.emplace(std::string(path), p);
  }
  return p;
}

Container* Story::ContainerAtPath(const std::string& path) {
  auto cached = containerCache_.find(path);
  if (cached != containerCache_.end()) return cached->second;
  PathSearch found = ResolvePath(root_, nullptr, path);
  // Unlike PointerAtPath, this accepts exact matches alone and reports a failure by returning
  // null, which the caller turns into its own warning.
  Container* c = found.approximate ? nullptr : found.container();
  if (c) containerCache_.emplace(path, c);
  return c;
}

Pointer Story::DivertTargetPointer(DivertObj* d) {
  // A divert's path is searched once and the answer kept in the node. A failure is stored too, as
  // a null pointer that PerformLogicAndFlowControl reports at each attempt.
  if (!d->resolved) {
    size_t lastDot = d->target.rfind('.');
    std::string_view last =
        lastDot == std::string::npos ? std::string_view(d->target) : std::string_view(d->target).substr(lastDot + 1);
    int lastIndex = 0;
    if (ParseIndex(last, lastIndex)) {
      // (container, index): the container holding the target.
      PathSearch r = ResolvePath(root_, d, d->target, true);
      Container* c = r.container();
      d->targetPointer = c && !r.approximate ? Pointer{c, lastIndex} : Pointer();
    } else {
      PathSearch r = ResolvePath(root_, d, d->target);
      Container* c = r.container();
      d->targetPointer = c && !r.approximate ? Pointer::StartOf(c) : Pointer();
    }
    d->resolved = true;
  }
  return d->targetPointer;
}

Container* Story::ChoiceTarget(ChoicePointObj* cp) {
  if (!cp->resolved) {
    // An approximate match is taken here as well; just a null target makes ProcessChoice fail.
    cp->target = ResolvePath(root_, cp, cp->pathOnChoice).container();
    cp->resolved = true;
  }
  return cp->target;
}

bool Story::IsTruthy(const Value& v) {
  if (v.type() == ValueType::DivertTarget)
    Error("Shouldn't use a divert target (to " + v.AsString() +
          ") as a conditional value. Did you intend a function call 'likeThis()' or a read count check 'likeThis'? "
          "(no arrows)");
  return v.IsTruthy();
}

// Returns true when the object was an instruction and has been carried out, false when it is
// content that Step must still output or turn into a choice.
bool Story::PerformLogicAndFlowControl(Obj* obj) {
  if (!obj) return false;
  StoryState& s = *state_;
  switch (obj->kind) {
    case ObjKind::Divert: {
      auto* d = static_cast<DivertObj*>(obj);
      if (d->conditional) {
        Value cond = s.PopEvaluationStack();
        // Returning true means "dealt with": no divert is set, so the story goes on with the next
        // object.
        if (!IsTruthy(cond)) return true;
      }
      if (d->variableTarget) {
        Value contents = GetVariableWithName(d->target);
        if (contents.IsNull()) {
          // Error throws, so the checks below run just on a value that was found.
          Error("Tried to divert using a target from a variable that could not be found (" + d->target + ")");
        } else if (contents.type() != ValueType::DivertTarget) {
          std::string msg = "Tried to divert to a target from a variable, but the variable (" + d->target +
                            ") didn't contain a divert target, it ";
          if (contents.type() == ValueType::Int && contents.AsNumber() == 0)
            msg += "was empty/null (the value 0).";
          else
            msg += "contained '" + contents.ToString() + "'.";
          Error(msg);
        }
        s.divertedPointer_ = PointerAtPath(contents.AsString());
      } else if (d->isExternal) {
        // Returns before the push below, because CallExternalFunction adds its own call element
        // when it falls back to an ink function.
        CallExternalFunction(d->target, d->externalArgs);
        return true;
      } else {
        s.divertedPointer_ = DivertTargetPointer(d);
      }
      if (d->pushesToStack) {
        // The element returned to keeps the divert itself as its pointer; when the call ends,
        // NextContent steps from there to the object after it. The new element records where the
        // function's output starts.
        CheckCallDepth();
        CallStackElement e;
        e.type = d->pushType;
        e.pointer = s.currentPointer();
        e.functionStartInOutputStream = static_cast<int>(s.outputStream_.size());
        s.callStack().elements().push_back(std::move(e));
      }
      if (s.divertedPointer_.IsNull() && !d->isExternal) Error("Divert resolution failed: " + d->target);
      return true;
    }
    case ObjKind::Control: PerformControlCommand(static_cast<ControlObj*>(obj)->cmd); return true;
    case ObjKind::VarAssign: {
      Value v = s.PopEvaluationStack();
      Assign(static_cast<VarAssignObj*>(obj), std::move(v));
      return true;
    }
    case ObjKind::VarRef: {
      auto* r = static_cast<VarRefObj*>(obj);
      // Globals come first in the lookup; the common case needs no search by name.
      if (r->globalIndex == -2 && globalsSealed_) r->globalIndex = GlobalIndex(r->name);
      if (r->globalIndex >= 0) {
        const Value* g = s.GlobalValue(r->globalIndex);
        // A global that holds a variable pointer is left to the search below, which follows it to
        // the real value.
        if (g && g->type() != ValueType::VariablePointer) {
          s.PushEvaluationStack(*g);
          return true;
        }
      }
      Value found = GetVariableWithName(r->name);
      if (found.IsNull()) {
        Warning("Variable not found: '" + r->name +
                "'. Using default value of 0 (false). This can happen with temporary variables if the declaration "
                "hasn't yet been hit. Globals are always given a default value on load if a value doesn't exist in "
                "the save state.");
        // A missing variable reads as 0 with a warning, so the story can carry on.
        found = Value::Int(0);
      }
      s.PushEvaluationStack(std::move(found));
      return true;
    }
    case ObjKind::ReadCount: {
      auto* r = static_cast<ReadCountObj*>(obj);
      if (!r->resolved) {
        r->target = ResolvePath(root_, r, r->path).container();
        r->resolved = true;
      }
      if (!r->target) Error("Failed to find container for read count at " + r->path);
      s.PushEvaluationStack(Value::Int(VisitCount(r->target)));
      return true;
    }
    case ObjKind::Native: {
      auto* n = static_cast<NativeObj*>(obj);
      // Checked before the subtraction, which would wrap around in an unsigned size.
      if (static_cast<int>(s.evaluationStack_.size()) < n->arity)
        Error("trying to pop too many objects from the evaluation stack");
      size_t base = s.evaluationStack_.size() - static_cast<size_t>(n->arity);
      // The operands are read in place: with 5 values and an arity of 2, base is 3 and the call
      // sees entries 3 and 4. They are cut off after the call, since the result is computed from
      // them.
      Value result = CallNative(n->op, s.evaluationStack_.data() + base, n->arity, listDefs_, maxStringLength);
      s.evaluationStack_.resize(base);
      s.PushEvaluationStack(std::move(result));
      return true;
    }
    default: return false;
  }
}

void Story::PerformControlCommand(Cmd cmd) {
  StoryState& s = *state_;
  switch (cmd) {
    case Cmd::EvalStart:
      // Commands come in pairs, so a mode already set points to a malformed story; the error stops
      // it before values land in the wrong place.
      if (s.inExpressionEvaluation()) Error("Already in expression evaluation?");
      s.setInExpressionEvaluation(true);
      break;
    case Cmd::EvalEnd:
      if (!s.inExpressionEvaluation()) Error("Not in expression evaluation mode");
      s.setInExpressionEvaluation(false);
      break;
    case Cmd::EvalOutput:
      if (!s.evaluationStack_.empty()) {
        Value out = s.PopEvaluationStack();
        // A function without a result leaves a Void, which prints nothing.
        if (out.type() != ValueType::Void) {
          if (out.type() == ValueType::String)
            s.PushToOutputStream(out);
          else
            s.PushToOutputStream(Value::String(out.ToString()));
        }
      }
      break;
    case Cmd::NoOp: break;
    case Cmd::Duplicate: s.PushEvaluationStack(s.PeekEvaluationStack()); break;
    case Cmd::PopEvaluatedValue: s.PopEvaluationStack(); break;
    case Cmd::PopFunction:
    case Cmd::PopTunnel: {
      PushPopType popType = cmd == Cmd::PopFunction ? PushPopType::Function : PushPopType::Tunnel;
      Value overrideTarget;
      if (popType == PushPopType::Tunnel) {
        // A tunnel return takes one value from the stack: a divert target to go on to, or Void for
        // an ordinary return.
        Value popped = s.PopEvaluationStack();
        if (popped.type() == ValueType::DivertTarget)
          overrideTarget = popped;
        else if (popped.type() != ValueType::Void)
          Error("Expected void if ->-> doesn't override target");
      }
      // If this return belongs to a function the game called, the evaluation ends here and there
      // is no ink caller to go back to.
      if (s.TryExitFunctionEvaluationFromGame()) break;
      CallStack& cs = s.callStack();
      // The top element must be of the kind being returned from; otherwise a "~ return" in a
      // tunnel, say, would unwind the wrong call.
      if (cs.currentElement().type != popType || !cs.canPop()) {
        std::string expected = cs.canPop() ? PushPopName(cs.currentElement().type) : "end of flow (-> END or choice)";
        Error(std::string("Found ") + PushPopName(popType) + ", when expected " + expected);
      }
      s.PopCallstack(popType);
      // Set after the pop, so that NextContent follows this target instead of going on behind the
      // tunnel call.
      if (!overrideTarget.IsNull()) s.divertedPointer_ = PointerAtPath(overrideTarget.AsString());
      break;
    }
    case Cmd::BeginString:
      if (!s.inExpressionEvaluation()) Error("Expected to be in an expression when evaluating a string");
      // The marker shows where the string starts. Leaving expression mode sends the content that
      // follows to the output stream, from where EndString collects it.
      s.PushToOutputStream(Value::Marker(ValueType::BeginString));
      s.setInExpressionEvaluation(false);
      break;
    case Cmd::BeginTag: s.PushToOutputStream(Value::Marker(ValueType::BeginTag)); break;
    case Cmd::EndTag:
      if (s.inStringEvaluation()) {
        // Inside choice text: the tag becomes a value beneath the string being built.
        size_t consumed = 0;
        std::vector<const Value*>& parts = partsScratch_;
        parts.clear();
        // Read from the end back to the marker, so the parts are gathered in reverse and joined
        // backwards below.
        for (size_t i = s.outputStream_.size(); i-- > 0;) {
          const Value& o = s.outputStream_[i];
          ++consumed;
          ValueType t = o.type();
          if (t == ValueType::BeginTag) break;
          if (t == ValueType::BeginString || t == ValueType::EndTag) {
            Error("Unexpected ControlCommand while extracting tag from choice");
          }
          if (t == ValueType::String) parts.push_back(&o);
        }
        std::string text;
        for (size_t i = parts.size(); i-- > 0;) text += parts[i]->AsString();
        // The parts are pointers into the output stream, so the text has to be joined before the
        // entries are removed.
        s.PopFromOutputStream(consumed);
        s.PushEvaluationStack(Value::Tag(CleanOutputWhitespace(text)));
      } else {
        s.PushToOutputStream(Value::Marker(ValueType::EndTag));
      }
      break;
    case Cmd::EndString: {
      size_t consumed = 0;
      std::vector<Value> retained;
      std::string text;
      std::vector<const Value*>& parts = partsScratch_;
      parts.clear();
      for (size_t i = s.outputStream_.size(); i-- > 0;) {
        const Value& o = s.outputStream_[i];
        ++consumed;
        if (o.type() == ValueType::BeginString) break;
        // Tags in the stream are not part of the string. They are copied, because the entries are
        // about to be removed, and put back afterwards in their first order.
        if (o.type() == ValueType::Tag) retained.push_back(o);
        if (o.type() == ValueType::String) parts.push_back(&o);
      }
      for (size_t i = parts.size(); i-- > 0;) text += parts[i]->AsString();
      s.PopFromOutputStream(consumed);
      for (size_t i = retained.size(); i-- > 0;) s.PushToOutputStream(retained[i]);
      // Back to the mode BeginString left, since the string is an operand of the expression around
      // it.
      s.setInExpressionEvaluation(true);
      s.PushEvaluationStack(Value::String(std::move(text)));
      break;
    }
    // Counts hidden default choices too, as they are in the same list.
    case Cmd::ChoiceCount: s.PushEvaluationStack(Value::Int(static_cast<double>(s.generatedChoices_.size()))); break;
    case Cmd::Turns: s.PushEvaluationStack(Value::Int(s.currentTurnIndex_ + 1)); break;
    case Cmd::TurnsSince:
    case Cmd::ReadCount: {
      Value target = s.PopEvaluationStack();
      if (target.type() != ValueType::DivertTarget) {
        std::string extra;
        if (target.type() == ValueType::Int)
          extra = ". Did you accidentally pass a read count ('knot_name') instead of a target ('-> knot_name')?";
        Error("TURNS_SINCE expected a divert target (knot, stitch, label name), but saw " + target.ToString() + extra);
      }
      Container* c = ContainerAtPath(target.AsString());
      int count;
      if (c) {
        count = cmd == Cmd::TurnsSince ? TurnsSince(c) : VisitCount(c);
      } else {
        // A target that can't be found is treated as never visited: -1 turns since, or a read
        // count of 0.
        count = cmd == Cmd::TurnsSince ? -1 : 0;
        // The reference names the command by its number here.
        Warning("Failed to find container for ControlCommand " + std::to_string(static_cast<int>(cmd)) + " lookup at " +
                target.AsString());
      }
      s.PushEvaluationStack(Value::Int(count));
      break;
    }
    case Cmd::Random: {
      // The maximum was pushed last, so it comes off first.
      Value maxV = s.PopEvaluationStack();
      Value minV = s.PopEvaluationStack();
      if (minV.type() != ValueType::Int) Error("Invalid value for minimum parameter of RANDOM(min, max)");
      if (maxV.type() != ValueType::Int) Error("Invalid value for maximum parameter of RANDOM(min, max)");
      int64_t mn = ToInt64(minV.AsNumber()), mx = ToInt64(maxV.AsNumber());
      // Both ends are included: for RANDOM(1, 6) the range is 6, and next % 6 + 1 gives 1 to 6.
      int64_t range = mx - mn + 1;
      if (range <= 0)
        Error("RANDOM was called with minimum as " + std::to_string(mn) + " and maximum as " + std::to_string(mx) +
              ". The maximum must be larger");
      // Each draw builds a new generator from the seed and the previous draw, so these two numbers
      // in the state are all that is needed to repeat a sequence. The raw draw is stored, not the
      // result fitted to the range.
      Prng rng(s.storySeed_ + s.previousRandom_);
      int64_t next = rng.Next();
      s.PushEvaluationStack(Value::Int(static_cast<double>(next % range + mn)));
      s.previousRandom_ = next;
      break;
    }
    case Cmd::SeedRandom: {
      Value seed = s.PopEvaluationStack();
      if (seed.type() != ValueType::Int) Error("Invalid value passed to SEED_RANDOM");
      s.storySeed_ = ToInt64(seed.AsNumber());
      // Clearing the previous draw makes the same seed give the same sequence whenever it is set.
      s.previousRandom_ = 0;
      s.PushEvaluationStack(Value::Void());
      break;
    }
    // The current visit is already counted, so the first one gives index 0.
    case Cmd::VisitIndex: s.PushEvaluationStack(Value::Int(VisitCount(s.currentPointer().container) - 1)); break;
    case Cmd::SequenceShuffleIndex: s.PushEvaluationStack(Value::Int(NextSequenceShuffleIndex())); break;
    case Cmd::StartThread: break;  // forked after the pointer has moved on (Step)
    case Cmd::Done:
      // Ends a forked thread and goes back to the one beneath. On the last thread it marks a
      // proper stop, so that ContinueInternal does not report missing content.
      if (s.callStack().canPopThread()) {
        s.callStack().threads.pop_back();
      } else {
        s.didSafeExit_ = true;
        s.setCurrentPointer(Pointer());
      }
      break;
    case Cmd::End: s.ForceEnd(); break;
    case Cmd::ListFromInt: {
      Value intVal = s.PopEvaluationStack();
      Value nameVal = s.PopEvaluationStack();
      if (intVal.type() != ValueType::Int)
        Error("Passed non-integer when creating a list element from a numerical value.");
      int def = listDefs_.Find(nameVal.AsString());
      if (def < 0) Error("Failed to find LIST called " + nameVal.AsString());
      InkList list;
      list.defs = &listDefs_;
      int v = ToInt32(intVal.AsNumber());
      int item = listDefs_.defs[static_cast<size_t>(def)].IndexOfValue(v);
      // A number that no item has gives an empty list, not an error.
      if (item >= 0) list.items.push_back(ListItem{def, item, v});
      s.PushEvaluationStack(Value::List(std::move(list)));
      break;
    }
    case Cmd::ListRange: {
      Value maxV = s.PopEvaluationStack();
      Value minV = s.PopEvaluationStack();
      Value target = s.PopEvaluationStack();
      if (target.type() != ValueType::List || minV.IsNull() || maxV.IsNull())
        Error("Expected list, minimum and maximum for LIST_RANGE");
      const InkList& l = target.AsList();
      // A list may serve as a bound: its smallest item is the lower end and its largest the upper.
      // An empty list gives 0 or INT32_MAX, and both ends are included.
      auto bound = [](const Value& v, bool lower) -> double {
        if (v.type() == ValueType::List) {
          const InkList& b = v.AsList();
          if (b.items.empty()) return lower ? 0 : INT32_MAX;
          int r = b.items[0].value;
          for (const auto& i : b.items) r = lower ? std::min(r, i.value) : std::max(r, i.value);
          return r;
        }
        return v.AsNumber();
      };
      double lo = bound(minV, true), hi = bound(maxV, false);
      InkList r;
      r.defs = &listDefs_;
      // Keeps the source's origins, so that a result without items still knows which lists it
      // comes from.
      r.emptyOrigins = l.Origins();
      for (const auto& i : l.items)
        if (i.value >= lo && i.value <= hi) r.items.push_back(i);
      s.PushEvaluationStack(Value::List(std::move(r)));
      break;
    }
    case Cmd::ListRandom: {
      Value lv = s.PopEvaluationStack();
      if (lv.type() != ValueType::List) Error("Expected list for LIST_RANDOM");
      const InkList& l = lv.AsList();
      InkList r;
      r.defs = &listDefs_;
      // An empty list gives an empty result and uses up no draw, so later random numbers stay as
      // they were.
      if (!l.items.empty()) {
        Prng rng(s.storySeed_ + s.previousRandom_);
        int64_t next = rng.Next();
        const ListItem& item = l.items[static_cast<size_t>(next % static_cast<int64_t>(l.items.size()))];
        r.items.push_back(item);
        s.previousRandom_ = next;
      }
      s.PushEvaluationStack(Value::List(std::move(r)));
      break;
    }
  }
}

int Story::NextSequenceShuffleIndex() {
  StoryState& s = *state_;
  // The number of elements is on top, and the count of earlier visits beneath it.
  Value numElements = s.PopEvaluationStack();
  if (numElements.type() != ValueType::Int) Error("expected number of elements in sequence for shuffle index");
  Container* seq = s.currentPointer().container;
  int64_t n = ToInt64(numElements.AsNumber());
  Value seqCount = s.PopEvaluationStack();
  int64_t count = ToInt64(seqCount.AsNumber());
  if (n <= 0) Error("expected number of elements in sequence for shuffle index");
  // The count splits into a round and a place in it: with 3 elements and a count of 4, the round
  // is 1 and the place is 1.
  int64_t loopIndex = count >= 0 ? count / n : -((-count + n - 1) / n);
  int64_t iterationIndex = count % n;
  // The seed depends on the round and not on the place, so each visit in a round replays the same
  // shuffle and goes one pick further. No element repeats within a round, and nothing has to be
  // stored between visits.
  Prng rng(seq->pathHash + loopIndex + s.storySeed_);
  // A pool of up to 64 elements stays on the native stack; bigger ones use the vector.
  int64_t unpicked[64];
  std::vector<int64_t> big;
  int64_t* pool = unpicked;
  if (n > 64) {
    big.resize(static_cast<size_t>(n));
    pool = big.data();
  }
  int64_t remaining = n;
  for (int64_t i = 0; i < n; ++i) pool[i] = i;
  for (int64_t i = 0; i <= iterationIndex; ++i) {
    int64_t chosen = rng.Next() % remaining;
    int64_t chosenIndex = pool[chosen];
    // Closes the gap in order, so the earlier picks of a replay come out the same: taking place 1
    // from 0, 1, 2 leaves 0, 2.
    for (int64_t k = chosen; k + 1 < remaining; ++k) pool[k] = pool[k + 1];
    --remaining;
    if (i == iterationIndex) return static_cast<int>(chosenIndex);
  }
  Error("Should never reach here");
}

void Story::ProcessChoice(ChoicePointObj* cp) {
  // The values come off in the reverse of the order the story pushed them: condition, choice-only
  // text, then start text.
  StoryState& s = *state_;
  bool show = true;
  if (cp->hasCondition()) {
    Value cond = s.PopEvaluationStack();
    // No early return here: the texts must still be taken off, or a hidden choice would leave them
    // for the next expression.
    if (!IsTruthy(cond)) show = false;
  }
  std::vector<std::string>& tags = choiceTagsScratch_;
  tags.clear();
  // The text on top, and beneath it the tags that came with it, the last one on top.
  auto popStringAndTags = [&]() {
    Value str = s.PopEvaluationStack();
    // Tags lie directly beneath the text; going down while the entries are tags finds the whole
    // group in its order.
    size_t end = s.evaluationStack_.size(), begin = end;
    while (begin > 0 && s.evaluationStack_[begin - 1].type() == ValueType::Tag) --begin;
    if (begin != end) {
      // This group goes before those already taken.
      tags.insert(tags.begin(), end - begin, std::string());
      for (size_t i = begin; i < end; ++i) tags[i - begin] = s.evaluationStack_[i].AsString();
      s.evaluationStack_.resize(begin);
    }
    return str;
  };
  Value choiceOnlyText, startText;
  if (cp->hasChoiceOnlyContent()) choiceOnlyText = popStringAndTags();
  if (cp->hasStartContent()) startText = popStringAndTags();
  Container* target = ChoiceTarget(cp);
  if (!target) Error("Failed to find the target of a choice: " + cp->pathOnChoice);
  // The visit count of the target tells whether a once-only choice has been taken before.
  if (cp->onceOnly() && VisitCount(target) > 0) show = false;
  if (!show) return;

  std::shared_ptr<ChoiceRecord> rec = NewChoiceRecord();
  rec->target = target;
  rec->source = cp;
  rec->isInvisibleDefault = cp->isInvisibleDefault();
  rec->tags.swap(tags);
  // The record keeps its own fork of the thread, so that choosing it later resumes with the call
  // stack and temporaries of this moment.
  s.callStack().ForkThreadInto(rec->thread);
  rec->originalThreadIndex = rec->thread.threadIndex;
  std::string& text = rec->text;
  // The choice reads as start text followed by choice-only text, although the two were popped the
  // other way round.
  text.assign(startText.AsString());
  text.append(choiceOnlyText.AsString());
  // Trims blanks and tabs at both ends: " Go \t" becomes "Go". Text of blanks alone has no last
  // character to keep and becomes empty, as an invisible default's may be.
  size_t e = text.find_last_not_of(" \t");
  if (e == std::string::npos) {
    text.clear();
  } else {
    text.erase(e + 1);
    text.erase(0, text.find_first_not_of(" \t"));
  }
  s.generatedChoices_.push_back(std::move(rec));
}

// ---------------------------------------------------------------------------------------
// External functions

void Story::BindExternalFunction(std::string_view name, ExternalFunction fn, bool lookaheadSafe) {
  std::string n(name);
  // Binding a name twice is refused instead of replacing the first function; it has to be unbound
  // first.
  if (externals_.count(n)) throw StoryException("Function '" + n + "' has already been bound.");
  if (!fn) throw StoryException("Cannot bind an empty function to '" + n + "'.");
  externals_[n] = External{std::move(fn), lookaheadSafe};
}

void Story::UnbindExternalFunction(std::string_view name) {
  std::string n(name);
  // The bindings are not validated again after this. A later call uses the ink fallback if
  // allowed, or ends in an error.
  if (!externals_.erase(n)) throw StoryException("Function '" + n + "' has not been bound.");
}

void Story::ValidateExternalBindings() {
  std::vector<std::string> missing;
  ValidateExternalBindings(root_, missing);
  // Set before the throw, so the missing names are listed by the first Continue alone; after that,
  // each call reports its own.
  hasValidatedExternals_ = true;
  if (!missing.empty()) {
    std::string list;
    for (size_t i = 0; i < missing.size(); ++i) list += (i ? "', '" : "") + missing[i];
    throw StoryException(
        "Error: Missing function binding for external" + std::string(missing.size() > 1 ? "s" : "") + ": '" + list +
        "' " +
        (allowExternalFunctionFallbacks ? ", and no fallback ink function found." : " (ink fallbacks disabled)"));
  }
}

void Story::ValidateExternalBindings(Obj* obj, std::vector<std::string>& missing) {
  if (obj->kind == ObjKind::Container) {
    auto* c = static_cast<Container*>(obj);
    // Named containers are passed over here because the loop over c->named visits them, and going
    // into them twice would repeat the whole subtree.
    for (Obj* child : c->content)
      if (child->kind != ObjKind::Container || static_cast<Container*>(child)->name.empty())
        ValidateExternalBindings(child, missing);
    for (auto& [k, child] : c->named) ValidateExternalBindings(child, missing);
    return;
  }
  if (obj->kind != ObjKind::Divert) return;
  auto* d = static_cast<DivertObj*>(obj);
  if (!d->isExternal || externals_.count(d->target)) return;
  // An ink knot of the same name can stand in for the function, so it is not missing.
  if (allowExternalFunctionFallbacks && root_->Named(d->target)) return;
  if (std::find(missing.begin(), missing.end(), d->target) == missing.end()) missing.push_back(d->target);
}

void Story::CallExternalFunction(const std::string& name, int numberOfArguments) {
  StoryState& s = *state_;
  auto it = externals_.find(name);
  bool found = it != externals_.end();
  // The lookahead does not stop inside a string, so a function that must not run early can't be
  // put off there; the call is refused.
  if (found && !it->second.lookaheadSafe && s.inStringEvaluation())
    Error("External function " + name +
          " could not be called because 1) it wasn't marked as lookaheadSafe when BindExternalFunction was called and "
          "2) the story is in the middle of string generation, either because choice text is being generated, or "
          "because you have ink like \"hello {func()}\". You can work around this by generating the result of your "
          "function into a temporary variable before the string or choice gets generated: ~ temp x = " +
          name + "()");
  // During a lookahead the call might be undone, and the game's side effects could not be. It is
  // left out and flagged; ContinueSingleStep then rewinds to the newline, and the next Continue
  // meets the call with no snapshot held.
  if (found && !it->second.lookaheadSafe && hasSnapshot_) {
    sawLookaheadUnsafeFunctionAfterNewline_ = true;
    return;
  }
  if (!found) {
    if (allowExternalFunctionFallbacks) {
      Container* fallback = root_->Named(name);
      if (!fallback)
        Error("Trying to call EXTERNAL function '" + name +
              "' which has not been bound, and fallback ink function could not be found.");
      CheckCallDepth();
      // The ink fallback is entered like an ordinary function call. The arguments stay on the
      // evaluation stack, where its parameters pick them up.
      CallStackElement e;
      e.type = PushPopType::Function;
      e.pointer = s.currentPointer();
      e.functionStartInOutputStream = static_cast<int>(s.outputStream_.size());
      s.callStack().elements().push_back(std::move(e));
      s.divertedPointer_ = Pointer::StartOf(fallback);
      return;
    }
    Error("Trying to call EXTERNAL function '" + name + "' which has not been bound (and ink fallbacks disabled).");
  }
  if (static_cast<int>(s.evaluationStack_.size()) < numberOfArguments)
    Error("trying to pop too many objects from the evaluation stack");
  // The first argument lies deepest, so copying from base upwards gives them in call order.
  size_t base = s.evaluationStack_.size() - static_cast<size_t>(numberOfArguments);
  std::vector<Value> args(s.evaluationStack_.begin() + static_cast<std::ptrdiff_t>(base), s.evaluationStack_.end());
  // The function is the game's: keep a copy so that unbinding from inside it is safe. The
  // arguments stay on the stack until it returns, so that if it throws, the story is
  // still at the call with its arguments and can be continued again.
  ExternalFunction fn = it->second.fn;
  Value result = fn(std::span<const Value>(args));
  state_->evaluationStack_.resize(base);
  // The calling expression expects a value on the stack even from a function that returns nothing.
  if (result.IsNull() || result.type() == ValueType::Void) {
    result = Value::Void();
  } else if (result.IsNumber()) {
    result = Value::Number(result.AsNumber());
  } else if (result.type() > ValueType::Void) {
    Error("Could not create ink value from the returned object of " + name);
  }
  s.PushEvaluationStack(std::move(result));
}

// ---------------------------------------------------------------------------------------
// Variables

int Story::GlobalIndex(std::string_view name) const {
  auto it = globalIndex_.find(name);
  return it == globalIndex_.end() ? -1 : it->second;
}

int Story::DeclareGlobal(std::string_view name) {
  int idx = GlobalIndex(name);
  // An index is the name's place in globalNames_ and stays fixed once given, as nodes, observers
  // and the state refer to globals by it.
  if (idx >= 0) return idx;
  idx = static_cast<int>(globalNames_.size());
  globalNames_.emplace_back(name);
  globalIndex_[std::string(name)] = idx;
  return idx;
}

bool Story::GlobalVariableExists(std::string_view name) const {
  int idx = GlobalIndex(name);
  // A name may have an index while the current state holds no value for it, so both are asked.
  return idx >= 0 && state_->GlobalValue(idx) != nullptr;
}

bool Story::FindSingleItemList(std::string_view name, Value& out) const {
  auto it = listItemsByName_.find(name);
  if (it == listItemsByName_.end()) return false;
  InkList l;
  l.defs = &listDefs_;
  l.items.push_back(it->second);
  // Written on success alone; on false, out keeps what it had.
  out = Value::List(std::move(l));
  return true;
}

const Value* Story::GetRawVariableWithName(std::string_view name, int contextIndex, Value& scratch) const {
  const StoryState& s = *state_;
  // Context 0 means the globals, n from 1 up the n-th call element, and -1 the globals first and
  // then the current element. An item name found among the lists counts as a global too.
  if (contextIndex == 0 || contextIndex == -1) {
    int g = GlobalIndex(name);
    if (g >= 0) {
      // The pointer leads into the state, or to scratch for a list item, so it is good just until
      // either changes.
      if (const Value* v = s.GlobalValue(g)) return v;
    }
    if (FindSingleItemList(name, scratch)) return &scratch;
  }
  const auto& elements = s.callStack().currentThread().callstack;
  int ci = contextIndex == -1 ? s.callStack().currentElementIndex() + 1 : contextIndex;
  if (ci < 1 || ci > static_cast<int>(elements.size())) return nullptr;
  return elements[static_cast<size_t>(ci - 1)].FindTemp(name);
}

Value Story::GetVariableWithName(std::string_view name, int contextIndex) const {
  Value scratch;
  const Value* v = GetRawVariableWithName(name, contextIndex, scratch);
  // Follow variable pointers (ref parameters) to the value they point at.
  for (int guard = 0; v && v->type() == ValueType::VariablePointer && guard < 100; ++guard) {
    // next ends with each pass of the loop, so a value placed in it is moved to scratch, which
    // lives until the return. The guard of 100 stops pointers that lead in a circle.
    Value next;
    const Value* target = GetRawVariableWithName(v->AsString(), v->contextIndex(), next);
    if (target == &next) {
      scratch = std::move(next);
      target = &scratch;
    }
    v = target;
  }
  return v ? *v : Value();
}

int Story::ContextForVariableNamed(std::string_view name) const {
  const CallStack& cs = state_->callStack();
  // Contexts count from 1 and elements from 0, hence the + 1; 0 says that the name is taken as a
  // global.
  if (cs.currentElement().FindTemp(name)) return cs.currentElementIndex() + 1;
  return 0;
}

// Finds out which variable is meant, then hands over to SetGlobal or SetTemporary. A declaration
// writes to the name as given, while a plain assignment follows ref parameters to the variable
// behind them.
void Story::Assign(const VarAssignObj* assign, Value value) {
  std::string name = assign->name;
  int contextIndex = -1;
  bool setGlobal;
  if (assign->isNewDeclaration) {
    setGlobal = assign->isGlobal;
  } else {
    auto* a = const_cast<VarAssignObj*>(assign);
    if (a->globalIndex == -2 && globalsSealed_) a->globalIndex = GlobalIndex(name);
    // The common case of a known global. SetGlobal stores the value without following pointers.
    if (a->globalIndex >= 0 && state_->GlobalValue(a->globalIndex)) {
      SetGlobal(a->globalIndex, std::move(value));
      return;
    }
    setGlobal = GlobalVariableExists(name);
  }
  if (assign->isNewDeclaration) {
    if (value.type() == ValueType::VariablePointer) {
      // Store a ref parameter with its context resolved, skipping a pointer to a pointer.
      int ci = value.contextIndex();
      // An unknown context refers to the caller. With three elements the current index is 2, and 2
      // is also the context number of the element below it.
      if (ci == -1) ci = GlobalVariableExists(value.AsString()) ? 0 : state_->callStack().currentElementIndex();
      Value scratch;
      const Value* pointed = GetRawVariableWithName(value.AsString(), ci, scratch);
      if (pointed && pointed->type() == ValueType::VariablePointer)
        value = *pointed;
      else
        value = Value::VariablePointer(value.AsString(), ci);
    }
  } else {
    for (int guard = 0; guard < 100; ++guard) {
      Value scratch;
      const Value* existing = GetRawVariableWithName(name, contextIndex, scratch);
      if (!existing || existing->type() != ValueType::VariablePointer) break;
      // Each pass goes one pointer further, so the assignment reaches the variable that was handed
      // in and leaves the parameter itself alone.
      name = existing->AsString();
      contextIndex = existing->contextIndex();
      setGlobal = contextIndex == 0;
    }
  }
  if (setGlobal) {
    int g = assign->isNewDeclaration ? DeclareGlobal(name) : GlobalIndex(name);
    // An assignment that led to an unknown global creates its slot here, so the index given to
    // SetGlobal is valid.
    if (g < 0) g = DeclareGlobal(name);
    SetGlobal(g, std::move(value));
  } else {
    SetTemporary(name, std::move(value), assign->isNewDeclaration, contextIndex);
  }
}

static void RetainListOrigins(const Value* old, Value& value) {
  // An empty list with no origins can't tell which lists it belongs to; it takes over those of the
  // list it replaces, so later operations still know its items.
  if (old && old->type() == ValueType::List && value.type() == ValueType::List && value.AsList().items.empty() &&
      value.AsList().emptyOrigins.empty()) {
    InkList l = value.AsList();
    l.emptyOrigins = old->AsList().Origins();
    if (!l.emptyOrigins.empty()) value = Value::List(std::move(l));
  }
}

void Story::SetGlobal(int index, Value value) {
  StoryState& s = *state_;
  // Makes room for globals declared since the state was made; the store below indexes without a
  // check.
  s.EnsureGlobalSlots();
  const Value* old = s.GlobalValue(index);
  // Must come before the store, because old points at the slot about to be overwritten.
  RetainListOrigins(old, value);
  s.globals_[static_cast<size_t>(index)] = value;
  if (s.batchObserving_) {
    // Each index is listed once, in order of first change, so observers are called once per line
    // and variable.
    if (std::find(s.changedGlobals_.begin(), s.changedGlobals_.end(), index) == s.changedGlobals_.end())
      s.changedGlobals_.push_back(index);
  } else {
    NotifyObservers(index, value);
  }
}

void Story::SetTemporary(const std::string& name, Value value, bool declareNew, int contextIndex) {
  auto& elements = state_->callStack().elements();
  // Contexts count from 1, so the number of elements names the top one.
  int ci = contextIndex == -1 ? static_cast<int>(elements.size()) : contextIndex;
  if (ci < 1 || ci > static_cast<int>(elements.size())) Error("Could not find temporary variable to set: " + name);
  auto& temps = elements[static_cast<size_t>(ci - 1)].temps;
  for (auto& t : temps)
    if (t.first == name) {
      // Declaring a temporary that is already there overwrites it, so a loop may pass its
      // declaration again.
      RetainListOrigins(&t.second, value);
      t.second = std::move(value);
      return;
    }
  if (!declareNew) Error("Could not find temporary variable to set: " + name);
  temps.emplace_back(name, std::move(value));
}

void Story::NotifyObservers(int global, const Value& value) {
  // Copy first: an observer may add or remove observers.
  std::vector<VariableObserver> calls;
  for (const auto& o : observers_)
    if (o.global == global) calls.push_back(o.fn);
  // The copied list is called, so an observer removed by an earlier one in the same round still
  // gets this call.
  for (auto& fn : calls) fn(globalNames_[static_cast<size_t>(global)], value);
}

Value Story::GetVariable(std::string_view name) const {
  int g = GlobalIndex(name);
  if (g < 0) return Value();
  const Value* v = state_->GlobalValue(g);
  return v ? *v : Value();
}

void Story::SetVariable(std::string_view name, const Value& value) {
  int g = GlobalIndex(name);
  // The defaults are checked instead of the live values: they hold what the story's own
  // declarations set up.
  if (g < 0 || g >= static_cast<int>(state_->defaultGlobals_.size()) ||
      state_->defaultGlobals_[static_cast<size_t>(g)].IsNull())
    throw StoryException("Cannot assign to a variable (" + std::string(name) +
                         ") that hasn't been declared in the story");
  ValueType t = value.type();
  if (value.IsNull()) throw StoryException("Cannot pass null to VariableState");
  if (t != ValueType::Int && t != ValueType::Float && t != ValueType::Bool && t != ValueType::String &&
      t != ValueType::List && t != ValueType::DivertTarget)
    throw StoryException("Invalid value passed to VariableState: " + value.ToString());
  SetGlobal(g, value.IsNumber() ? Value::Number(value.AsNumber()) : value);
}

Story::ObserverId Story::ObserveVariable(std::string_view name, VariableObserver observer) {
  if (!GlobalVariableExists(name))
    throw StoryException("Cannot observe variable '" + std::string(name) +
                         "' because it wasn't declared in the ink story.");
  if (!observer) throw StoryException("Cannot observe variable '" + std::string(name) + "' with an empty observer.");
  ObserverId id = nextObserverId_++;
  // The index is stored instead of the name, so a change finds its observers without comparing
  // strings.
  observers_.push_back(Observer{id, GlobalIndex(name), std::move(observer)});
  return id;
}

void Story::RemoveVariableObserver(ObserverId id, std::string_view name) {
  // With id and name both must match, with an id alone that observer goes, and with id 0 and a
  // name all observers of the variable go. With neither, nothing is removed; an unknown name
  // removes nothing either.
  int g = name.empty() ? -1 : GlobalIndex(name);
  if (!name.empty() && g < 0) return;
  std::erase_if(observers_, [&](const Observer& o) {
    if (id != 0 && o.id != id) return false;
    if (g >= 0 && o.global != g) return false;
    return id != 0 || g >= 0;
  });
}

// ---------------------------------------------------------------------------------------
// Counts and errors

int Story::VisitCount(Container* c) {
  // countIndex may be used just for containers that are counted, so the flag is tested before the
  // table is read.
  if (!c->visitsCounted()) {
    Error("Read count for target (" + c->name + " - on " + c->path +
          ") unknown. The story may need to be compiled with countAllVisits flag (-c).");
  }
  return state_->visitCounts_[static_cast<size_t>(c->countIndex)];
}

int Story::TurnsSince(Container* c) {
  if (!c->turnsCounted())
    Error("TURNS_SINCE() for target (" + c->name + " - on " + c->path +
          ") unknown. The story may need to be compiled with countAllVisits flag (-c).");
  int t = state_->turnIndices_[static_cast<size_t>(c->countIndex)];
  // Seen on turn 3 and asked on turn 5 gives 2; never seen gives -1.
  return t == StoryState::kNoTurn ? -1 : state_->currentTurnIndex_ - t;
}

void Story::IncrementVisitCount(Container* c) {
  int& count = state_->visitCounts_[static_cast<size_t>(c->countIndex)];
  // The old value is logged before the change. Other writes to this table during a lookahead need
  // the same, or RestoreStateSnapshot would leave them in place.
  if (hasSnapshot_) state_->countsUndo_.push_back({false, c->countIndex, count});
  ++count;
}

void Story::RecordTurnIndexVisit(Container* c) {
  int& turn = state_->turnIndices_[static_cast<size_t>(c->countIndex)];
  if (hasSnapshot_) state_->countsUndo_.push_back({true, c->countIndex, turn});
  // The later visit replaces the earlier one, so TurnsSince measures from the most recent.
  turn = state_->currentTurnIndex_;
}

// Callers rely on this not returning: the code after their checks takes the condition as met.
// Inside a Continue, the exception is caught and becomes an error of the story.
void Story::Error(const std::string& message) { throw StoryException(message); }

// Has to be called before the element is pushed, so that the limit holds for the stack with the
// new element in it.
void Story::CheckCallDepth() {
  // Runaway recursion would otherwise grow the stack until memory runs out.
  if (state_->callStack().elements().size() >= kMaxCallDepth)
    Error("Call stack too deep: more than " + std::to_string(kMaxCallDepth) +
          " nested function or tunnel calls (runaway recursion?)");
}

void Story::AddError(const std::string& message, bool isWarning) {
  std::string full = isWarning ? "RUNTIME WARNING: " : "RUNTIME ERROR: ";
  // The position is put into the message first, because ForceEnd below clears the call stack it is
  // read from.
  Pointer p = state_->currentPointer();
  if (!p.IsNull()) full += "(Ink Pointer -> " + p.container->path + " -- index " + std::to_string(p.index) + "): ";
  full += message;
  if (isWarning) {
    // A warning is just recorded; the story goes on, and ContinueInternal reports it at the end of
    // the line.
    state_->warnings_.push_back(std::move(full));
  } else {
    state_->errors_.push_back(std::move(full));
    // An error ends the flow.
    state_->ForceEnd();
  }
}

}  // namespace platform::ink
