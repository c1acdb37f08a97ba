/*
 * Holds what changes while a story runs (output, stacks, choices, globals, visit counts, flows)
 * and turns it into JSON and back. Text enters through PushToOutputStream, which splits off
 * newlines, and PushToOutputStreamIndividual, which uses glue and function starts to decide what
 * stays. The active flow lives in callStack_, outputStream_ and generatedChoices_; the others are
 * parked in flows_ until SwitchFlow exchanges them. Visit and turn tables are indexed by the
 * loader's slots, but a save names containers by path. Loading fills a separate StoryState and
 * moves it over this one at the end.
 */
#include "platform/ink/story_state.h"

#include <algorithm>

#include "platform/ink/story.h"

namespace platform::ink {

// The path of a loaded choice may no longer resolve; its saved text is then returned, so saving
// again writes the same path.
std::string ChoiceRecord::SourcePath() const { return source ? PathOf(source) : loadedSourcePath; }

Choice ChoiceView::ToChoice() const {
  Choice c;
  c.text = text();
  c.index = index();
  c.tags = tags();
  c.pathStringOnChoice = pathStringOnChoice();
  c.sourcePath = sourcePath();
  c.originalThreadIndex = originalThreadIndex();
  return c;
}

// Keeps a pointer into the vector, not a copy, so the view must not be used once the vector
// changes. count_ covers all records, size_ just those that are not invisible defaults.
ChoicesView::ChoicesView(const std::vector<Record>& records) : records_(records.data()), count_(records.size()) {
  for (const Record& r : records) size_ += r->isInvisibleDefault ? 0 : 1;
}

// The index counts visible records. With A, an invisible default and B, index 1 gives B: A raises
// visible to 1, the default is skipped, and B then matches. If nothing is hidden, the index is
// used directly.
ChoiceView ChoicesView::operator[](size_t index) const {
  if (index >= size_) throw StoryException("choice out of range");
  if (size_ == count_) return ChoiceView(*records_[index], static_cast<int>(index));
  size_t visible = 0;
  // The loop needs no end test, because index < size_ means a matching visible record exists.
  for (const Record* at = records_;; ++at) {
    if ((*at)->isInvisibleDefault) continue;
    if (visible++ == index) return ChoiceView(**at, static_cast<int>(index));
  }
}

// The tables get one entry for each counted container, so the story's tree must be finished before
// a state is made. kNoTurn stands for a container with no recorded turn.
StoryState::StoryState(Story* story) : story_(story) {
  if (story_->root_) callStack_.Reset(story_->root_);
  visitCounts_.assign(story_->countedContainers_.size(), 0);
  turnIndices_.assign(story_->countedContainers_.size(), kNoTurn);
}

// ---------------------------------------------------------------------------------------
// Output stream

void StoryState::PushToOutputStream(const Value& v) {
  // Cuts a string into pieces so that a newline reaches the stream as a value of its own, and a
  // run of them as one. Newline, space, newline, "Hi", newline, two spaces has headFirst 0,
  // headLast 2 and tailFirst = tailLast = 5, and is pushed as newline, "Hi", newline, two spaces.
  if (v.type() == ValueType::String) {
    const std::string& str = v.AsString();
    // Split off leading and trailing newlines (with the spaces around them).
    int headFirst = -1, headLast = -1;
    for (int i = 0; i < static_cast<int>(str.size()); ++i) {
      char c = str[static_cast<size_t>(i)];
      if (c == '\n') {
        if (headFirst == -1) headFirst = i;
        headLast = i;
      } else if (c == ' ' || c == '\t') {
        continue;
      } else {
        break;
      }
    }
    int tailLast = -1, tailFirst = -1;
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i) {
      char c = str[static_cast<size_t>(i)];
      if (c == '\n') {
        if (tailLast == -1) tailLast = i;
        tailFirst = i;
      } else if (c == ' ' || c == '\t') {
        continue;
      } else {
        break;
      }
    }
    if (headFirst != -1 || tailLast != -1) {
      if (str.size() == 1) {  // exactly "\n"
        PushToOutputStreamIndividual(v);
        return;
      }
      int innerStart = 0, innerEnd = static_cast<int>(str.size());
      if (headFirst != -1) {
        if (headFirst > 0) PushToOutputStreamIndividual(Value::String(str.substr(0, static_cast<size_t>(headFirst))));
        PushToOutputStreamIndividual(Value::String("\n"));
        innerStart = headLast + 1;
      }
      if (tailLast != -1) innerEnd = tailFirst;
      if (innerEnd > innerStart)
        PushToOutputStreamIndividual(
            Value::String(str.substr(static_cast<size_t>(innerStart), static_cast<size_t>(innerEnd - innerStart))));
      // In a string of nothing but newlines, both scans find the same run. For two newlines
      // tailFirst is 0 and headLast is 1, so the run already pushed as the head is not pushed
      // again.
      if (tailLast != -1 && tailFirst > headLast) {
        PushToOutputStreamIndividual(Value::String("\n"));
        if (tailLast < static_cast<int>(str.size()) - 1)
          PushToOutputStreamIndividual(Value::String(str.substr(static_cast<size_t>(tailLast + 1))));
      }
      return;
    }
  }
  PushToOutputStreamIndividual(v);
}

