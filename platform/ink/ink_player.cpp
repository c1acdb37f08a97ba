/*
 * Turns command-line words into options, then plays one story against an input stream and writes a
 * plain-text transcript. ParseArgs comes first and has to succeed, because it checks the external
 * kinds, JSON values and save points that Run relies on. Run prepares the story in a fixed order,
 * then alternates between printing text until the story stops and reading a choice. A finished
 * story or the end of input gives status 0; an exception becomes the transcript's last line and
 * gives 1.
 */
#include "platform/ink/ink_player.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/ink/number_format.h"
#include "platform/ink/simple_json.h"
#include "platform/ink/story.h"

namespace platform::ink {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw StoryException("cannot open " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // A leading UTF-8 byte order mark is not part of the JSON text.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// Messages lose the runtime's position prefix: it depends on internals, not on the story.
std::string StripErrorPrefix(std::string m) {
  for (const char* p : {"RUNTIME ERROR: ", "RUNTIME WARNING: "}) {
    std::string prefix(p);
    if (m.compare(0, prefix.size(), prefix) == 0) {
      m.erase(0, prefix.size());
      // 15 is the length of the literal. "RUNTIME ERROR: (Ink Pointer -> knot.0): Bad divert"
      // comes out as "Bad divert"; when no "): " follows, only the first prefix is removed.
      if (m.compare(0, 15, "(Ink Pointer ->") == 0) {
        size_t close = m.find("): ");
        if (close != std::string::npos) m.erase(0, close + 3);
      }
      break;
    }
  }
  return m;
}

// Values on CALL, OBSERVE and VAR lines.
std::string FormatValue(const Value& v) {
  switch (v.type()) {
    case ValueType::Int:
    case ValueType::Float: return FormatNumber(v.AsNumber());
    case ValueType::Bool: return v.AsBool() ? "true" : "false";
    case ValueType::String: {
      std::string s;
      SimpleJson::WriteString(s, v.AsString());
      return s;
    }
    case ValueType::List: return "(" + v.AsList().ToString() + ")";
    case ValueType::DivertTarget: return "-> " + v.AsString();
    default: return "null";
  }
}

// How a value reads once joined to other text: null and void add nothing, and a divert target
// gives its bare path, without the arrow that FormatValue puts in front.
std::string ToText(const Value& v) {
  if (v.IsNull() || v.type() == ValueType::Void) return "";
  if (v.type() == ValueType::DivertTarget) return v.AsString();
  return v.ToString();
}

// The behaviours external functions can be bound with (the reference side binds the same).
Value CallKind(const std::string& kind, std::span<const Value> args) {
  if (kind == "add") {
    // JavaScript's `+` folded from 0: numbers add until a string turns it into text.
    bool text = false;
    // Arguments 1, 2, "a", 3 give sum 3, then the text "3", "3a" and finally "3a3". The start from
    // 0 shows when a string comes first: "a", 1 gives "0a1".
    double sum = 0;
    std::string s;
    for (const Value& a : args) {
      if (!text && a.type() != ValueType::String && a.type() != ValueType::List &&
          a.type() != ValueType::DivertTarget) {
        sum += a.AsNumber();
        continue;
      }
      if (!text) {
        s = FormatNumber(sum);
        text = true;
      }
      s += ToText(a);
    }
    return text ? Value::String(s) : Value::Number(sum);
  }
  if (kind == "multiply") {
    double p = 1;
    // With no arguments the product stays 1.
    for (const Value& a : args) p *= a.AsNumber();
    return Value::Number(p);
  }
  if (kind == "concat") {
    std::string s;
    for (const Value& a : args) s += ToText(a);
    return Value::String(s);
  }
  if (kind == "first") return args.empty() ? Value() : args[0];
  // The kind "none" ends here; its null result makes the CALL line leave out the " = " part.
  return Value();
}

// Turns a typed line into a zero-based index. With three choices " 2 " gives 1, while "0", "4",
// "+1" and a blank line are refused and leave index untouched.
bool ParseChoice(const std::string& line, size_t count, int& index) {
  size_t b = line.find_first_not_of(" \t\r\n\v\f");
  if (b == std::string::npos) return false;
  size_t e = line.find_last_not_of(" \t\r\n\v\f");
  std::string t = line.substr(b, e - b + 1);
  for (char c : t)
    if (c < '0' || c > '9') return false;
  // Nine digits fit even a 32-bit long, so stol below cannot overflow and throw.
  if (t.size() > 9) return false;
  long n = std::stol(t);
  if (n < 1 || n > static_cast<long>(count)) return false;
  index = static_cast<int>(n - 1);
  return true;
}

}  // namespace

std::string InkPlayer::Usage() {
  return "usage: ink_player [--seed N] [--fallbacks] [--bind NAME=KIND] [--bind-safe NAME=KIND]\n"
         "                  [--observe NAME] [--set NAME=JSON] [--var NAME] [--start PATH]\n"
         "                  [--global-tags] [--path-tags PATH]\n"
         "                  [--load-state FILE] [--save prompt:K|choice:K|end FILE] STORY.json < input\n";
}

bool InkPlayer::ParseArgs(const std::vector<std::string>& args, InkPlayerOptions& o, std::string& error) {
  // Checks that n more words follow args[i]. For the last of three words, 2 + 1 >= 3, so an option
  // that needs a value is refused there.
  auto need = [&](size_t i, size_t n) {
    if (i + n >= args.size()) {
      error = args[i] + " needs " + std::to_string(n) + " argument(s)";
      return false;
    }
    return true;
  };
  // Options with values step i past them, so a value that begins with "--" is not taken for an
  // option. Results go straight into o, which is left partly filled when parsing fails.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--seed") {
      if (!need(i, 1)) return false;
      const std::string& v = args[++i];
      size_t pos = 0;
      try {
        o.seed = std::stoll(v, &pos);
      } catch (...) {
        pos = 0;
      }
      // stoll stops at the first character it cannot use, so the whole word must have been
      // consumed: "12x" gives pos 2 against size 3. A throw, as for text or a number too large,
      // arrives here as pos 0.
      if (pos == 0 || pos != v.size()) {
        error = "bad seed: " + v;
        return false;
      }
    } else if (a == "--fallbacks") {
      o.fallbacks = true;
    } else if (a == "--bind" || a == "--bind-safe") {
      if (!need(i, 1)) return false;
      const std::string& value = args[++i];
      size_t eq = value.find('=');
      InkPlayerOptions::Bind b;
      b.name = eq == std::string::npos ? value : value.substr(0, eq);
      // Without "=" the word serves as both name and kind: "add" binds add to add, while "f=add"
      // binds f to add.
      b.kind = eq == std::string::npos ? b.name : value.substr(eq + 1);
      b.lookaheadSafe = a == "--bind-safe";
      // CallKind answers null for a kind it does not know, so a mistyped one has to be stopped
      // here.
      if (b.kind != "add" && b.kind != "multiply" && b.kind != "concat" && b.kind != "first" && b.kind != "none") {
        error = "unknown external kind: " + b.kind;
        return false;
      }
      o.binds.push_back(b);
    } else if (a == "--observe") {
      if (!need(i, 1)) return false;
      o.observe.push_back(args[++i]);
    } else if (a == "--set") {
      if (!need(i, 1)) return false;
      const std::string& value = args[++i];
      size_t eq = value.find('=');
      if (eq == std::string::npos) {
        error = "--set needs NAME=VALUE: " + value;
        return false;
      }
      try {
        // Parsed only to reject bad JSON before the story starts; the text itself is kept and Run
        // parses it again.
        SimpleJson::Parse(value.substr(eq + 1));
      } catch (const JsonParseError&) {
        error = "--set value is not JSON: " + value.substr(eq + 1);
        return false;
      }
      o.sets.push_back({value.substr(0, eq), value.substr(eq + 1)});
    } else if (a == "--var") {
      if (!need(i, 1)) return false;
      o.vars.push_back(args[++i]);
    } else if (a == "--global-tags") {
      o.globalTags = true;
    } else if (a == "--path-tags") {
      if (!need(i, 1)) return false;
      o.pathTags.push_back(args[++i]);
    } else if (a == "--start") {
      if (!need(i, 1)) return false;
      o.start = args[++i];
    } else if (a == "--load-state") {
      if (!need(i, 1)) return false;
      o.loadState = args[++i];
    } else if (a == "--save") {
      if (!need(i, 2)) return false;
      std::string at = args[++i];
      InkPlayerOptions::Save s;
      s.file = args[++i];
      size_t colon = at.find(':');
      if (at == "end") {
        s.when = "end";
      } else if (colon != std::string::npos && (at.substr(0, colon) == "prompt" || at.substr(0, colon) == "choice")) {
        s.when = at.substr(0, colon);
        std::string k = at.substr(colon + 1);
        // Counts begin at 1, like the counters in Run, so "prompt:1" is the first list of choices
        // and "prompt:0" or "prompt:01" is refused. At most eight digits keep stoi within an int.
        bool ok = !k.empty() && k[0] != '0' && k.size() < 9 && k.find_first_not_of("0123456789") == std::string::npos;
        if (!ok) {
          error = "bad --save point: " + at;
          return false;
        }
        s.count = std::stoi(k);
      } else {
        error = "bad --save point: " + at;
        return false;
      }
      o.saves.push_back(s);
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option: " + a;
      return false;
    } else {
      if (!o.story.empty()) {
        error = "more than one story given: " + a;
        return false;
      }
      o.story = a;
    }
  }
  if (o.story.empty()) {
    error = "no story given";
    return false;
  }
  return true;
}

