/*
 * Plays small compiled ink stories through Story and compares the lines, choices, tags, error
 * messages and saved JSON with fixed expectations. The stories come from JSON string constants,
 * from builders that assemble JSON in a loop, or from files read by ReadStory. A typical test
 * builds a Story, sets its seed or callbacks before the first line, then goes back and forth
 * between continuing and choosing. Expected failures go through ThrownMessage, and many tests then
 * keep playing the same story to show that the refused call changed nothing. The tests share
 * constants and helpers but no Story object, so none relies on another having run.
 */
#include "platform/ink/story.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ink/simple_json.h"
#include "tests/support/allocation_counter.h"

namespace platform::ink {
namespace {

// VAR hp = 10 / VAR name = "Ann" / Top {hp}. / -> END
// === greet(who, n) === Hello {who} x{n}. -> END / === k === K {TURNS()} {k}. -> END
const char* kApiStory =
    R"({"inkVersion":21,"root":[["^Top ","ev",{"VAR?":"hp"},"out","/ev","^.","\n","end",["done",{"#n":"g-0"}],null],"done",{"greet":[{"temp=":"n"},{"temp=":"who"},"^Hello ","ev",{"VAR?":"who"},"out","/ev","^ x","ev",{"VAR?":"n"},"out","/ev","^.","\n","end",null],"k":["^K ","ev","turn","out","/ev","^ ","ev",{"CNT?":"k"},"out","/ev","^.","\n","end",{"#f":1}],"global decl":["ev",10,{"VAR=":"hp"},"str","^Ann","/str",{"VAR=":"name"},"/ev","end",null]}],"listDefs":{}})";

// LIST Mood = calm, angry / VAR m = calm / ~ temp x = RANDOM(1, 100) / Roll {x}.
// * [A] A. / * [B] B. / - {m} -> END
const char* kChoiceStory =
    R"({"inkVersion":21,"root":[["ev",1,100,"rnd","/ev",{"temp=":"x"},"\n","^Roll ","ev",{"VAR?":"x"},"out","/ev","^.","\n","ev","str","^A","/str","/ev",{"*":"0.c-0","flg":20},"ev","str","^B","/str","/ev",{"*":"0.c-1","flg":20},{"c-0":["^ A.","\n",{"->":"0.g-0"},{"#f":5}],"c-1":["^ B.","\n",{"->":"0.g-0"},{"#f":5}],"g-0":["ev",{"VAR?":"m"},"out","/ev","\n","end",["done",{"#n":"g-1"}],null]}],"done",{"global decl":["ev",{"list":{},"origins":["Mood"]},{"VAR=":"Mood"},{"VAR?":"calm"},{"VAR=":"m"},"/ev","end",null]}],"listDefs":{"Mood":{"calm":1,"angry":2}}})";

// The path is relative, so the tests must run from the directory that holds tests/ink/compiled. A
// file that can't be opened gives empty text here rather than an error, and the trouble then shows
// up where the text is parsed as a story.
std::string ReadStory(const std::string& name) {
  std::ifstream in("tests/ink/compiled/" + name + ".json", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Changes the first occurrence and leaves later ones alone: replacing "out" in kApiStory touches
// the one that prints hp, not those in greet or k. When the text to find is absent the string
// comes back unchanged, so a case built on it must match the constant's exact spelling. The string
// is taken by value, which keeps the shared constants intact.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Turns an exception into text that can be searched. StoryException is the one type caught;
// anything else passes through and fails the test by itself.
std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const StoryException& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// The statement runs once when the check passes. On failure it runs a second time to produce the
// printed message, so with a statement that changes the story, that message comes from the second
// run. A comma in the statement must lie inside parentheses, or the preprocessor splits the
// argument there.
#define EXPECT_THROW_WITH(statement, text) \
  EXPECT_NE(ThrownMessage([&] { statement; }).find(text), std::string::npos) << ThrownMessage([&] { statement; })

// The loader runs in Story's constructor, so building the object is the whole test. With the next
// test this fixes the accepted range at both ends: 17 and 22 are refused, 18 and 21 load.
TEST(StoryLoad, RefusesMalformedOrUnsupportedStoriesWithAMessage) {
  struct Case {
    std::string json;
    const char* message;
  };
  // Most of these cases break one spot of a story that otherwise loads, so the message can be tied
  // to that spot. The last two concern the closing element of a container: a null before the end
  // is refused, and so is a container whose last element is the number 7.
  const Case cases[] = {
      {"{\"root\":[null]}", "ink version number not found"},
      {Replace(kApiStory, "\"inkVersion\":21", "\"inkVersion\":22"), "newer than the current version"},
      {Replace(kApiStory, "\"inkVersion\":21", "\"inkVersion\":17"), "too old"},
      {"{\"inkVersion\":21}", "Root node for ink not found"},
      {"{\"inkVersion\":21,\"root\":5}", "root is not a container"},
      {"[1,2]", "not a JSON object"},
      {"{\"inkVersion\":21,\"root\":[", "JSON parse error"},
      {Replace(kApiStory, "\"out\"", "\"bogus\""), "unknown token \"bogus\""},
      {Replace(kApiStory, "{\"VAR?\":\"hp\"}", "{\"what\":1}"), "unknown object"},
      {Replace(kChoiceStory, "\"calm\":1", "\"calm\":\"x\""), "no integer value"},
      {Replace(kChoiceStory, "{\"list\":{}", "{\"list\":{\"Nope.a\":1}"), "unknown list"},
      {"{\"inkVersion\":21,\"root\":[[null,null],null]}", "unexpected null"},
      {"{\"inkVersion\":21,\"root\":[\"^a\",7]}", "does not end with null or an object"},
  };
  for (const auto& c : cases) EXPECT_THROW_WITH(Story story(c.json), c.message);
}

// The version number is the only thing that changes between rounds, so the same content must play
// alike under the four formats. At 21 the replacement puts back the same text.
TEST(StoryLoad, AcceptsEveryFormatFrom18To21) {
  for (int v = 18; v <= 21; ++v) {
    Story story(Replace(kApiStory, "\"inkVersion\":21", "\"inkVersion\":" + std::to_string(v)));
    EXPECT_EQ(story.inkVersion(), v);
    EXPECT_EQ(story.Continue(), "Top 10.\n");
  }
}

// Uses the constructor that takes a view of an already parsed document. The expected line is the
// one the text constructor gives for the same story, so both ways in must build the same content.
TEST(StoryLoad, ReadsThroughAnyJsonView) {
  JsonValue doc = SimpleJson::Parse(kApiStory);
  SimpleJsonView view(doc);
  Story story(view);
  EXPECT_EQ(story.ContinueMaximally(), "Top 10.\n");
}

TEST(StoryApi, ChoosePathStringPassesArgumentsAndCountsTurns) {
  Story story(kApiStory);
  // Arguments go in the order the knot declares them. The compiled knot stores its parameters in
  // reverse, n and then who, because the last value pushed is the first one popped: 3 goes to n
  // and "Ann" to who.
  Value args[] = {Value::String("Ann"), Value::Int(3)};
  story.ChoosePathString("greet", true, args);
  EXPECT_EQ(story.Continue(), "Hello Ann x3.\n");
  EXPECT_FALSE(story.canContinue());

  Story turns(kApiStory);
  EXPECT_EQ(turns.Continue(), "Top 10.\n");
  turns.ChoosePathString("k");
  // The first number is the turn, the second the visit count of k. The turn index starts at -1 and
  // playing the opening line doesn't move it; the first jump makes it 0, printed as 1, and the
  // second makes it 1, printed as 2. So the printed turn is one more than currentTurnIndex.
  EXPECT_EQ(turns.Continue(), "K 1 1.\n");
  turns.ChoosePathString("k");
  EXPECT_EQ(turns.Continue(), "K 2 2.\n");
  EXPECT_EQ(turns.state().currentTurnIndex(), 1);
  EXPECT_EQ(turns.state().VisitCountAtPathString("k"), 2);
}

// VAR hp = 10 / Before. / * Go After {hp}. -> END
// === function sum(a, b) === Summing {a} and {b} / ~ hp = hp + 1 / ~ return a + b
// === function target() === ~ return -> greet / === function quiet() === ~ hp = 0
// === greet === Hi. -> END
const char* kEvaluateStory =
    R"({"inkVersion":21,"root":[["^Before.","\n",["ev",{"^->":"0.2.$r1"},{"temp=":"$r"},"str",{"->":".^.s"},[{"#n":"$r1"}],"/str","/ev",{"*":"0.c-0","flg":18},{"s":["^Go",{"->":"$r","var":true},null]}],{"c-0":["ev",{"^->":"0.c-0.$r2"},"/ev",{"temp=":"$r"},{"->":"0.2.s"},[{"#n":"$r2"}],"\n","^After ","ev",{"VAR?":"hp"},"out","/ev","^.","\n","end",{"->":"0.g-0"},{"#f":5}],"g-0":["done",null]}],"done",{"sum":[{"temp=":"b"},{"temp=":"a"},"^Summing ","ev",{"VAR?":"a"},"out","/ev","^ and ","ev",{"VAR?":"b"},"out","/ev","\n","ev",{"VAR?":"hp"},1,"+","/ev",{"VAR=":"hp","re":true},"ev",{"VAR?":"a"},{"VAR?":"b"},"+","/ev","~ret",null],"target":["ev",{"^->":"greet"},"/ev","~ret",null],"quiet":["ev",0,"/ev",{"VAR=":"hp","re":true},null],"greet":["^Hi.","\n","end",{"#f":3}],"global decl":["ev",10,{"VAR=":"hp"},"/ev","end",null]}],"listDefs":{}})";

// Calls ink functions from the game while the story waits at a choice, and checks after every call
// that line, choice and position are as before. Variables are the exception: what a function
// assigns stays assigned, as the hp checks show.
TEST(StoryApi, EvaluateFunctionReturnsValueAndTextAndLeavesThePositionAlone) {
  Story story(kEvaluateStory);
  std::vector<std::string> reported;
  story.onError = [&](const std::string& m, ErrorType) { reported.push_back(m); };
  int hpChanges = 0;
  story.ObserveVariable("hp", [&](const std::string&, const Value&) { ++hpChanges; });
  EXPECT_EQ(story.Continue(), "Before.\n");
  ASSERT_EQ(story.currentChoices().size(), 1u);

  // The cases cover the kinds of result: a sum of ints, a join when one side is a string (2.5 and
  // "x" give "2.5x"), a divert target returned as the string "-> greet", and a function without a
  // return, which gives the same type as a default Value.
  struct Case {
    const char* function;
    std::vector<Value> args;
    Value expected;
    const char* text;
  } cases[] = {
      {"sum", {Value::Int(2), Value::Int(3)}, Value::Int(5), "Summing 2 and 3\n"},
      {"sum", {Value::Float(2.5), Value::String("x")}, Value::String("2.5x"), "Summing 2.5 and x\n"},
      {"target", {}, Value::String("-> greet"), ""},
      {"quiet", {}, Value(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // A marker that must be overwritten: target and quiet print nothing, so the text has to come
    // back empty rather than untouched.
    std::string text = "(unset)";
    Value result = story.EvaluateFunction(c.function, c.args, &text);
    EXPECT_EQ(result.type(), c.expected.type());
    EXPECT_EQ(result.ToString(), c.expected.ToString());
    EXPECT_EQ(text, c.text);
    // The story is still at its choice, showing its line.
    EXPECT_FALSE(story.canContinue());
    EXPECT_EQ(story.currentText(), "Before.\n");
    ASSERT_EQ(story.currentChoices().size(), 1u);
    EXPECT_EQ(story.currentChoices()[0].text, "Go");
  }
  // Two calls of sum and one of quiet change hp, which goes 10, 11, 12, 0. That last value is what
  // the branch behind the choice prints as "After 0.".
  EXPECT_EQ(hpChanges, 3);
  story.ChooseChoiceIndex(0);
  EXPECT_EQ(story.ContinueMaximally(), "Go\nAfter 0.\n");
  EXPECT_TRUE(reported.empty());

  // Before the first line, too: the story then starts as it would have.
  Story fresh(kEvaluateStory);
  Value oneTwo[] = {Value::Int(1), Value::Int(2)};
  EXPECT_EQ(fresh.EvaluateFunction("sum", oneTwo).ToString(), "3");
  EXPECT_TRUE(fresh.canContinue());
  // Still the value of a story that hasn't begun: evaluating a function doesn't count as a turn,
  // although the hp check below shows that its assignment from 10 to 11 did take effect.
  EXPECT_EQ(fresh.state().currentTurnIndex(), -1);
  EXPECT_EQ(fresh.GetVariable("hp").ToString(), "11");
  EXPECT_EQ(fresh.Continue(), "Before.\n");
  EXPECT_EQ(fresh.currentChoices().size(), 1u);

  Story bad(kEvaluateStory);
  bad.onError = [&](const std::string& m, ErrorType) { reported.push_back(m); };
  EXPECT_THROW_WITH(bad.EvaluateFunction("nope"), "Function doesn't exist: 'nope'");
  EXPECT_THROW_WITH(bad.EvaluateFunction(" "), "Function is empty or white space.");
  // A void value is a valid Value but not something ink can take as an argument, so the call is
  // refused before the function runs.
  Value badArg[] = {Value::Void()};
  EXPECT_THROW_WITH(bad.EvaluateFunction("sum", badArg), "ink arguments");
  // The three refused calls above must leave the story at its start, so its first line still comes
  // out.
  EXPECT_EQ(bad.Continue(), "Before.\n");
  // A knot that ends the story never returns to the caller.
  EXPECT_THROW_WITH(bad.EvaluateFunction("greet"), "Expected external function evaluation to be complete");
  // From inside a Continue (an observer here) it is refused rather than run nested.
  Story nested(kEvaluateStory);
  std::string refused;
  // The opening line doesn't touch hp, so this observer first fires because of sum below. The call
  // it makes is refused, the message is kept for the check at the end, and the outer call still
  // returns 1 + 1 = 2.
  nested.ObserveVariable("hp", [&](const std::string&, const Value&) {
    refused = ThrownMessage([&] { nested.EvaluateFunction("quiet"); });
  });
  nested.Continue();
  EXPECT_EQ(nested.EvaluateFunction("sum", std::vector<Value>{Value::Int(1), Value::Int(1)}).ToString(), "2");
  EXPECT_EQ(refused, "EvaluateFunction cannot be called while the story is being continued");
}

// Main one. / * Pick Picked. -> END / === side === Side one. / * Side pick -> END
const char* kFlowStory =
    R"({"inkVersion":21,"root":[["^Main one.","\n",["ev",{"^->":"0.2.$r1"},{"temp=":"$r"},"str",{"->":".^.s"},[{"#n":"$r1"}],"/str","/ev",{"*":"0.c-0","flg":18},{"s":["^Pick",{"->":"$r","var":true},null]}],{"c-0":["ev",{"^->":"0.c-0.$r2"},"/ev",{"temp=":"$r"},{"->":"0.2.s"},[{"#n":"$r2"}],"\n","^Picked.","\n","end",{"->":"0.g-0"},{"#f":5}],"g-0":["done",null]}],"done",{"side":[["^Side one.","\n",["ev",{"^->":"side.0.2.$r1"},{"temp=":"$r"},"str",{"->":".^.s"},[{"#n":"$r1"}],"/str","/ev",{"*":".^.^.c-0","flg":18},{"s":["^Side pick",{"->":"$r","var":true},null]}],{"c-0":["ev",{"^->":"side.0.c-0.$r2"},"/ev",{"temp=":"$r"},{"->":".^.^.2.s"},[{"#n":"$r2"}],"\n","end",{"#f":5}]}],null]}],"listDefs":{}})";

// EXTERNAL ask(x) / Start. / Next. / -> END / === function wrap(x) === Asking. / ~ return ask(x) + 1
const char* kEvaluateExternalStory =
    R"ink({"inkVersion":21,"root":[["^Start.","\n","^Next.","\n","end",["done",{"#n":"g-0"}],null],"done",{"wrap":[{"temp=":"x"},"^Asking.","\n","ev",{"VAR?":"x"},{"x()":"ask","exArgs":1},1,"+","/ev","~ret","\n",null]}],"listDefs":{}})ink";

TEST(StoryApi, EvaluateFunctionLeavesTheStoryUsableWhenTheGameThrows) {
  Story story(kEvaluateExternalStory);
  bool fail = true;
  // The flag is captured by reference, so clearing it later makes the same binding succeed without
  // binding again. When the function works, wrap gives 4 * 10 + 1 = 41.
  story.BindExternalFunction("ask", [&](std::span<const Value> args) {
    if (fail) throw std::runtime_error("game failed");
    return Value::Int(args[0].AsNumber() * 10);
  });
  EXPECT_EQ(story.Continue(), "Start.\n");
  Value four[] = {Value::Int(4)};
  // The game's own exception type reaches the caller; it isn't turned into a StoryException or
  // sent to onError. It is thrown after wrap has printed "Asking.", and the checks below make sure
  // that this half-finished text doesn't end up in the story's current line.
  EXPECT_THROW(story.EvaluateFunction("wrap", four), std::runtime_error);
  // The story is where it was, with its line, and carries on from there.
  EXPECT_TRUE(story.canContinue());
  EXPECT_EQ(story.currentText(), "Start.\n");
  fail = false;
  std::string text;
  EXPECT_EQ(story.EvaluateFunction("wrap", four, &text).ToString(), "41");
  EXPECT_EQ(text, "Asking.\n");
  EXPECT_EQ(story.Continue(), "Next.\n");
  EXPECT_FALSE(story.canContinue());
}

TEST(StoryFlows, EachFlowKeepsItsOwnPlaceAndAllAreSaved) {
  Story story(kFlowStory);
  // A fixed seed is needed because the seed is written into the save, and the test compares that
  // save character by character ("storySeed":47).
  story.state().setStorySeed(47);
  EXPECT_EQ(story.Continue(), "Main one.\n");
  EXPECT_EQ(story.currentFlowName(), "DEFAULT_FLOW");
  // The default flow isn't listed among the alive flows, so the list is empty until a named flow
  // is made.
  EXPECT_TRUE(story.aliveFlowNames().empty());

  story.SwitchFlow("b");
  EXPECT_FALSE(story.canContinue());  // a new flow has no position yet
  EXPECT_EQ(story.currentText(), "");
  EXPECT_TRUE(story.currentChoices().empty());
  story.ChoosePathString("side");
  EXPECT_EQ(story.Continue(), "Side one.\n");
  // The jump inside flow b moved the story's turn index from -1 to 0. In the save below turnIdx,
  // visitCounts and variablesState stand outside the flows, so they belong to the story and not to
  // one flow.
  EXPECT_EQ(story.state().currentTurnIndex(), 0);
  // Switching to an unknown name is enough to create a flow. This one never gets a position or
  // text, yet it must appear in the name list and in the save, where its output stream is empty.
  story.SwitchFlow("a");
  story.SwitchToDefaultFlow();
  EXPECT_TRUE(story.currentFlowIsDefaultFlow());
  EXPECT_EQ(story.currentText(), "Main one.\n");
  ASSERT_EQ(story.currentChoices().size(), 1u);
  EXPECT_EQ(story.currentChoices()[0].text, "Pick");
  EXPECT_EQ(story.aliveFlowNames(), (std::vector<std::string>{"b", "a"}));

  // Saved as the reference runtime saves the same moment: every flow, in the order made.
  story.SwitchFlow("b");
  const std::string saved = story.state().ToJson();
  // An exact string comparison, so the order of keys counts as well as their values. In the
  // default flow the choice is element 8 of container 0.2, which gives originalChoicePath 0.2.8,
  // and 0.2.7 is the element run just before it. Its originalThreadIndex of 1 is the key under
  // choiceThreads where the call stack to resume from is stored.
  EXPECT_EQ(
      saved,
      R"({"flows":{"DEFAULT_FLOW":{"callstack":{"threads":[{"callstack":[{"exp":false,"type":0,"temp":{"$r":{"^->":"0.2.$r1"}}}],"threadIndex":0,"previousContentObject":"0.2.8"}],"threadCounter":1},"outputStream":["^Main one.","\n"],"choiceThreads":{"1":{"callstack":[{"cPath":"0.2","idx":8,"exp":false,"type":0,"temp":{"$r":{"^->":"0.2.$r1"}}}],"threadIndex":1,"previousContentObject":"0.2.7"}},"currentChoices":[{"text":"Pick","index":0,"originalChoicePath":"0.2.8","originalThreadIndex":1,"targetPath":"0.c-0","isInvisibleDefault":false}]},"b":{"callstack":{"threads":[{"callstack":[{"exp":false,"type":0,"temp":{"$r":{"^->":"side.0.2.$r1"}}}],"threadIndex":0,"previousContentObject":"side.0.2.8"}],"threadCounter":1},"outputStream":["^Side one.","\n"],"choiceThreads":{"1":{"callstack":[{"cPath":"side.0.2","idx":8,"exp":false,"type":0,"temp":{"$r":{"^->":"side.0.2.$r1"}}}],"threadIndex":1,"previousContentObject":"side.0.2.7"}},"currentChoices":[{"text":"Side pick","index":0,"originalChoicePath":"side.0.2.8","originalThreadIndex":1,"targetPath":"side.0.c-0","isInvisibleDefault":false}]},"a":{"callstack":{"threads":[{"callstack":[{"exp":false,"type":0}],"threadIndex":0}],"threadCounter":0},"outputStream":[],"currentChoices":[]}},"currentFlowName":"b","variablesState":{},"evalStack":[],"visitCounts":{},"turnIndices":{},"turnIdx":0,"storySeed":47,"previousRandom":0,"inkSaveVersion":10,"inkFormatVersion":21})");

  EXPECT_THROW_WITH(story.RemoveFlow("DEFAULT_FLOW"), "Cannot destroy default flow");
  // Flow b is the current one here, so removing it also has to move the story back to the default
  // flow. Removing a name that doesn't exist, as done below, is accepted and changes nothing.
  story.RemoveFlow("b");
  EXPECT_EQ(story.currentFlowName(), "DEFAULT_FLOW");
  EXPECT_EQ(story.aliveFlowNames(), (std::vector<std::string>{"a"}));
  story.RemoveFlow("never made");
  ASSERT_EQ(story.currentChoices().size(), 1u);

  Story loaded(kFlowStory);
  loaded.state().LoadJson(saved);
  // Saving again right after loading must give the same text, which covers every field of the
  // save, including flows that aren't current.
  EXPECT_EQ(loaded.state().ToJson(), saved);
  EXPECT_EQ(loaded.currentFlowName(), "b");
  EXPECT_EQ(loaded.aliveFlowNames(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(loaded.currentText(), "Side one.\n");
  ASSERT_EQ(loaded.currentChoices().size(), 1u);
  EXPECT_EQ(loaded.currentChoices()[0].text, "Side pick");
  loaded.SwitchToDefaultFlow();
  loaded.ChooseChoiceIndex(0);
  EXPECT_EQ(loaded.ContinueMaximally(), "Pick\nPicked.\n");

  // Two flows of one name, or a current flow that is not there, are refused.
  const std::string twoFlows =
      R"({"flows":{"a":{"callstack":{"threads":[{"callstack":[{"exp":false,"type":0}],"threadIndex":0}],"threadCounter":0}},"b":{"callstack":{"threads":[{"callstack":[{"exp":false,"type":0}],"threadIndex":0}],"threadCounter":0}}},"currentFlowName":"CURRENT","inkSaveVersion":10})";
  // The placeholder CURRENT names neither flow a nor flow b. Both are otherwise well formed, so
  // the missing current flow is what gets refused.
  EXPECT_THROW_WITH(loaded.state().LoadJson(twoFlows), "the current flow is missing");
  // The inner replacement renames flow b to a, and the outer one names a flow that does exist, so
  // the duplicate name is the one thing left to refuse.
  EXPECT_THROW_WITH(loaded.state().LoadJson(Replace(Replace(twoFlows, "\"b\"", "\"a\""), "CURRENT", "a")),
                    "two flows are named a");
  // After two refused loads the story still has the flow and the line it had before them, so a
  // save must be fully accepted before it replaces the running state.
  EXPECT_EQ(loaded.currentFlowName(), "DEFAULT_FLOW");
  EXPECT_EQ(loaded.currentText(), "Picked.\n");

  // A reset discards every flow but a fresh default one.
  loaded.state().LoadJson(saved);
  // The save just loaded has b as its current flow and a beside it, so the reset has both to
  // discard and must also change which flow is current.
  loaded.ResetState();
  EXPECT_EQ(loaded.currentFlowName(), "DEFAULT_FLOW");
  EXPECT_TRUE(loaded.aliveFlowNames().empty());
  EXPECT_EQ(loaded.Continue(), "Main one.\n");
}

// The observer of hp runs while quiet is being evaluated, which counts as continuing the story.
// Its attempt to switch is refused with a message, quiet still finishes, and the current flow is
// unchanged.
TEST(StoryFlows, RefusedWhileTheStoryIsBeingContinued) {
  Story story(kEvaluateStory);
  std::string refused;
  story.ObserveVariable(
      "hp", [&](const std::string&, const Value&) { refused = ThrownMessage([&] { story.SwitchFlow("other"); }); });
  story.EvaluateFunction("quiet");
  EXPECT_EQ(refused, "Cannot switch flow while the story is being continued");
  EXPECT_EQ(story.currentFlowName(), "DEFAULT_FLOW");
}

// Separates two kinds of failure. Errors in the ink content go to onError when it is set, while a
// wrong call from the game throws to the caller regardless, so the list of reported messages must
// be empty at the end.
TEST(StoryApi, MisuseThrowsEvenWithAnErrorHandler) {
  Story story(kChoiceStory);
  std::vector<std::string> reported;
  story.onError = [&](const std::string& m, ErrorType) { reported.push_back(m); };
  story.Continue();
  ASSERT_FALSE(story.canContinue());
  EXPECT_THROW_WITH(story.Continue(), "Can't continue - should check canContinue before calling Continue");
  // The story offers two choices, so 0 and 1 are the valid indexes and 2 and -1 lie just outside
  // on either side.
  EXPECT_THROW_WITH(story.ChooseChoiceIndex(2), "choice out of range");
  EXPECT_THROW_WITH(story.ChooseChoiceIndex(-1), "choice out of range");
  // An unknown path throws and leaves the story where it was.
  EXPECT_THROW_WITH(story.ChoosePathString("nowhere"), "Failed to find content at path 'nowhere'");
  EXPECT_EQ(story.currentChoices().size(), 2u);
  EXPECT_THROW_WITH(story.SetVariable("nope", Value::Int(1)), "Cannot assign to a variable (nope)");
  EXPECT_THROW_WITH(story.SetVariable("m", Value()), "Cannot pass null");
  // Both arguments are wrong here and the message names the variable, so the name is checked
  // first. The next line uses a declared variable to reach the check for an empty observer.
  EXPECT_THROW_WITH(story.ObserveVariable("nope", nullptr), "Cannot observe variable 'nope'");
  EXPECT_THROW_WITH(story.ObserveVariable("m", nullptr), "empty observer");
  EXPECT_THROW_WITH(story.BindExternalFunction("f", nullptr), "empty function");
  Story api(kApiStory);
  Value badArg[] = {Value::Void()};
  EXPECT_THROW_WITH(api.ChoosePathString("k", true, badArg), "ink arguments");
  EXPECT_TRUE(reported.empty());
}

TEST(StoryErrors, WithoutAHandlerContinueThrowsAndWithOneTheHandlerGetsThem) {
  const std::string json = ReadStory("error_divert_var");
  {
    Story story(json);
    // The error lies past the first line's end: the lookahead meets it, rewinds, and
    // the next Continue reports it.
    EXPECT_EQ(story.Continue(), "Hi\n");
    // The first call ran into the error while checking whether "Hi" was really finished, and threw
    // that work away. The second call meets the error for good and throws, and the story can't go
    // on after that.
    EXPECT_THROW_WITH(story.Continue(), "didn't contain a divert target, it was empty/null (the value 0).");
    EXPECT_FALSE(story.canContinue());
  }
  {
    Story story(json);
    std::vector<std::pair<std::string, ErrorType>> reported;
    story.onError = [&](const std::string& m, ErrorType t) { reported.emplace_back(m, t); };
    EXPECT_EQ(story.Continue(), "Hi\n");
    EXPECT_TRUE(reported.empty());
    // With a handler the same call returns normally with an empty line, and the error is delivered
    // to the handler once, marked as an Error.
    EXPECT_EQ(story.Continue(), "");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].second, ErrorType::Error);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(reported[0].first.rfind("RUNTIME ERROR: ", 0), 0u) << reported[0].first;
    EXPECT_FALSE(story.canContinue());
    EXPECT_TRUE(story.currentChoices().empty());
  }
}

TEST(StoryExternals, BindingRulesAndCallsAroundTheLookahead) {
  const std::string json = ReadStory("externals");
  {
    Story story(json);
    story.onError = [](const std::string&, ErrorType) {};
    // This throws although a handler is set. The message lists both unbound functions together, so
    // the game learns of them in one go.
    EXPECT_THROW_WITH(story.Continue(), "Missing function binding for externals: 'multiply', 'describe'");
  }
  // The flag passed as the last argument of BindExternalFunction decides whether the function may
  // run during the lookahead, and the recorded calls make the difference visible.
  for (bool safe : {false, true}) {
    Story story(json);
    std::vector<std::string> calls;
    story.BindExternalFunction(
        "multiply",
        [&](std::span<const Value> args) {
          calls.push_back(args[0].ToString() + "*" + args[1].ToString());
          return Value::Number(args[0].AsNumber() * args[1].AsNumber());
        },
        safe);
    story.BindExternalFunction(
        "describe", [](std::span<const Value> args) { return Value::String(args[0].ToString()); }, true);
    // The name is taken and the function is empty, and the message is about the name, so the
    // existing binding is checked first.
    EXPECT_THROW_WITH(story.BindExternalFunction("multiply", nullptr), "already been bound");
    EXPECT_EQ(story.Continue(), "Result: 12\n");
    // A lookahead-safe function is also called while looking past the line's end.
    EXPECT_EQ(calls, safe ? std::vector<std::string>({"3*4", "2*5"}) : std::vector<std::string>({"3*4"}));
    EXPECT_EQ(story.Continue(), "Score 10.\n");
    // In the safe case 2*5 runs twice, once in the lookahead that was rewound and once for the
    // real line, so there are 3 calls. Otherwise the lookahead stops before the call and there are
    // 2. A function marked safe must therefore tolerate being called again for the same line.
    EXPECT_EQ(calls.size(), safe ? 3u : 2u);
    story.UnbindExternalFunction("multiply");
    EXPECT_THROW_WITH(story.UnbindExternalFunction("multiply"), "has not been bound");
  }
  {
    Story story(json);
    // With nothing bound, the story's own ink version of the function is used. Its result of 1200,
    // against 12 from the game's binding above, proves which one ran.
    story.allowExternalFunctionFallbacks = true;
    EXPECT_EQ(story.Continue(), "Result: 1200\n");
  }
}

TEST(StoryObservers, BatchedInContinueImmediateOutsideAndRemovable) {
  Story story(ReadStory("observers"));
  std::vector<std::string> seen;
  auto record = [&](const std::string& name, const Value& v) { seen.push_back(name + "=" + v.ToString()); };
  // The id for a is kept so that this one observer can be removed by it later. The id for b is
  // dropped, since b's observer is removed by variable name.
  Story::ObserverId a = story.ObserveVariable("a", record);
  story.ObserveVariable("b", record);
  EXPECT_EQ(story.Continue(), "Line one.\n");
  EXPECT_EQ(seen, std::vector<std::string>({"a=3", "b=t"}));  // final values, once each
  seen.clear();
  story.SetVariable("a", Value::Int(3));  // unchanged still notifies, at once
  EXPECT_EQ(seen, std::vector<std::string>({"a=3"}));
  story.RemoveVariableObserver(a);
  story.SetVariable("a", Value::Int(4));
  story.SetVariable("b", Value::String("u"));
  EXPECT_EQ(seen, std::vector<std::string>({"a=3", "b=u"}));
  // Given 0 and a name, the call removes the observer of that variable without its id. The size
  // check two lines down shows that the next change to b went unseen.
  story.RemoveVariableObserver(0, "b");
  story.SetVariable("b", Value::String("v"));
  EXPECT_EQ(seen.size(), 2u);

  // A reset runs the declarations again, which observers see.
  seen.clear();
  story.ObserveVariable("a", record);
  story.ResetState();
  // Only a has an observer by now. The reset puts b back to "s" as well, but nobody is told, so
  // a=1 is the one entry.
  EXPECT_EQ(seen, std::vector<std::string>({"a=1"}));
  EXPECT_EQ(story.GetVariable("b").AsString(), "s");
}

TEST(StoryVariables, GetAndSetKeepInkTypes) {
  Story story(kChoiceStory);
  EXPECT_EQ(story.GetVariable("m").type(), ValueType::List);
  EXPECT_EQ(story.GetVariable("m").ToString(), "calm");
  // Reading an undeclared variable gives a null value, while assigning to one throws, as the
  // misuse test shows.
  EXPECT_TRUE(story.GetVariable("undeclared").IsNull());
  Story api(kApiStory);
  // Without the conversion the type check would fail on a float. A value with a fraction isn't
  // covered here.
  api.SetVariable("hp", Value::Float(4.0));  // an integral number becomes an int
  EXPECT_EQ(api.GetVariable("hp").type(), ValueType::Int);
  api.SetVariable("name", Value::String("Bo"));
  EXPECT_EQ(api.Continue(), "Top 4.\n");
}

TEST(StoryState, SavedMidChoiceAndRestoredInTwoStepsCarriesOnTheSame) {
  Story original(kChoiceStory);
  // The roll is printed in the first line, so the seed is fixed to make runs repeatable.
  original.state().setStorySeed(3);
  std::string first = original.Continue();
  std::string saved = original.state().ToJson();
  original.ChooseChoiceIndex(1);
  std::string rest = original.ContinueMaximally();

  Story restored(kChoiceStory);
  JsonValue dict = SimpleJson::TextToDictionary(saved);
  restored.state().LoadJsonObj(dict);
  // The line with the rolled number comes from the saved output stream. Nothing is rolled again on
  // loading, so the text must match exactly.
  EXPECT_EQ(restored.currentText(), first);
  ASSERT_EQ(restored.currentChoices().size(), 2u);
  EXPECT_EQ(restored.currentChoices()[1].text, "B");
  restored.ChooseChoiceIndex(1);
  EXPECT_EQ(restored.ContinueMaximally(), rest);
  EXPECT_EQ(rest, "B.\ncalm\n");
}

// First checks that a save holds just the globals that differ from their declared value: none at
// the start, then hp alone. After that, a series of broken saves must each be refused without
// changing the story that tried to load them.
TEST(StoryState, OnlyChangedGlobalsAreSavedAndBadSavesAreRefusedWithoutHarm) {
  Story story(kApiStory);
  EXPECT_EQ(story.state().ToJson().find("\"variablesState\":{}") != std::string::npos, true);
  story.SetVariable("hp", Value::Int(7));
  std::string saved = story.state().ToJson();
  EXPECT_NE(saved.find("\"variablesState\":{\"hp\":7}"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"inkSaveVersion\":10"), std::string::npos);

  struct Case {
    std::string json;
    const char* message;
  };
  const Case cases[] = {
      {"{}", "ink save format incorrect, can't load."},
      {"{\"inkSaveVersion\":7}", "isn't compatible"},
      {"not json", "JSON parse error"},
      {Replace(saved, "\"threadIndex\":0", "\"threadIndex\":\"x\""), "'threadIndex' has the wrong type"},
      {Replace(saved, "\"threads\":[", "\"threads\":[7,"), "a thread is not an object"},
  };
  Story target(kApiStory);
  // 99 differs from both the declared 10 and the 7 in the save, so a refused load that had already
  // changed the variable would show up in the check after the loop.
  target.SetVariable("hp", Value::Int(99));
  for (const auto& c : cases) EXPECT_THROW_WITH(target.state().LoadJson(c.json), c.message);
  EXPECT_EQ(target.GetVariable("hp").AsInt(), 99);
  EXPECT_EQ(target.Continue(), "Top 99.\n");

  target.state().LoadJson(saved);
  EXPECT_EQ(target.Continue(), "Top 7.\n");

  // A position the story no longer has is approximated, with a warning.
  Story changed(kApiStory);
  std::vector<std::string> warnings;
  changed.onError = [&](const std::string& m, ErrorType t) {
    if (t == ErrorType::Warning) warnings.push_back(m);
  };
  // The save was taken before the first line, so its position is the story's start. Pointing it at
  // a path that doesn't exist makes the load fall back to a nearby place, from which the opening
  // line still plays with the saved hp of 7.
  changed.state().LoadJson(Replace(saved, "\"cPath\":\"\"", "\"cPath\":\"gone\""));
  EXPECT_EQ(changed.Continue(), "Top 7.\n");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("exact internal story location couldn't be found: 'gone'"), std::string::npos);
}

TEST(StoryState, LoadsTheOlderLayoutWithoutFlows) {
  Story story(kChoiceStory);
  story.state().setStorySeed(5);
  story.Continue();
  JsonValue dict = SimpleJson::TextToDictionary(story.state().ToJson());
  // Version 8 kept the one flow at the top level.
  JsonValue flow = dict.Find("flows")->members()[0].second;
  // Builds a version 8 save out of a current one: the members of the single flow move to the top
  // level, callstack is renamed callstackThreads, the keys that layout lacked are left out, and
  // the version number is rewritten. Everything else is copied as it stands.
  JsonValue old = JsonValue::MakeObject();
  for (auto& m : flow.members()) old.Add(m.first == "callstack" ? "callstackThreads" : m.first, m.second);
  for (auto& m : dict.members())
    if (m.first != "flows" && m.first != "currentFlowName" && m.first != "previousRandom")
      old.Add(m.first, m.first == "inkSaveVersion" ? JsonValue::MakeInt(8) : m.second);
  Story loaded(kChoiceStory);
  loaded.state().LoadJsonObj(old);
  ASSERT_EQ(loaded.currentChoices().size(), 2u);
  loaded.ChooseChoiceIndex(0);
  EXPECT_EQ(loaded.ContinueMaximally(), "A.\ncalm\n");
}

TEST(StorySeed, TheSameSeedRollsTheSame) {
  auto roll = [](int64_t seed) {
    Story story(kChoiceStory);
    story.state().setStorySeed(seed);
    return story.Continue();
  };
  EXPECT_EQ(roll(42), roll(42));
  // Compares three seeds together so that one chance match can't fail the test. Each roll lies
  // between 1 and 100, and the two sides are equal only if seeds 2 and 3 both roll the same as
  // seed 1.
  EXPECT_NE(roll(1) + roll(2) + roll(3), roll(1) + roll(1) + roll(1));
}

TEST(StoryThreads, StoriesOnSeveralThreadsAtOnceDoNotInterfere) {
  // No state is shared between stories: the same story played on four threads at once
  // gives each the transcript it gives alone.
  const std::string json = ReadStory("shop_save");
  // Every call builds its own Story, and the JSON text shared between the threads is only read.
  // The save is appended to the transcript so that a difference in hidden state, not just in the
  // printed lines, would be noticed.
  auto play = [&json] {
    Story story(json);
    story.state().setStorySeed(7);
    std::string out;
    for (int turn = 0; turn < 10; ++turn) {
      out += story.ContinueMaximally();
      auto choices = story.currentChoices();
      if (choices.empty()) break;
      story.ChooseChoiceIndex(0);
    }
    return out + story.state().ToJson();
  };
  const std::string alone = play();
  std::vector<std::string> results(4);
  std::vector<std::thread> workers;
  // The results vector has its full size before the first thread starts, so the references stay
  // valid, and each thread writes to its own element. The elements are compared only after every
  // worker has been joined.
  for (auto& r : results) workers.emplace_back([&r, &play] { r = play(); });
  for (auto& w : workers) w.join();
  for (const auto& r : results) EXPECT_EQ(r, alone);
}

TEST(StoryThreads, RunsOnAnotherThread) {
  std::string text;
  std::thread worker([&] {
    Story story(kApiStory);
    text = story.ContinueMaximally();
  });
  // The join must come before text is read, since it makes the worker's write visible here.
  worker.join();
  EXPECT_EQ(text, "Top 10.\n");
}

}  // namespace
}  // namespace platform::ink

namespace platform::ink {
namespace {

TEST(StoryErrors, AnExceptionFromTheGameLeavesTheStoryUsable) {
  Story story(ReadStory("externals"));
  int calls = 0;
  // Throws on the first call and works from then on, so the second Continue can show that the
  // story goes back over the same line and finishes it.
  story.BindExternalFunction("multiply", [&](std::span<const Value> args) {
    if (++calls == 1) throw std::runtime_error("game failure");
    return Value::Number(args[0].AsNumber() * args[1].AsNumber());
  });
  story.BindExternalFunction("describe", [](std::span<const Value>) { return Value::String("d"); });
  std::vector<std::string> seen;
  story.ObserveVariable("score", [&](const std::string&, const Value& v) { seen.push_back(v.ToString()); });
  EXPECT_THROW(story.Continue(), std::runtime_error);
  // Observers are not left batching: a change from the game still notifies at once.
  story.SetVariable("score", Value::Int(1));
  // Exactly one entry: the change arrives at once, and nothing left over from the interrupted
  // Continue comes with it.
  EXPECT_EQ(seen, std::vector<std::string>({"1"}));
  EXPECT_EQ(story.Continue(), "Result: 12\n");
}

TEST(StoryErrors, RunawayRecursionIsAnErrorNotACrash) {
  // A function that calls itself for ever.
  Story story(R"ink({"inkVersion":21,"root":[["^a",{"f()":".^"},null],null]})ink");
  std::vector<std::string> errors;
  story.onError = [&](const std::string& m, ErrorType t) {
    if (t == ErrorType::Error) errors.push_back(m);
  };
  // The container prints "a" and then calls itself, so the call stack grows until its depth limit
  // turns the recursion into an ordinary story error.
  story.Continue();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Call stack too deep"), std::string::npos) << errors[0];
  EXPECT_FALSE(story.canContinue());
}

}  // namespace
}  // namespace platform::ink

namespace platform::ink {
namespace {

TEST(StoryErrors, AStoryThatLoopsWithoutALineStopsWithAnError) {
  // Diverts to itself for ever without printing anything.
  Story story(R"ink({"inkVersion":21,"root":[[{"->":"0"},null],null]})ink");
  // Lowers the step limit to keep the test quick. The container at path 0 holds nothing but a
  // divert to itself, so no line ever ends and counting steps is what stops it.
  story.maxStepsPerContinue = 5000;
  std::vector<std::string> errors;
  story.onError = [&](const std::string& m, ErrorType) { errors.push_back(m); };
  EXPECT_EQ(story.Continue(), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("loop endlessly"), std::string::npos) << errors[0];
  EXPECT_FALSE(story.canContinue());
}

}  // namespace
}  // namespace platform::ink

namespace platform::ink {
namespace {

TEST(StoryLoad, PathsReachDeeplyNestedContent) {
  // 100 nested containers; the story starts with a divert by index path to the innermost.
  const int depth = 100;
  std::string json = "{\"inkVersion\":21,\"root\":[";
  std::string target;
  // Builds the path 1.0.0 and so on. Index 0 of the root is the divert itself, so the nest starts
  // at 1; the 99 zeros that follow lead to the innermost container, and the ".0" added below picks
  // its text. For a depth of 2 the whole path would be 1.0.0.
  for (int i = 0; i < depth; ++i) target += (i ? ".0" : "1");
  json += "{\"->\":\"" + target + ".0\"},";
  for (int i = 0; i < depth; ++i) json += "[";
  json += "\"^deep\",\"\\n\",\"done\",null";
  // Each closing bracket but the last is followed by the null that ends the container around it.
  // The last one closes the outermost nested container, and the root's own null is added on the
  // next line.
  for (int i = 0; i < depth; ++i) json += "]" + std::string(i + 1 < depth ? ",null" : "");
  json += ",null]}";
  Story story(json);
  std::vector<std::string> errors;
  story.onError = [&](const std::string& m, ErrorType) { errors.push_back(m); };
  EXPECT_EQ(story.Continue(), "deep\n");
  EXPECT_TRUE(errors.empty()) << errors[0];
  // The saved position is that deep too, and loads back.
  Story loaded(json);
  loaded.state().LoadJson(story.state().ToJson());
  EXPECT_EQ(loaded.currentText(), "deep\n");
}

}  // namespace
}  // namespace platform::ink

namespace platform::ink {
namespace {

// A knot that diverts to itself `n` times through a counter, running `body` each time,
// all within one line; `before` comes first.
std::string LoopStory(int n, const std::string& body, const std::string& before = "") {
  // The counter goes up before the body and is tested after it, so the body runs exactly n times:
  // for n = 3 it runs with the counter at 1, 2 and 3, and 3 < 3 then ends the loop. Both body and
  // before are pasted into a JSON array, so unless empty they must end with a comma.
  return R"({"inkVersion":21,"root":[[)" + before +
         R"({"->":"loop"},null],"done",{"loop":["ev",{"VAR?":"n"},1,"+","/ev",{"VAR=":"n","re":true},)" + body +
         R"("ev",{"VAR?":"n"},)" + std::to_string(n) +
         R"(,"<","/ev",{"->":"loop","c":true},"\n","end",null],"global decl":["ev",0,{"VAR=":"n"},"/ev","end",null]}],"listDefs":{}})";
}

// The separator goes between copies and not after the last: three times "word" with a space gives
// "word word word". For n = 0 the result is empty.
std::string Repeated(const std::string& s, int n, const std::string& separator = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? separator : "") + s;
  return out;
}

TEST(StoryText, ALongLineCostsInProportionToItsLength) {
  // Every push used to scan the line back to its start, and every lookahead over a line
  // ending in a newline copied the line and rebuilt its text: a line of n pushes cost n
  // squared. The work on the output stream must now grow with n, whatever builds the line.
  struct Case {
    const char* name;
    std::string body, before;
    // Gives the text expected for n rounds. It differs with the body: the space after the last
    // word is dropped before the newline, glue removes the newlines on both sides of it so the
    // glued cases end without one, and spaces after a finished line add nothing.
    std::string (*text)(int n);
  } cases[] = {
      {"words", R"("^word ",)", "", [](int n) { return Repeated("word", n, " ") + "\n"; }},
      {"words glued on", R"("^word","<>",)", "", [](int n) { return Repeated("word", n); }},
      {"lines glued back", R"("^word","\n","<>",)", "", [](int n) { return Repeated("word", n); }},
      {"spaces after a line", R"("^ ",)", R"("^first","\n",)", [](int) { return std::string("first\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t work[2] = {};
    const int sizes[2] = {1000, 10000};
    for (int k = 0; k < 2; ++k) {
      Story story(LoopStory(sizes[k], c.body, c.before));
      std::vector<std::string> errors;
      story.onError = [&](const std::string& m, ErrorType) { errors.push_back(m); };
      // Work counted before the first line is subtracted, so the figure covers only what playing
      // the line costs.
      uint64_t before = story.state().outputStreamWork();
      std::string text;
      while (story.canContinue()) text += story.Continue();
      work[k] = story.state().outputStreamWork() - before;
      EXPECT_TRUE(errors.empty()) << errors[0];
      EXPECT_EQ(text, c.text(sizes[k]));
    }
    // Ten times the line, ten times the work (a quadratic cost would be a hundred times).
    EXPECT_LT(work[1], 12 * work[0]) << work[0] << " then " << work[1];
    // The ratio alone would accept a cost that is proportional but large. This also caps the long
    // run at 20 units of work per round, 200000 for 10000 rounds.
    EXPECT_LT(work[1], 20u * sizes[1]);
  }
}

TEST(StoryErrors, StringsStopGrowingAtTheLimit) {
  // A string that doubles for ever, and a line that prints a doubling string for ever:
  // both stop with an error (or a throw without a handler) instead of exhausting memory.
  const std::string doubling = R"("ev",{"VAR?":"s"},{"VAR?":"s"},"+","/ev",{"VAR=":"s","re":true},)";
  // Goes in front of the doubling, so each round prints the string before making it longer. The
  // printed total then passes the limit before the string itself does, which is what leads to the
  // second message rather than the first.
  const std::string printing = R"("ev",{"VAR?":"s"},"out","/ev",)";
  auto story = [](const std::string& body) {
    return R"({"inkVersion":21,"root":[[{"->":"loop"},null],"done",{"loop":[)" + body +
           R"({"->":"loop"},null],"global decl":["ev","str","^ab","/str",{"VAR=":"s"},"/ev","end",null]}],"listDefs":{}})";
  };
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {story(doubling), "String too long"},
      {story(printing + doubling), "The line is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Story withHandler(c.json);
    // 64 shifted left by 20 bits is 67108864 bytes, the same number that appears in the message
    // checked at the end.
    EXPECT_EQ(withHandler.maxStringLength, size_t{64} << 20);
    // A smaller limit keeps the test quick; the default is reached the same way.
    withHandler.maxStringLength = 1 << 20;
    std::vector<std::string> errors;
    withHandler.onError = [&](const std::string& m, ErrorType) { errors.push_back(m); };
    withHandler.Continue();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    EXPECT_FALSE(withHandler.canContinue());
    // The join that would pass the limit is refused before its result is stored, so the variable
    // keeps its last allowed value. Starting from 2 bytes, 19 doublings reach exactly 1 << 20,
    // which is still accepted, and the next one is not.
    EXPECT_LE(withHandler.GetVariable("s").AsString().size(), withHandler.maxStringLength);

    Story withoutHandler(c.json);
    withoutHandler.maxStringLength = 1 << 20;
    EXPECT_THROW_WITH(withoutHandler.Continue(), c.message);
  }
  // The default limit, on the string alone.
  Story atDefault(cases[0].json);
  std::string message = ThrownMessage([&] { atDefault.Continue(); });
  // Both sides of the refused join have exactly the size of the limit, so a string may be as long
  // as the limit but no longer. The 2-byte string gets there in 25 doublings.
  EXPECT_NE(message.find("String too long: joining strings of 67108864 and 67108864 bytes"), std::string::npos)
      << message;
}

}  // namespace
}  // namespace platform::ink

namespace platform::ink {
namespace {

// Root content tunnels through every knot in file order and then to "dup"; "k3" is defined
// twice (the second wins) and "dup" both as an inline-named child and as a knot (the knot
// wins).
std::string KnotsStory(int n) {
  // Makes a knot that prints its text on a line of its own and then returns from the tunnel. The
  // last element, meta, carries the container's settings: a flag so that visits are counted, and
  // for the inline copy a name as well.
  auto knot = [](const std::string& text, const std::string& meta) {
    return "[\"^" + text + R"(","\n","ev","void","/ev","->->",)" + meta + "]";
  };
  std::string main, knots;
  for (int i = 0; i < n; ++i) {
    std::string name = "k" + std::to_string(i);
    main += R"({"->t->":")" + name + "\"},";
    knots += "\"" + name + "\":" + knot(name, R"({"#f":1})") + ",";
    // Writes the key k3 a second time into the same JSON object, right after the first. This needs
    // n to be at least 4, or the duplicate would be missing.
    if (i == 3) knots += R"("k3":)" + knot("k3 again", R"({"#f":1})") + ",";
  }
  main += R"({"->t->":"dup"},)";
  knots += R"("dup":)" + knot("named dup", R"({"#f":1})");
  // The inline container named dup is a child of the root, while the knot of that name sits in the
  // root's closing object. Both claim the same name, and the tunnel to "dup" reveals which one it
  // reaches.
  return R"({"inkVersion":21,"root":[[)" + main + R"("end",null],)" + knot("inline dup", R"({"#n":"dup","#f":1})") +
         R"(,"done",{)" + knots + R"(}],"listDefs":{}})";
}

TEST(StoryLoad, ManyKnotsResolveAsAFewDo) {
  // A handful of names is searched in order, many through a hash: duplicates must be
  // replaced alike and the knots kept in the same order (which the save's visit counts
  // show: the loader's walk meets the named knots last first).
  for (int n : {5, 40, 2000}) {
    SCOPED_TRACE(n);
    Story story(KnotsStory(n));
    std::string text, expectedText, expectedCounts;
    while (story.canContinue()) text += story.Continue();
    for (int i = 0; i < n; ++i) expectedText += (i == 3 ? "k3 again" : "k" + std::to_string(i)) + "\n";
    expectedText += "named dup\n";
    EXPECT_EQ(text, expectedText);
    // Counts down from n - 1 to 0. For n = 5 the save must list k4, k3, k2, k1, k0 and then dup,
    // each with 1, so the replaced k3 shows up once and keeps its place.
    for (int i = n; i-- > 0;) expectedCounts += "\"k" + std::to_string(i) + "\":1,";
    expectedCounts = R"("visitCounts":{)" + expectedCounts + R"("dup":1})";
    EXPECT_NE(story.state().ToJson().find(expectedCounts), std::string::npos) << story.state().ToJson().substr(0, 400);
  }
}

// <- extra / Pick. / * -> fallback / * [Alpha #ta] Took alpha. / * Beta[] plus. #tb1 #tb2
// - -> END / === extra === * [From the thread] Threaded. -> END / - -> DONE
// === fallback === Fallback. -> END
// The invisible default choice lies between the thread's choice and the visible ones.
const char* kMixedChoicesStory =
    R"({"inkVersion":21,"root":[["thread",{"->":"extra"},"^Pick.","\n",{"*":"0.c-0","flg":24},"ev","str","^Alpha ","#","^ta","/#","/str","/ev",{"*":"0.c-1","flg":20},["ev",{"^->":"0.14.$r1"},{"temp=":"$r"},"str",{"->":".^.s"},[{"#n":"$r1"}],"/str","/ev",{"*":"0.c-2","flg":18},{"s":["^Beta",{"->":"$r","var":true},null]}],{"c-0":[{"->":"fallback"},"\n",{"->":"0.g-0"},{"#f":5}],"c-1":["^ Took alpha.","\n",{"->":"0.g-0"},{"#f":5}],"c-2":["ev",{"^->":"0.c-2.$r2"},"/ev",{"temp=":"$r"},{"->":"0.14.s"},[{"#n":"$r2"}],"^ plus. ","#","^tb1 ","/#","#","^tb2","/#","\n",{"->":"0.g-0"},{"#f":5}],"g-0":["end",["done",{"#n":"g-1"}],null]}],"done",{"extra":[["ev","str","^From the thread","/str","/ev",{"*":".^.c-0","flg":20},{"c-0":["^ Threaded.","\n","end",{"->":".^.^.g-0"},{"#f":5}],"g-0":["done",null]}],null],"fallback":["^Fallback. ","end","\n",null]}],"listDefs":{}})";

TEST(StoryChoices, TheViewReadsWhatTheCopiesHoldSkippingInvisibleDefaults) {
  Story story(kMixedChoicesStory);
  EXPECT_TRUE(story.currentChoicesView().empty());  // not yet at the choices
  EXPECT_EQ(story.ContinueMaximally(), "Pick.\n");

  struct Expected {
    const char* text;
    std::vector<std::string> tags;
    const char* path;
    const char* source;
  };
  // The source is the position of the choice point itself. In container 0 it is element 13 for
  // Alpha, and for Beta element 8 of the nested container 0.14. The invisible default is element 4
  // and has no row here, and the indexes 0, 1, 2 run on without a gap for it.
  const Expected expected[] = {
      {"From the thread", {}, "extra.0.c-0", "extra.0.5"},
      {"Alpha", {"ta"}, "0.c-1", "0.13"},
      {"Beta", {}, "0.c-2", "0.14.8"},
  };
  std::vector<Choice> copies = story.currentChoices();
  ChoicesView view = story.currentChoicesView();
  ASSERT_EQ(copies.size(), 3u);
  ASSERT_EQ(view.size(), 3u);
  size_t walked = 0;
  for (ChoiceView c : view) {
    SCOPED_TRACE(walked);
    const size_t i = walked++;
    // Reads the same choice twice, once as the loop hands it out and once by index, so both ways
    // into the view must agree.
    for (const ChoiceView& read : {c, view[i]}) {
      EXPECT_EQ(read.index(), static_cast<int>(i));
      EXPECT_EQ(read.text(), expected[i].text);
      EXPECT_EQ(read.tags(), expected[i].tags);
      EXPECT_EQ(read.pathStringOnChoice(), expected[i].path);
      EXPECT_EQ(read.sourcePath(), expected[i].source);
      EXPECT_EQ(read.originalThreadIndex(), copies[i].originalThreadIndex);
    }
    EXPECT_EQ(copies[i].index, static_cast<int>(i));
    EXPECT_EQ(copies[i].text, expected[i].text);
    EXPECT_EQ(copies[i].tags, expected[i].tags);
    EXPECT_EQ(copies[i].pathStringOnChoice, expected[i].path);
    EXPECT_EQ(copies[i].sourcePath, expected[i].source);
  }
  EXPECT_EQ(walked, 3u);
  // One past the last valid index. Unlike a vector's subscript, the view checks the range and
  // throws.
  EXPECT_THROW_WITH(view[3], "choice out of range");

  // A view's index is the one ChooseChoiceIndex takes.
  story.ChooseChoiceIndex(view[2].index());
  EXPECT_EQ(story.Continue(), "Beta plus.\n");
  // These tags stand outside Beta's choice text, so they belong to the line printed after choosing
  // it. That is why Beta itself was expected to have no tags.
  EXPECT_EQ(story.currentTags(), (std::vector<std::string>{"tb1", "tb2"}));
  EXPECT_TRUE(story.currentChoicesView().empty());
}

TEST(StoryChoices, ReadingTheViewAllocatesNothing) {
  Story story(kMixedChoicesStory);
  story.ContinueMaximally();
  size_t bytes = 0;
  // The reads in here mirror ordinary use: walking the view, taking text, path and index, going
  // through tags and indexing directly. Adding up the sizes makes use of what is read, and the
  // total is checked afterwards to be sure that something was.
  long allocations = aerie::testing::AllocationsDuring([&] {
    ChoicesView view = story.currentChoicesView();
    for (ChoiceView c : view) {
      bytes += c.text().size() + c.pathStringOnChoice().size() + static_cast<size_t>(c.index());
      // The reference matters: copying each tag into a string could allocate and spoil the count.
      for (const std::string& tag : c.tags()) bytes += tag.size();
    }
    bytes += view[1].text().size();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(bytes, 0u);
  // The copying form does allocate: the count above would have seen it.
  EXPECT_GT(aerie::testing::AllocationsDuring([&] { bytes += story.currentChoices().size(); }), 0);
}

// VAR n = 0 / -> turn / === turn === ~ n++ / Turn {n}.
// + {n == 1} [Tagged one #t1 #t2] -> turn / + {n == 1} [Tagged two #t3] -> turn
// + {n > 1 && n < 4} [Plain {n}] -> turn / + {n > 1 && n < 5} [Plain again] -> turn
// + {n >= 4} -> done / === done === Done. -> END
const char* kChangingChoicesStory =
    R"({"inkVersion":21,"root":[[{"->":"turn"},["done",{"#n":"g-0"}],null],"done",{"turn":[["ev",{"VAR?":"n"},1,"+",{"VAR=":"n","re":true},"/ev","^Turn ","ev",{"VAR?":"n"},"out","/ev","^.","\n","ev","str","^Tagged one ","#","^t1 ","/#","#","^t2","/#","/str",{"VAR?":"n"},1,"==","/ev",{"*":".^.c-0","flg":5},"ev","str","^Tagged two ","#","^t3","/#","/str",{"VAR?":"n"},1,"==","/ev",{"*":".^.c-1","flg":5},"ev","str","^Plain ","ev",{"VAR?":"n"},"out","/ev","/str",{"VAR?":"n"},1,">",{"VAR?":"n"},4,"<","&&","/ev",{"*":".^.c-2","flg":5},"ev","str","^Plain again","/str",{"VAR?":"n"},1,">",{"VAR?":"n"},5,"<","&&","/ev",{"*":".^.c-3","flg":5},"ev",{"VAR?":"n"},4,">=","/ev",{"*":".^.c-4","flg":9},{"c-0":["^ ",{"->":"turn"},"\n",null],"c-1":["^ ",{"->":"turn"},"\n",null],"c-2":["^ ",{"->":"turn"},"\n",null],"c-3":["^ ",{"->":"turn"},"\n",null],"c-4":[{"->":"done"},"\n",null]}],null],"done":["^Done.","\n","end",null],"global decl":["ev",0,{"VAR=":"n"},"/ev","end",null]}],"listDefs":{}})";

TEST(StoryChoices, EachTurnOffersItsOwnChoicesWhateverCameBefore) {
  // Records of earlier choices are reused for later ones: nothing of a turn's choices may
  // show in the next (tags, an invisible default's flag, the text), also when the
  // earlier ones came from a loaded save.
  struct Turn {
    const char* line;
    std::vector<std::pair<std::string, std::vector<std::string>>> choices;
    int pick;
  };
  // The counter n equals the turn number. At 1 the two tagged choices hold; at 2 and 3 both plain
  // ones do; at 4 the condition n < 4 fails and "Plain again" is left. The invisible default also
  // becomes available at 4, but it must not be listed or counted.
  const Turn turns[] = {
      {"Turn 1.\n", {{"Tagged one", {"t1", "t2"}}, {"Tagged two", {"t3"}}}, 0},
      {"Turn 2.\n", {{"Plain 2", {}}, {"Plain again", {}}}, 1},
      {"Turn 3.\n", {{"Plain 3", {}}, {"Plain again", {}}}, 0},
      {"Turn 4.\n", {{"Plain again", {}}}, 0},
  };
  // The turns are numbered 0 to 3, so 99 means no reload at all. The value 1 reloads at the second
  // turn, just after the tagged choices, and 3 reloads at the last, when the invisible default is
  // among the saved choices.
  for (size_t reloadAt : {size_t{99}, size_t{1}, size_t{3}}) {
    SCOPED_TRACE(reloadAt);
    auto story = std::make_unique<Story>(kChangingChoicesStory);
    for (size_t t = 0; t < std::size(turns); ++t) {
      SCOPED_TRACE(t);
      EXPECT_EQ(story->ContinueMaximally(), turns[t].line);
      if (t == reloadAt) {
        std::string saved = story->state().ToJson();
        // The save is taken first because this assignment destroys the old story. The view and the
        // copies below are then read from the new one.
        story = std::make_unique<Story>(kChangingChoicesStory);
        story->state().LoadJson(saved);
      }
      ChoicesView view = story->currentChoicesView();
      std::vector<Choice> copies = story->currentChoices();
      ASSERT_EQ(view.size(), turns[t].choices.size());
      ASSERT_EQ(copies.size(), turns[t].choices.size());
      for (size_t i = 0; i < view.size(); ++i) {
        EXPECT_EQ(view[i].text(), turns[t].choices[i].first);
        EXPECT_EQ(view[i].tags(), turns[t].choices[i].second);
        EXPECT_EQ(copies[i].text, turns[t].choices[i].first);
        EXPECT_EQ(copies[i].tags, turns[t].choices[i].second);
      }
      story->ChooseChoiceIndex(turns[t].pick);
    }
    // Only the invisible default is left, and it is taken.
    EXPECT_EQ(story->ContinueMaximally(), "Turn 5.\nDone.\n");
    EXPECT_TRUE(story->currentChoicesView().empty());
  }
}

}  // namespace
}  // namespace platform::ink