// Decides whether one piece is kept. Glue removes the newlines before it and then joins the stream
// itself; strings are tested against glue and the function's start; other values are added as they
// are.
void StoryState::PushToOutputStreamIndividual(const Value& v) {
  bool include = true;
  if (v.type() == ValueType::Glue) {
    TrimNewlinesFromOutputStream();
  } else if (v.type() == ValueType::String) {
    // Tested before it is known whether v will be kept, so a newline that would be dropped can
    // also trigger it. Reaching the limit exactly is allowed.
    if (outputStream_.StringBytes() + v.AsString().size() > story_->maxStringLength)
      throw StoryException("The line is too long: its text would pass the limit of " +
                           std::to_string(story_->maxStringLength) + " bytes");
    int functionTrimIndex = -1;
    const CallStackElement& el = callStack_.currentElement();
    if (el.type == PushPopType::Function) functionTrimIndex = el.functionStartInOutputStream;
    // Glue counts when it comes after the last string marker; a string marker after a
    // function's start means the function's leading whitespace is not trimmed.
    int glueTrimIndex = -1;
    // For a function that started at 4 with a string marker at 6 and no glue, lastGlue is -1, so
    // the second branch clears functionTrimIndex. With glue at 8, glueTrimIndex becomes 8 and the
    // function's index is kept.
    int lastGlue = outputStream_.LastGlue();
    int lastBeginString = outputStream_.LastBeginString();
    if (lastGlue > lastBeginString)
      glueTrimIndex = lastGlue;
    else if (lastBeginString >= 0 && lastBeginString >= functionTrimIndex)
      functionTrimIndex = -1;
    int trimIndex;
    if (glueTrimIndex != -1 && functionTrimIndex != -1)
      trimIndex = std::min(functionTrimIndex, glueTrimIndex);
    else if (glueTrimIndex != -1)
      trimIndex = glueTrimIndex;
    else
      trimIndex = functionTrimIndex;
    // While glue or a function start is pending, newlines are dropped and solid text ends the
    // waiting. Spaces and tabs are kept and leave it pending.
    if (trimIndex != -1) {
      if (v.IsNewline()) {
        include = false;
      } else if (v.IsNonWhitespace()) {
        if (glueTrimIndex > -1) RemoveExistingGlue();
        if (functionTrimIndex > -1) {
          // Text from an inner function is also the first text of the functions that called it, so
          // the mark is cleared in each function frame down to the first frame of another type.
          auto& els = callStack_.elements();
          for (size_t i = els.size(); i-- > 0;) {
            if (els[i].type != PushPopType::Function) break;
            els[i].functionStartInOutputStream = -1;
          }
        }
      }
    } else if (v.IsNewline()) {
      // With nothing pending, this keeps the output from starting with a newline or having two in
      // a row.
      if (outputStreamEndsInNewline() || !outputStreamContainsContent()) include = false;
    }
  }
  if (include) outputStream_.PushBack(v);
}

// Trailing newlines (and the whitespace among them) go: every string from the first newline
// after the last solid value on.
void StoryState::TrimNewlinesFromOutputStream() {
  // The predicate limits the removal to strings, so glue and markers within the range stay in
  // place.
  int removeFrom = outputStream_.FirstNewlineAfter(outputStream_.LastSolid());
  if (removeFrom >= 0)
    outputStream_.EraseFrom(static_cast<size_t>(removeFrom),
                            [](const Value& o) { return o.type() == ValueType::String; });
}

// Glue after the last control marker is spent once text follows it.
void StoryState::RemoveExistingGlue() {
  // Glue before the last control marker lies outside the range and stays.
  int first = outputStream_.FirstGlueAfter(outputStream_.LastControl());
  if (first >= 0)
    outputStream_.EraseFrom(static_cast<size_t>(first), [](const Value& o) { return o.type() == ValueType::Glue; });
}

// A function's trailing newlines and whitespace go, back to its start or the last solid value.
void StoryState::TrimWhitespaceFromFunctionEnd() {
  // The start is -1 once the function has printed text, hence the max with 0; the last solid value
  // then sets the limit. With start -1 and the last solid value at 5, removal begins at 6.
  int start = std::max(callStack_.currentElement().functionStartInOutputStream, 0);
  int from = std::max(start, outputStream_.LastSolid() + 1);
  outputStream_.EraseFrom(static_cast<size_t>(from),
                          [](const Value& o) { return o.IsNewline() || o.IsInlineWhitespace(); });
}

bool StoryState::outputStreamContainsContent() const { return outputStream_.ContainsString(); }

void StoryState::PopFromOutputStream(size_t n) {
  // Asking for more than there is empties the stream; without the clamp the subtraction below
  // would wrap around.
  n = std::min(n, outputStream_.size());
  outputStream_.Truncate(outputStream_.size() - n);
}

void StoryState::ResetOutput() { outputStream_.Clear(); }

// ---------------------------------------------------------------------------------------
// Flows