int InkPlayer::Run(const InkPlayerOptions& o, std::istream& in, std::ostream& out) {
  try {
    Story story(ReadFile(o.story));
    // Set before the other steps, so that messages they raise land in the transcript at the point
    // where they occur.
    story.onError = [&out](const std::string& message, ErrorType type) {
      out << (type == ErrorType::Error ? "ERROR: " : "WARNING: ") << StripErrorPrefix(message) << '\n';
    };
    // A fixed seed and previous value make the story's random rolls repeatable. The saved state is
    // loaded after them, so that they do not overwrite what the save brings.
    story.state().setStorySeed(o.seed);
    story.state().setPreviousRandom(0);
    story.allowExternalFunctionFallbacks = o.fallbacks;
    if (!o.loadState.empty()) story.state().LoadJsonObj(SimpleJson::TextToDictionary(ReadFile(o.loadState)));
    for (const auto& b : o.binds) {
      story.BindExternalFunction(
          b.name,
          [&out, b](std::span<const Value> args) {
            // Worked out before anything is printed, so a kind that throws leaves no half-written
            // line. Kind "add" gives "CALL f(1, 2) = 3", kind "none" just "CALL f(1, 2)".
            Value result = CallKind(b.kind, args);
            out << "CALL " << b.name << '(';
            for (size_t i = 0; i < args.size(); ++i) out << (i ? ", " : "") << FormatValue(args[i]);
            out << ')';
            if (!result.IsNull()) out << " = " << FormatValue(result);
            out << '\n';
            return result;
          },
          b.lookaheadSafe);
    }
    // Observers go in ahead of the --set values below, so that those changes can be reported too.
    for (const auto& name : o.observe)
      story.ObserveVariable(name, [&out](const std::string& var, const Value& value) {
        out << "OBSERVE " << var << " = " << FormatValue(value) << '\n';
      });
    auto tagList = [](const std::vector<std::string>& tags) {
      if (tags.empty()) return std::string("(none)");
      std::string s;
      for (size_t i = 0; i < tags.size(); ++i) s += (i ? ", " : "") + tags[i];
      return s;
    };
    if (o.globalTags) out << "GLOBAL TAGS: " << tagList(story.globalTags()) << '\n';
    for (const auto& p : o.pathTags) out << "PATH TAGS " << p << ": " << tagList(story.TagsForContentAtPath(p)) << '\n';
    for (const auto& s : o.sets) {
      JsonValue j = SimpleJson::Parse(s.json);
      // JSON null, an array or an object matches no branch and leaves v null, which is then what
      // is set.
      Value v;
      if (j.IsNumber())
        v = Value::Number(j.AsNumber());
      else if (j.kind() == JsonKind::String)
        v = Value::String(j.AsString());
      else if (j.kind() == JsonKind::Bool)
        v = Value::Bool(j.AsBool());
      story.SetVariable(s.name, v);
    }
    // Comes after the --set values, so content at the start path already sees them.
    if (!o.start.empty()) story.ChoosePathString(o.start);

    // Writes the state to each file whose point matches, so one moment can be saved under several
    // names.
    auto saveState = [&](const std::string& when, int count) {
      for (const auto& s : o.saves)
        if (s.when == when && s.count == count) {
          std::ofstream f(s.file, std::ios::binary);
          f << story.state().ToJson();
        }
    };
    auto printVars = [&]() {
      for (const auto& name : o.vars) out << "VAR " << name << " = " << FormatValue(story.GetVariable(name)) << '\n';
    };

    // prompts counts lists of choices shown, not the "?> " repeated after a refused line; chosen
    // counts accepted choices.
    int prompts = 0, chosen = 0;
    for (;;) {
      while (story.canContinue()) {
        std::string text = story.Continue();
        out << text;
        const auto& tags = story.currentTags();
        if (!tags.empty()) out << " # tags: " << tagList(tags) << '\n';
      }
      out << '\n';
      printVars();
      ChoicesView choices = story.currentChoicesView();
      if (choices.empty()) {
        out << "DONE.\n";
        // ParseArgs gives an "end" save no count, so its default has to be 0 to match here.
        saveState("end", 0);
        return 0;
      }
      for (size_t i = 0; i < choices.size(); ++i) {
        ChoiceView choice = choices[i];
        out << (i + 1) << ": " << choice.text();
        if (!choice.tags().empty()) out << " # tags: " << tagList(choice.tags());
        out << '\n';
      }
      // Saved before any input is read, so the file is written even when the input ends at this
      // prompt.
      saveState("prompt", ++prompts);
      int index = -1;
      while (index < 0) {
        // Input is not echoed and a refused line prints nothing, so "9" and then "1" at a two-way
        // choice leaves "?> ?> " in front of the next text.
        out << "?> ";
        out.flush();
        std::string line;
        // Running out of input is a normal way to stop: status 0, but no "DONE." line and no "end"
        // save.
        if (!std::getline(in, line)) return 0;
        if (!ParseChoice(line, choices.size(), index)) index = -1;
      }
      story.ChooseChoiceIndex(index);
      // Taken after the choice but before the story continues, so a run loaded from this file
      // begins with the text that follows the choice.
      saveState("choice", ++chosen);
    }
  } catch (const std::exception& e) {
    // Catches failures from the preparation as well as from play; what was already printed stays
    // in front of this line.
    out << "EXCEPTION: " << StripErrorPrefix(e.what()) << '\n';
    return 1;
  }
}

}  // namespace platform::ink