void StoryState::SwitchFlow(const std::string& name) {
  // Exchanges the call stack, the output and the choices. Globals, visit counts, the turn index
  // and the evaluation stack are not touched, so flows share them.
  if (name == flowName_) return;
  // flows_ stays empty until a second flow is needed. Once in use, it has an entry for the active
  // flow too, which serves as the place to park its data.
  if (flows_.empty()) flows_.push_back(Flow{flowName_, {}, {}, {}});
  Flow* current = nullptr;
  Flow* next = nullptr;
  for (Flow& f : flows_) {
    if (f.name == flowName_) current = &f;
    if (f.name == name) next = &f;
  }
  if (!next) {
    // A new flow has no position until the game chooses a path in it.
    Flow f{name, {}, {}, {}};
    // One thread with one frame, so that code asking for the current element finds one, even
    // though it points nowhere yet.
    f.callStack.threads.emplace_back();
    f.callStack.threads[0].callstack.emplace_back();
    flows_.push_back(std::move(f));
    next = &flows_.back();
    // push_back may have moved the entries, so the pointer found earlier has to be looked up
    // again.
    for (Flow& g : flows_)
      if (g.name == flowName_) current = &g;
  }
  std::swap(current->callStack, callStack_);
  current->outputStream = outputStream_.Release();
  std::swap(current->choices, generatedChoices_);
  callStack_ = std::move(next->callStack);
  outputStream_.Assign(std::move(next->outputStream));
  generatedChoices_ = std::move(next->choices);
  // The data now lives in the working fields; the entry is left as an empty shell.
  next->callStack = CallStack();
  next->outputStream.clear();
  next->choices.clear();
  flowName_ = name;
}

// The active flow cannot be erased while its data is in the working fields, so the default flow is
// switched in first. A name that matches no flow erases nothing.
void StoryState::RemoveFlow(const std::string& name) {
  if (name == kDefaultFlowName) throw StoryException("Cannot destroy default flow");
  if (name == flowName_) SwitchFlow(kDefaultFlowName);
  std::erase_if(flows_, [&](const Flow& f) { return f.name == name; });
}

std::vector<std::string> StoryState::aliveFlowNames() const {
  std::vector<std::string> names;
  // A save with a single named flow is loaded without an entry in flows_, so here the name is
  // known from flowName_ alone.
  if (flows_.empty() && !currentFlowIsDefaultFlow()) names.push_back(flowName_);
  for (const Flow& f : flows_)
    if (f.name != kDefaultFlowName) names.push_back(f.name);
  return names;
}

// ---------------------------------------------------------------------------------------
// Stacks and flow

Value StoryState::PopEvaluationStack() {
  // Calling back() on an empty vector is undefined, so content that pops more than it pushed ends
  // in an exception instead.
  if (evaluationStack_.empty()) throw StoryException("trying to pop too many objects from the evaluation stack");
  Value v = std::move(evaluationStack_.back());
  evaluationStack_.pop_back();
  return v;
}

const Value& StoryState::PeekEvaluationStack() const {
  if (evaluationStack_.empty()) throw StoryException("trying to read an empty evaluation stack");
  return evaluationStack_.back();
}

// Ends the story where it stands. The null pointers are set after Reset, which replaces the stack;
// set before it, they would not carry over to the new one.
void StoryState::ForceEnd() {
  callStack_.Reset(story_->root_);
  generatedChoices_.clear();
  setCurrentPointer(Pointer());
  setPreviousPointer(Pointer());
  didSafeExit_ = true;
}

// Stops the run when the current frame is a function called from the game. The frame itself is not
// popped here, and for other frames nothing changes.
bool StoryState::TryExitFunctionEvaluationFromGame() {
  if (callStack_.currentElement().type == PushPopType::FunctionEvaluationFromGame) {
    setCurrentPointer(Pointer());
    didSafeExit_ = true;
    return true;
  }
  return false;
}

void StoryState::PopCallstack(PushPopType type) {
  // Must run before the pop, because the trim reads the function's start from the frame that is
  // about to go.
  if (callStack_.currentElement().type == PushPopType::Function) TrimWhitespaceFromFunctionEnd();
  if (!callStack_.CanPop(type)) throw StoryException("Mismatched push/pop in Callstack");
  callStack_.elements().pop_back();
}

void StoryState::SetChosenPath(Pointer p, bool incrementingTurnIndex) {
  story_->RecycleChoices(generatedChoices_);
  // An index of -1 means the container itself, as PointerFromPath returns it. Here it becomes 0,
  // so that running starts at the first child.
  if (!p.IsNull() && p.index == -1) p.index = 0;
  setCurrentPointer(p);
  if (incrementingTurnIndex) ++currentTurnIndex_;
}

void StoryState::EnsureGlobalSlots() {
  // Both tables are indexed like globalNames_. They just grow here, so existing values keep their
  // places and new slots start as default-constructed Values.
  size_t n = story_->globalNames_.size();
  if (globals_.size() < n) globals_.resize(n);
  if (defaultGlobals_.size() < n) defaultGlobals_.resize(n);
}

// The current value comes first, then the default. An index outside a table or a null slot counts
// as unset, and nullptr is returned when neither table has a value.
const Value* StoryState::GlobalValue(int index) const {
  size_t i = static_cast<size_t>(index);
  if (index < 0) return nullptr;
  if (i < globals_.size() && !globals_[i].IsNull()) return &globals_[i];
  if (i < defaultGlobals_.size() && !defaultGlobals_[i].IsNull()) return &defaultGlobals_[i];
  return nullptr;
}

// A path without a slot gives 0, so the result does not tell an uncounted container from an
// unvisited one.
int StoryState::VisitCountAtPathString(std::string_view path) const {
  auto it = story_->countedByPath_.find(std::string(path));
  if (it == story_->countedByPath_.end()) return 0;
  return visitCounts_[static_cast<size_t>(it->second)];
}

// ---------------------------------------------------------------------------------------
// Save format

namespace {

// Lets ToJson leave out globals that still have their default. The type must match first, so
// integer 1 and float 1.0 differ and the global is written. Lists of equal size are compared by
// membership, whatever their order.
bool SameValue(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case ValueType::Bool:
    case ValueType::Int:
    case ValueType::Float: return a.AsNumber() == b.AsNumber();
    case ValueType::String:
    case ValueType::DivertTarget: return a.AsString() == b.AsString();
    case ValueType::VariablePointer: return a.AsString() == b.AsString() && a.contextIndex() == b.contextIndex();
    case ValueType::List: {
      const auto& x = a.AsList().items;
      if (x.size() != b.AsList().items.size()) return false;
      for (const auto& i : x)
        if (!b.AsList().Contains(i)) return false;
      return true;
    }
    default: return true;
  }
}

}  // namespace

// Uses the notation that ReadValue parses, so a value type added or changed here needs the
// matching branch there.
void StoryState::WriteValue(std::string& out, const Value& v) const {
  switch (v.type()) {
    case ValueType::Null: out += "null"; break;
    case ValueType::Bool: out += v.AsBool() ? "true" : "false"; break;
    case ValueType::Int: {
      double d = v.AsNumber();
      // Integers are held as doubles, which are exact up to 2^53 = 9007199254740992. Within that
      // range the cast to int64_t loses nothing; beyond it the cast could overflow, so the float
      // writer takes over.
      if (d >= -9007199254740992.0 && d <= 9007199254740992.0)
        SimpleJson::WriteInt(out, static_cast<int64_t>(d));
      else
        SimpleJson::WriteFloat(out, d);
      break;
    }
    case ValueType::Float: SimpleJson::WriteFloat(out, v.AsNumber()); break;
    case ValueType::String:
      // Text gets a leading "^", which keeps it apart from the tokens: the text "void" is written
      // as "^void". A newline goes out bare, in the form the compiled story uses.
      if (v.IsNewline())
        out += "\"\\n\"";
      else
        SimpleJson::WriteString(out, "^" + v.AsString());
      break;
    case ValueType::DivertTarget:
      out += "{\"^->\":";
      SimpleJson::WriteString(out, v.AsString());
      out += '}';
      break;
    case ValueType::VariablePointer:
      out += "{\"^var\":";
      SimpleJson::WriteString(out, v.AsString());
      out += ",\"ci\":";
      SimpleJson::WriteInt(out, v.contextIndex());
      out += '}';
      break;
    case ValueType::List: {
      const InkList& l = v.AsList();
      out += "{\"list\":{";
      bool first = true;
      for (const auto& it : l.items) {
        if (!first) out += ',';
        first = false;
        SimpleJson::WriteString(out, l.OriginName(it) + "." + l.ItemName(it));
        out += ':';
        SimpleJson::WriteInt(out, it.value);
      }
      out += '}';
      // Items name their lists in the keys, so the origins are needed just for an empty list.
      if (l.items.empty() && !l.emptyOrigins.empty() && l.defs) {
        out += ",\"origins\":[";
        for (size_t i = 0; i < l.emptyOrigins.size(); ++i) {
          if (i) out += ',';
          SimpleJson::WriteString(out, l.defs->defs[static_cast<size_t>(l.emptyOrigins[i])].name);
        }
        out += ']';
      }
      out += '}';
      break;
    }
    case ValueType::Void: out += "\"void\""; break;
    case ValueType::Glue: out += "\"<>\""; break;
    case ValueType::BeginString: out += "\"str\""; break;
    case ValueType::BeginTag: out += "\"#\""; break;
    case ValueType::EndTag: out += "\"/#\""; break;
    case ValueType::Tag:
      out += "{\"#\":";
      SimpleJson::WriteString(out, v.AsString());
      out += '}';
      break;
  }
}

// Writes the frames from the bottom up, in the order ReadThread pushes them back. Parts that are
// empty or null are left out and come back as defaults.
void StoryState::WriteThread(std::string& out, const CallStackThread& t) const {
  out += "{\"callstack\":[";
  for (size_t i = 0; i < t.callstack.size(); ++i) {
    const CallStackElement& e = t.callstack[i];
    if (i) out += ',';
    out += '{';
    // The comma at the end of this block can be unconditional because "exp" always follows.
    if (!e.pointer.IsNull()) {
      out += "\"cPath\":";
      SimpleJson::WriteString(out, e.pointer.container->path);
      out += ",\"idx\":";
      SimpleJson::WriteInt(out, e.pointer.index);
      out += ',';
    }
    out += "\"exp\":";
    out += e.inExpressionEvaluation ? "true" : "false";
    out += ",\"type\":";
    SimpleJson::WriteInt(out, static_cast<int>(e.type));
    if (!e.temps.empty()) {
      out += ",\"temp\":{";
      for (size_t k = 0; k < e.temps.size(); ++k) {
        if (k) out += ',';
        SimpleJson::WriteString(out, e.temps[k].first);
        out += ':';
        WriteValue(out, e.temps[k].second);
      }
      out += '}';
    }
    out += '}';
  }
  out += "],\"threadIndex\":";
  SimpleJson::WriteInt(out, t.threadIndex);
  if (!t.previousPointer.IsNull()) {
    // A previous pointer that resolves to no object is left out; ReadThread treats the key as
    // optional.
    if (Obj* prev = t.previousPointer.Resolve()) {
      out += ",\"previousContentObject\":";
      SimpleJson::WriteString(out, PathOf(prev));
    }
  }
  out += '}';
}

void StoryState::WriteFlow(std::string& out, const std::string& name, const CallStack& callStack,
                           const std::vector<Value>& outputStream,
                           const std::vector<std::shared_ptr<const ChoiceRecord>>& choices) const {
  SimpleJson::WriteString(out, name);
  out += ":{\"callstack\":{\"threads\":[";
  for (size_t i = 0; i < callStack.threads.size(); ++i) {
    if (i) out += ',';
    WriteThread(out, callStack.threads[i]);
  }
  out += "],\"threadCounter\":";
  SimpleJson::WriteInt(out, callStack.threadCounter);
  out += "},\"outputStream\":[";
  for (size_t i = 0; i < outputStream.size(); ++i) {
    if (i) out += ',';
    WriteValue(out, outputStream[i]);
  }
  out += ']';
  bool anyChoiceThread = false;
  for (const auto& c : choices) {
    // A choice whose thread is still on the call stack needs no copy, because ReadFlow finds it
    // there by its index. Other threads are saved under "choiceThreads".
    bool live = false;
    for (const auto& t : callStack.threads)
      if (t.threadIndex == c->thread.threadIndex) live = true;
    if (live) continue;
    // The first such thread opens the object, later ones add a comma, so no empty "choiceThreads"
    // is written.
    out += anyChoiceThread ? "," : ",\"choiceThreads\":{";
    anyChoiceThread = true;
    SimpleJson::WriteString(out, std::to_string(c->thread.threadIndex));
    out += ':';
    WriteThread(out, c->thread);
  }
  if (anyChoiceThread) out += '}';
  out += ",\"currentChoices\":[";
  int visible = 0;
  for (size_t i = 0; i < choices.size(); ++i) {
    const ChoiceRecord& c = *choices[i];
    if (i) out += ',';
    out += "{\"text\":";
    SimpleJson::WriteString(out, c.text);
    out += ",\"index\":";
    // Numbers the visible choices like ChoicesView does: visible, invisible, visible gives 0, 0,
    // 1. ReadFlow does not read this number back but relies on the order.
    SimpleJson::WriteInt(out, c.isInvisibleDefault ? 0 : visible++);
    out += ",\"originalChoicePath\":";
    SimpleJson::WriteString(out, c.SourcePath());
    out += ",\"originalThreadIndex\":";
    SimpleJson::WriteInt(out, c.thread.threadIndex);
    out += ",\"targetPath\":";
    SimpleJson::WriteString(out, c.target->path);
    out += ",\"isInvisibleDefault\":";
    out += c.isInvisibleDefault ? "true" : "false";
    if (!c.tags.empty()) {
      out += ",\"tags\":[";
      for (size_t k = 0; k < c.tags.size(); ++k) {
        if (k) out += ',';
        SimpleJson::WriteString(out, c.tags[k]);
      }
      out += ']';
    }
    out += '}';
  }
  out += "]}";
}

// Writes just what differs from a fresh state: globals unlike their defaults, visit counts other
// than 0 and turns other than kNoTurn. LoadJsonObj starts from the same defaults, so what is left
// out comes back by itself.
std::string StoryState::ToJson() const {
  std::string out;
  out.reserve(1024);
  out += "{\"flows\":{";
  if (flows_.empty()) {
    WriteFlow(out, flowName_, callStack_, outputStream_.items(), generatedChoices_);
  } else {
    for (size_t i = 0; i < flows_.size(); ++i) {
      if (i) out += ',';
      const Flow& f = flows_[i];
      // The active flow's entry in flows_ is an empty shell, so its data is taken from the working
      // fields.
      if (f.name == flowName_)
        WriteFlow(out, flowName_, callStack_, outputStream_.items(), generatedChoices_);
      else
        WriteFlow(out, f.name, f.callStack, f.outputStream, f.choices);
    }
  }
  out += "},\"currentFlowName\":";
  SimpleJson::WriteString(out, flowName_);
  out += ",\"variablesState\":{";
  bool first = true;
  for (size_t g = 0; g < globals_.size(); ++g) {
    const Value& v = globals_[g];
    if (v.IsNull()) continue;
    if (g < defaultGlobals_.size() && SameValue(v, defaultGlobals_[g])) continue;
    if (!first) out += ',';
    first = false;
    SimpleJson::WriteString(out, story_->globalNames_[g]);
    out += ':';
    WriteValue(out, v);
  }
  out += "},\"evalStack\":[";
  for (size_t i = 0; i < evaluationStack_.size(); ++i) {
    if (i) out += ',';
    WriteValue(out, evaluationStack_[i]);
  }
  out += ']';
  if (!divertedPointer_.IsNull()) {
    if (Obj* target = divertedPointer_.Resolve()) {
      out += ",\"currentDivertTarget\":";
      SimpleJson::WriteString(out, PathOf(target));
    }
  }
  out += ",\"visitCounts\":{";
  first = true;
  for (size_t i = 0; i < visitCounts_.size(); ++i) {
    if (visitCounts_[i] == 0) continue;
    if (!first) out += ',';
    first = false;
    SimpleJson::WriteString(out, story_->countedContainers_[i]->path);
    out += ':';
    SimpleJson::WriteInt(out, visitCounts_[i]);
  }
  out += "},\"turnIndices\":{";
  first = true;
  for (size_t i = 0; i < turnIndices_.size(); ++i) {
    if (turnIndices_[i] == kNoTurn) continue;
    if (!first) out += ',';
    first = false;
    SimpleJson::WriteString(out, story_->countedContainers_[i]->path);
    out += ':';
    SimpleJson::WriteInt(out, turnIndices_[i]);
  }
  out += "},\"turnIdx\":";
  SimpleJson::WriteInt(out, currentTurnIndex_);
  out += ",\"storySeed\":";
  SimpleJson::WriteInt(out, storySeed_);
  out += ",\"previousRandom\":";
  SimpleJson::WriteInt(out, previousRandom_);
  out += ",\"inkSaveVersion\":";
  SimpleJson::WriteInt(out, kInkSaveVersion);
  out += ",\"inkFormatVersion\":";
  SimpleJson::WriteInt(out, Story::kInkVersionCurrent);
  out += '}';
  return out;
}

namespace {

[[noreturn]] void BadSave(const std::string& what) { throw StoryException("Failed to load the saved state: " + what); }

// Where an integer is wanted, a float is accepted too, so 3.0 passes for 3. The result refers into
// obj and must not outlive it.
const JsonValue& Need(const JsonValue& obj, std::string_view key, JsonKind kind) {
  const JsonValue* v = obj.Find(key);
  if (!v) BadSave("missing '" + std::string(key) + "'");
  if (v->kind() != kind && !(kind == JsonKind::Int && v->kind() == JsonKind::Float))
    BadSave("'" + std::string(key) + "' has the wrong type");
  return *v;
}

// Counts, indices and turns from a save, held far enough inside int that the runtime's
// own arithmetic on them (a turn more, a difference of two) cannot overflow.
int ToInt(const JsonValue& v) {
  // Larger numbers are pulled to the limit, not refused: 5000000000 becomes 1000000000.
  constexpr int64_t kLimit = 1000000000;
  int64_t i = v.AsInt();
  return static_cast<int>(i > kLimit ? kLimit : i < -kLimit ? -kLimit : i);
}

}  // namespace

// Needs an exact hit, unlike ReadThread, which accepts a near one with a warning. "knot.0.3" for a
// text gives the container "knot.0" with index 3, while a path to a container gives that container
// with index -1.
Pointer StoryState::PointerFromPath(const std::string& path) const {
  PathSearch r = ResolvePath(story_->root_, nullptr, path);
  if (!r.obj || r.approximate) BadSave("internal story location couldn't be found: " + path);
  if (r.obj->kind == ObjKind::Container) return Pointer{static_cast<Container*>(r.obj), -1};
  return Pointer{r.obj->parent, r.obj->index};
}

Value StoryState::ReadValue(const JsonValue& j) const {
  switch (j.kind()) {
    case JsonKind::Int: return Value::Int(static_cast<double>(j.AsInt()));
    case JsonKind::Float: return Value::Float(j.AsNumber());
    case JsonKind::Bool: return Value::Bool(j.AsBool());
    case JsonKind::String: {
      const std::string& s = j.AsString();
      // The "^" test comes first, so text that looks like a token, such as "^void", is read as
      // text.
      if (!s.empty() && s[0] == '^') return Value::String(s.substr(1));
      if (s == "\n") return Value::String("\n");
      if (s == "<>") return Value::Marker(ValueType::Glue);
      if (s == "void") return Value::Void();
      if (s == "str") return Value::Marker(ValueType::BeginString);
      if (s == "#") return Value::Marker(ValueType::BeginTag);
      if (s == "/#") return Value::Marker(ValueType::EndTag);
      BadSave("unknown value \"" + s + "\"");
    }
    case JsonKind::Object: {
      if (const JsonValue* t = j.Find("^->")) return Value::DivertTarget(t->AsString());
      if (const JsonValue* n = j.Find("^var")) {
        const JsonValue* ci = j.Find("ci");
        return Value::VariablePointer(n->AsString(), ci ? ToInt(*ci) : -1);
      }
      if (const JsonValue* t = j.Find("#")) return Value::Tag(t->AsString());
      if (const JsonValue* items = j.Find("list")) {
        const ListDefinitions& defs = story_->listDefs_;
        InkList l;
        l.defs = &defs;
        // Items whose list or name the story does not have are skipped, so a save from a changed
        // story still loads; the loader refuses such items in compiled content. The value is taken
        // from the definition, not from the save.
        for (const auto& [full, val] : items->members()) {
          size_t dot = full.find('.');
          if (dot == std::string::npos) continue;
          int d = defs.Find(std::string_view(full).substr(0, dot));
          if (d < 0) continue;
          int k = defs.defs[static_cast<size_t>(d)].IndexOfName(std::string_view(full).substr(dot + 1));
          if (k < 0) continue;
          l.Add(ListItem{d, k, defs.defs[static_cast<size_t>(d)].items[static_cast<size_t>(k)].second});
        }
        if (const JsonValue* origins = j.Find("origins"))
          for (const auto& o : origins->elements()) {
            int d = defs.Find(o.AsString());
            if (d >= 0) l.emptyOrigins.push_back(d);
          }
        return Value::List(std::move(l));
      }
      BadSave("unknown value object");
    }
    default: BadSave("unknown value");
  }
}

CallStackThread StoryState::ReadThread(const JsonValue& j) {
  if (j.kind() != JsonKind::Object) BadSave("a thread is not an object");
  CallStackThread t;
  const JsonValue& cs = Need(j, "callstack", JsonKind::Array);
  for (const JsonValue& e : cs.elements()) {
    if (e.kind() != JsonKind::Object) BadSave("a call-stack element is not an object");
    CallStackElement el;
    // The clamp keeps the cast within the types 0 to 2, whatever number the save holds.
    el.type = static_cast<PushPopType>(std::clamp(ToInt(Need(e, "type", JsonKind::Int)), 0, 2));
    if (const JsonValue* cPath = e.Find("cPath")) {
      PathSearch r = ResolvePath(story_->root_, nullptr, cPath->AsString());
      if (!r.obj || !r.container())
        BadSave("When loading state, internal story location couldn't be found: " + cPath->AsString() +
                ". Has the story changed since this save data was created?");
      // If part of the path was found, the frame resumes at the container reached and the user
      // gets a warning. If there is no container at all, the save was refused above.
      if (r.approximate)
        warnings_.push_back("RUNTIME WARNING: When loading state, exact internal story location couldn't be found: '" +
                            cPath->AsString() + "', so it was approximated to '" + r.container()->path +
                            "' to recover. Has the story changed since this save data was created?");
      el.pointer = Pointer{r.container(), ToInt(Need(e, "idx", JsonKind::Int))};
    }
    if (const JsonValue* exp = e.Find("exp")) el.inExpressionEvaluation = exp->AsBool();
    if (const JsonValue* temps = e.Find("temp"))
      for (const auto& [name, val] : temps->members()) el.temps.emplace_back(name, ReadValue(val));
    t.callstack.push_back(std::move(el));
  }
  // PopCallstack and others read the current element without asking whether there is one, so a
  // thread needs at least one frame.
  if (t.callstack.empty()) BadSave("an empty call stack");
  t.threadIndex = ToInt(Need(j, "threadIndex", JsonKind::Int));
  if (const JsonValue* prev = j.Find("previousContentObject")) {
    PathSearch r = ResolvePath(story_->root_, nullptr, prev->AsString());
    // A previous position that no longer resolves exactly is dropped without a warning and the
    // pointer stays null.
    if (r.obj && !r.approximate)
      t.previousPointer = r.obj->kind == ObjKind::Container ? Pointer{static_cast<Container*>(r.obj), -1}
                                                            : Pointer{r.obj->parent, r.obj->index};
  }
  return t;
}

void StoryState::LoadJson(std::string_view json) {
  JsonValue dict;
  try {
    dict = SimpleJson::TextToDictionary(json);
  } catch (const JsonParseError& e) {
    throw StoryException(std::string("Failed to load the saved state: ") + e.what());
  }
  LoadJsonObj(dict);
}

// Reads one flow's call stack, line and choices into the current-flow fields.
void StoryState::ReadFlow(const JsonValue& flow, const JsonValue* callstack) {
  // The call stack is passed in apart from flow, because a save without "flows" keeps it under
  // "callstackThreads" at the top level. Threads are read before the choices, which look for
  // theirs among them.
  if (!callstack || callstack->kind() != JsonKind::Object) BadSave("missing call stack");
  const JsonValue& threads = Need(*callstack, "threads", JsonKind::Array);
  // The constructor has already set up a call stack for the fresh state; it must not remain among
  // the saved threads.
  callStack_.threads.clear();
  for (const JsonValue& t : threads.elements()) callStack_.threads.push_back(ReadThread(t));
  if (callStack_.threads.empty()) BadSave("no threads");
  callStack_.threadCounter = ToInt(Need(*callstack, "threadCounter", JsonKind::Int));

  if (const JsonValue* output = flow.Find("outputStream"))
    for (const JsonValue& o : output->elements()) {
      // Goes straight into the stream: these values passed the newline and glue rules before
      // saving and must not be filtered again.
      outputStream_.PushBack(ReadValue(o));
    }
  const JsonValue* choiceThreads = flow.Find("choiceThreads");
  if (const JsonValue* choices = flow.Find("currentChoices")) {
    for (const JsonValue& c : choices->elements()) {
      if (c.kind() != JsonKind::Object) BadSave("a choice is not an object");
      auto rec = std::make_shared<ChoiceRecord>();
      rec->text = Need(c, "text", JsonKind::String).AsString();
      const std::string& sourcePath = Need(c, "originalChoicePath", JsonKind::String).AsString();
      const std::string& targetPath = Need(c, "targetPath", JsonKind::String).AsString();
      PathSearch source = ResolvePath(story_->root_, nullptr, sourcePath);
      // A missing source costs just the link, since its path is kept as text. The target below
      // must resolve exactly, because choosing leads there.
      if (source.obj && !source.approximate)
        rec->source = source.obj;
      else
        rec->loadedSourcePath = sourcePath;
      rec->originalThreadIndex = ToInt(Need(c, "originalThreadIndex", JsonKind::Int));
      if (const JsonValue* inv = c.Find("isInvisibleDefault")) rec->isInvisibleDefault = inv->AsBool();
      if (const JsonValue* tags = c.Find("tags"))
        for (const JsonValue& t : tags->elements()) rec->tags.push_back(t.AsString());
      PathSearch target = ResolvePath(story_->root_, nullptr, targetPath);
      if (!target.container() || target.approximate) BadSave("choice target not found: " + targetPath);
      rec->target = target.container();
      const CallStackThread* live = nullptr;
      for (const auto& t : callStack_.threads)
        if (t.threadIndex == rec->originalThreadIndex) live = &t;
      // The choice gets its own copy of the thread, from the call stack if it is still there and
      // otherwise from "choiceThreads". With neither, the choice would have nothing to resume, so
      // the save is refused.
      if (live) {
        rec->thread = *live;
      } else {
        const JsonValue* saved =
            choiceThreads ? choiceThreads->Find(std::to_string(rec->originalThreadIndex)) : nullptr;
        if (!saved) BadSave("the thread of a choice is missing");
        rec->thread = ReadThread(*saved);
      }
      generatedChoices_.push_back(std::move(rec));
    }
  }
}

void StoryState::LoadJsonObj(const JsonValue& dict) {
  if (dict.kind() != JsonKind::Object) BadSave("not an object");
  const JsonValue* version = dict.Find("inkSaveVersion");
  if (!version || !version->IsNumber()) throw StoryException("ink save format incorrect, can't load.");
  if (version->AsInt() < kMinCompatibleLoadVersion)
    throw StoryException("Ink save format isn't compatible with the current version (saw '" +
                         std::to_string(version->AsInt()) + "', but minimum is " +
                         std::to_string(kMinCompatibleLoadVersion) + "), so can't load.");

  // Build into a fresh state and install it only when everything has been read, so that a
  // bad save leaves the story as it was.
  StoryState s(story_);
  // Globals equal to their defaults are not in the save, so the defaults must be in place before
  // the saved values are laid over them.
  s.globals_ = defaultGlobals_;
  s.defaultGlobals_ = defaultGlobals_;

  const JsonValue* flows = dict.Find("flows");
  if (flows) {
    if (flows->kind() != JsonKind::Object || flows->members().empty()) BadSave("'flows' is empty");
    if (flows->members().size() == 1) {
      // A single flow is named by its key, and "currentFlowName" is not read. flows_ stays empty,
      // as in a state that has never switched.
      s.flowName_ = flows->members()[0].first;
    } else {
      const JsonValue* name = dict.Find("currentFlowName");
      if (!name || name->kind() != JsonKind::String || !flows->Find(name->AsString()))
        BadSave("the current flow is missing");
      s.flowName_ = name->AsString();
    }
    // Every other flow is read in its turn into the current-flow fields and then moved
    // aside; the current one is read last and stays there.
    const JsonValue* current = nullptr;
    for (const auto& [name, flow] : flows->members()) {
      if (flow.kind() != JsonKind::Object) BadSave("a flow is not an object");
      for (const Flow& f : s.flows_)
        if (f.name == name) BadSave("two flows are named " + name);
      // With several flows the active one gets an entry too, left empty, because SwitchFlow looks
      // for it there.
      if (flows->members().size() > 1) s.flows_.push_back(Flow{name, {}, {}, {}});
      if (name == s.flowName_) {
        current = &flow;
        continue;
      }
      s.ReadFlow(flow, flow.Find("callstack"));
      // Reached with two or more flows, so back() is the entry just added. Its data is moved out
      // of the working fields and these are cleared, or the next flow's choices would be added to
      // this one's.
      Flow& f = s.flows_.back();
      f.callStack = std::move(s.callStack_);
      f.outputStream = s.outputStream_.Release();
      f.choices = std::move(s.generatedChoices_);
      s.callStack_ = CallStack();
      s.generatedChoices_.clear();
    }
    s.ReadFlow(*current, current->Find("callstack"));
  } else {
    s.ReadFlow(dict, dict.Find("callstackThreads"));
  }

  if (const JsonValue* vars = dict.Find("variablesState"))
    for (const auto& [name, val] : vars->members()) {
      int g = story_->GlobalIndex(name);
      // A null default means the story does not declare the name. The test also keeps g inside
      // globals_, which was copied from defaultGlobals_ and has the same size.
      if (g < 0 || static_cast<size_t>(g) >= s.defaultGlobals_.size() ||
          s.defaultGlobals_[static_cast<size_t>(g)].IsNull())
        continue;  // not declared by this story
      s.globals_[static_cast<size_t>(g)] = s.ReadValue(val);
    }
  if (const JsonValue* stack = dict.Find("evalStack"))
    for (const JsonValue& v : stack->elements()) s.evaluationStack_.push_back(s.ReadValue(v));
  if (const JsonValue* divert = dict.Find("currentDivertTarget"))
    s.divertedPointer_ = s.PointerFromPath(divert->AsString());
  auto readCounts = [&](const char* key, std::vector<int>& table) {
    if (const JsonValue* counts = dict.Find(key))
      for (const auto& [path, val] : counts->members()) {
        // Paths without a slot in this story are ignored, and their counts are gone the next time
        // the state is saved.
        auto it = story_->countedByPath_.find(path);
        if (it != story_->countedByPath_.end() && val.IsNumber()) table[static_cast<size_t>(it->second)] = ToInt(val);
      }
  };
  readCounts("visitCounts", s.visitCounts_);
  readCounts("turnIndices", s.turnIndices_);
  if (const JsonValue* t = dict.Find("turnIdx")) s.currentTurnIndex_ = ToInt(*t);
  // Kept within +-2^53 like every ink number, so that seed arithmetic cannot overflow.
  if (const JsonValue* seed = dict.Find("storySeed")) s.storySeed_ = ToInt64(seed->AsNumber());
  if (const JsonValue* prev = dict.Find("previousRandom")) s.previousRandom_ = ToInt64(prev->AsNumber());

  *this = std::move(s);
  // This flag belongs to the story, so the move above does not reset it. It is reached just when
  // the whole save was read; after an exception the flag keeps its value.
  story_->continueInterrupted_ = false;
}

}  // namespace platform::ink
