// Building a story's containers from compiled JSON, and paths within them.
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ink/story.h"

namespace platform::ink {

namespace {

// The root container is at depth 0 and each nested array adds one, with a ReadContainer and a
// ReadObject frame on the C++ stack. The limit keeps deep nesting from exhausting that stack:
// depth 1000 still loads, 1001 is refused.
constexpr int kMaxNesting = 1000;

struct CmdName {
  std::string_view name;
  Cmd cmd;
};

// ReadObject scans these rows for a string that is not text, newline or glue. A token missing here
// is tried as a native operation, then as "void", and after that refused.
constexpr CmdName kCommands[] = {
    {"ev", Cmd::EvalStart},
    {"out", Cmd::EvalOutput},
    {"/ev", Cmd::EvalEnd},
    {"du", Cmd::Duplicate},
    {"pop", Cmd::PopEvaluatedValue},
    {"~ret", Cmd::PopFunction},
    {"->->", Cmd::PopTunnel},
    {"str", Cmd::BeginString},
    {"/str", Cmd::EndString},
    {"nop", Cmd::NoOp},
    {"choiceCnt", Cmd::ChoiceCount},
    {"turn", Cmd::Turns},
    {"turns", Cmd::TurnsSince},
    {"readc", Cmd::ReadCount},
    {"rnd", Cmd::Random},
    {"srnd", Cmd::SeedRandom},
    {"visit", Cmd::VisitIndex},
    {"seq", Cmd::SequenceShuffleIndex},
    {"thread", Cmd::StartThread},
    {"done", Cmd::Done},
    {"end", Cmd::End},
    {"listInt", Cmd::ListFromInt},
    {"range", Cmd::ListRange},
    {"lrnd", Cmd::ListRandom},
    {"#", Cmd::BeginTag},
    {"/#", Cmd::EndTag},
};

[[noreturn]] void Bad(const std::string& what) { throw StoryException("Failed to load the story: " + what); }

// Adds up the UTF-16 code units of a UTF-8 string, so "a.b" gives 97 + 46 + 98 = 241. The lead
// byte decides how many bytes form a code point.
int64_t Utf16Sum(std::string_view s) {
  int64_t sum = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      len = 3;
    } else {
      cp = c & 0x07;
      len = 4;
    }
    // The size test covers a sequence cut off by the end of the string; i then steps past the size
    // and the outer loop ends.
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    // Code points beyond 16 bits count as two surrogates: U+1F600 leaves 0xF600, which splits into
    // 0xD83D and 0xDE00 and adds 55357 + 56832 = 112189.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      sum += 0xD800 + (cp >> 10);
      sum += 0xDC00 + (cp & 0x3FF);
    } else {
      sum += cp;
    }
  }
  return sum;
}

}  // namespace

// Containers carry a path set by FinishContainer, so call this after that has run. Other objects
// get the parent's path plus their index: index 3 under "knot.0" gives "knot.0.3", and directly
// under the root, whose path is empty, just "3".
std::string PathOf(const Obj* obj) {
  if (obj->kind == ObjKind::Container) return static_cast<const Container*>(obj)->path;
  if (!obj->parent) return std::string();
  const std::string& p = obj->parent->path;
  return p.empty() ? std::to_string(obj->index) : p + "." + std::to_string(obj->index);
}

// Walks one component at a time: "^" goes to the parent, a whole number picks from content,
// anything else is looked up by name. When a step fails, the walk stops, approximate is set and
// obj is the last object reached, so a caller that needs an exact hit must test the flag. An empty
// path gives the starting container itself.
PathSearch ResolvePath(Container* root, const Obj* from, std::string_view path, bool stopBeforeLast) {
  PathSearch result;
  Container* current = root;
  bool relative = !path.empty() && path[0] == '.';
  if (relative) {
    path.remove_prefix(1);
    if (from && from->kind == ObjKind::Container) {
      current = const_cast<Container*>(static_cast<const Container*>(from));
    } else {
      // From a text in container C, ".^.2" loses its dot and its first "^", which leaves "2" to be
      // looked up in C.
      current = from ? from->parent : nullptr;
      // The first component of a path relative to a non-container is its parent step.
      size_t dot = path.find('.');
      path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
  }
  Obj* currentObj = current;
  // Dropping the last component gives the container around the target: "knot.0.3" is walked as
  // "knot.0". A single component leaves nothing, so the start itself is the result.
  if (stopBeforeLast) {
    size_t dot = path.rfind('.');
    path = dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
  }
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string_view c = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    bool last = dot == std::string_view::npos;
    if (!current) {
      result.approximate = true;
      break;
    }
    Obj* found = nullptr;
    if (c == "^") {
      found = current->parent;
    } else {
      int idx = 0;
      const char* b = c.data();
      const char* e = c.data() + c.size();
      auto r = std::from_chars(b, e, idx);
      // The number must use up the whole component, so "3a" is looked up as a name, and so is a
      // number too large for int. "-1" does parse, fails the range test and counts as not found.
      if (!c.empty() && r.ec == std::errc() && r.ptr == e) {
        if (idx >= 0 && idx < static_cast<int>(current->content.size()))
          found = current->content[static_cast<size_t>(idx)];
      } else {
        found = current->Named(c);
      }
    }
    if (!found) {
      result.approximate = true;
      break;
    }
    currentObj = found;
    current = found->kind == ObjKind::Container ? static_cast<Container*>(found) : nullptr;
    // In "knot.2.x", with a text at index 2, there is nothing to step into: the result is that
    // text, marked approximate.
    if (!current && !last) {
      result.approximate = true;
      break;
    }
  }
  result.obj = currentObj;
  return result;
}

Story::Story(const JsonView& json) { Load(json); }

// A syntax error is rethrown as StoryException, so callers have one type to catch for bad input.
Story::Story(std::string_view jsonText) {
  JsonValue doc;
  try {
    doc = SimpleJson::Parse(jsonText);
  } catch (const JsonParseError& e) {
    throw StoryException(std::string("Failed to load the story: ") + e.what());
  }
  Load(SimpleJsonView(doc));
}

Story::~Story() = default;

// The order of the steps matters. List definitions come before the content, because ReadObject
// resolves list items by name. FinishContainer needs the complete tree, and the states come after
// it, because a StoryState sizes its tables from countedContainers_.
void Story::Load(const JsonView& json) {
  JsonView::Node rootNode = json.Root();
  if (json.Kind(rootNode) != JsonKind::Object) Bad("the compiled story is not a JSON object");
  std::string scratch;
  JsonView::Node version = 0, rootContent = 0, listDefs = 0;
  bool haveVersion = false, haveRoot = false, haveLists = false;
  // Members may stand in any order, so they are noted here and used below. If a key occurs twice,
  // the last one counts.
  for (size_t i = 0, n = json.Count(rootNode); i < n; ++i) {
    std::string_view key = json.Key(rootNode, i, scratch);
    if (key == "inkVersion") {
      version = json.Member(rootNode, i);
      haveVersion = true;
    } else if (key == "root") {
      rootContent = json.Member(rootNode, i);
      haveRoot = true;
    } else if (key == "listDefs") {
      listDefs = json.Member(rootNode, i);
      haveLists = true;
    }
  }
  if (!haveVersion || json.Kind(version) != JsonKind::Int)
    throw StoryException("ink version number not found. Are you sure it's a valid .ink.json file?");
  int64_t v = json.Int(version);
  if (v > kInkVersionCurrent)
    throw StoryException("Version of ink used to build story was newer than the current version of the engine");
  if (v < kInkVersionMinimumCompatible)
    throw StoryException("Version of ink used to build story is too old to be loaded by this version of the engine");
  inkVersion_ = static_cast<int>(v);
  if (!haveRoot) throw StoryException("Root node for ink not found. Are you sure it's a valid .ink.json file?");

  if (haveLists) {
    if (json.Kind(listDefs) != JsonKind::Object) Bad("listDefs is not an object");
    for (size_t i = 0, n = json.Count(listDefs); i < n; ++i) {
      ListDefinition def;
      def.name = std::string(json.Key(listDefs, i, scratch));
      JsonView::Node items = json.Member(listDefs, i);
      if (json.Kind(items) != JsonKind::Object) Bad("list definition '" + def.name + "' is not an object");
      for (size_t k = 0, m = json.Count(items); k < m; ++k) {
        std::string item(json.Key(items, k, scratch));
        JsonView::Node val = json.Member(items, k);
        if (json.Kind(val) != JsonKind::Int) Bad("list item '" + item + "' has no integer value");
        def.items.emplace_back(std::move(item), static_cast<int>(json.Int(val)));
      }
      listDefs_.defs.push_back(std::move(def));
    }
  }

  // Enters each item under its short and its full name. emplace keeps an existing entry, so if two
  // lists have an item "red", the short name stands for the one in the earlier list.
  for (size_t d = 0; d < listDefs_.defs.size(); ++d) {
    listDefs_.defs[d].BuildIndex();
    const ListDefinition& def = listDefs_.defs[d];
    for (size_t k = 0; k < def.items.size(); ++k) {
      ListItem item{static_cast<int>(d), static_cast<int>(k), def.items[k].second};
      listItemsByName_.emplace(def.items[k].first, item);
      listItemsByName_.emplace(def.name + "." + def.items[k].first, item);
    }
  }

  if (json.Kind(rootContent) != JsonKind::Array) Bad("root is not a container");
  root_ = ReadContainer(json, rootContent, 0);
  FinishContainer(root_);
  state_ = std::make_unique<StoryState>(this);
  snapshot_ = std::make_unique<StoryState>(this);
  ResetState();
}

// The array's last element is not content but a terminator: null, or an object with flags, a name
// and children reached by name. objects_ owns the container before its children are read, so an
// exception further down leaks nothing, and c stays valid as objects_ grows because just the
// owning pointers move.
Container* Story::ReadContainer(const JsonView& json, JsonView::Node node, int depth) {
  if (depth > kMaxNesting) Bad("containers nested too deeply");
  auto owned = std::make_unique<Container>();
  Container* c = owned.get();
  objects_.push_back(std::move(owned));
  size_t n = json.Count(node);
  std::string scratch;
  // Written as i + 1 < n because n - 1 would wrap around for an empty array, which gives an empty
  // container.
  for (size_t i = 0; i + 1 < n; ++i) {
    Obj* child = ReadObject(json, json.Element(node, i), depth + 1);
    child->parent = c;
    child->index = static_cast<int>(c->content.size());
    c->content.push_back(child);
  }
  // Inline-named children first, then the named-only ones in file order.
  for (Obj* child : c->content)
    if (child->kind == ObjKind::Container) {
      auto* cc = static_cast<Container*>(child);
      if (!cc->name.empty()) c->named.emplace_back(cc->name, cc);
    }
  if (n > 0) {
    JsonView::Node last = json.Element(node, n - 1);
    JsonKind k = json.Kind(last);
    if (k == JsonKind::Object) {
      // A named-only child replaces every entry of its name. With many names (a story's
      // knots) the entries are found through a hash of their positions instead of a scan.
      size_t m = json.Count(last);
      bool hashed = c->named.size() + m > Container::kScanLimit;
      std::unordered_map<std::string, size_t> first;
      std::unordered_multimap<std::string, size_t> more;  // inline children sharing a name
      // With inline children a, b, a, the map first holds a:0 and b:1 while more holds a:2, so a
      // named-only "a" takes over entries 0 and 2, as the scan below would do.
      if (hashed)
        for (size_t p = 0; p < c->named.size(); ++p)
          if (!first.emplace(c->named[p].first, p).second) more.emplace(c->named[p].first, p);
      for (size_t i = 0; i < m; ++i) {
        std::string key(json.Key(last, i, scratch));
        JsonView::Node val = json.Member(last, i);
        if (key == "#f") {
          if (json.Kind(val) != JsonKind::Int) Bad("container flags are not an integer");
          c->flags = static_cast<int>(json.Int(val));
        } else if (key == "#n") {
          if (json.Kind(val) != JsonKind::String) Bad("container name is not a string");
          c->name = std::string(json.String(val, scratch));
        } else {
          if (json.Kind(val) != JsonKind::Array) Bad("named content '" + key + "' is not a container");
          Container* child = ReadContainer(json, val, depth + 1);
          child->parent = c;
          // -1 marks a child that is not in content; FinishContainer relies on it to visit such a
          // child through named.
          child->index = -1;
          child->name = key;
          bool replaced = false;
          if (hashed) {
            auto found = first.find(key);
            if (found != first.end()) {
              c->named[found->second].second = child;
              for (auto [it, end] = more.equal_range(key); it != end; ++it) c->named[it->second].second = child;
              replaced = true;
            } else {
              // Recorded so that the same key later in the object replaces this entry instead of
              // adding a second one.
              first.emplace(key, c->named.size());
            }
          } else {
            for (auto& entry : c->named)
              if (entry.first == key) {
                entry.second = child;
                replaced = true;
              }
          }
          if (!replaced) c->named.emplace_back(key, child);
        }
      }
    } else if (k != JsonKind::Null) {
      Bad("a container does not end with null or an object");
    }
  }
  c->IndexNames();
  return c;
}

// Turns one JSON value into a runtime object owned by objects_. Strings are text or tokens, arrays
// are containers, and objects are told apart by the keys they hold. A value that fits nothing is
// refused with Bad, which does not return.
Obj* Story::ReadObject(const JsonView& json, JsonView::Node node, int depth) {
  std::string scratch;
  auto value = [this](Value v) {
    auto o = std::make_unique<ValueObj>();
    o->value = std::move(v);
    Obj* raw = o.get();
    objects_.push_back(std::move(o));
    return raw;
  };
  switch (json.Kind(node)) {
    case JsonKind::Int: return value(Value::Int(static_cast<double>(json.Int(node))));
    case JsonKind::Float: return value(Value::Float(json.Number(node)));
    case JsonKind::Bool: return value(Value::Bool(json.Bool(node)));
    case JsonKind::Array: return ReadContainer(json, node, depth);
    case JsonKind::Null: Bad("unexpected null in a container");
    case JsonKind::String: {
      std::string_view s = json.String(node, scratch);
      // Must be tested before the tokens: "^ev" is the text "ev", while plain "ev" is a command.
      if (!s.empty() && s[0] == '^') return value(Value::String(std::string(s.substr(1))));
      if (s == "\n") return value(Value::String("\n"));
      if (s == "<>") return value(Value::Marker(ValueType::Glue));
      for (const auto& c : kCommands)
        if (s == c.name) {
          auto o = std::make_unique<ControlObj>();
          o->cmd = c.cmd;
          Obj* raw = o.get();
          objects_.push_back(std::move(o));
          return raw;
        }
      NativeOp op;
      int arity;
      if (FindNativeOp(s, op, arity)) {
        auto o = std::make_unique<NativeObj>();
        o->op = op;
        o->arity = arity;
        Obj* raw = o.get();
        objects_.push_back(std::move(o));
        return raw;
      }
      if (s == "void") return value(Value::Void());
      Bad("unknown token \"" + std::string(s) + "\"");
    }
    case JsonKind::Object: break;
  }

  // Objects: one pass over the members picks out the keys we know.
  enum Key {
    // These values index kNames, found and present, so the enum and kNames must keep the same
    // order. kKeys stays last, since it gives the arrays their size.
    kTarget,
    kVarPtr,
    kCi,
    kDivert,
    kFunc,
    kTunnel,
    kExtern,
    kVar,
    kCond,
    kExArgs,
    kChoice,
    kFlg,
    kVarRef,
    kCount,
    kVarAssign,
    kTempAssign,
    kRe,
    kTag,
    kList,
    kOrigins,
    kKeys
  };
  static constexpr std::string_view kNames[kKeys] = {"^->",  "^var",  "ci",     "->", "f()",  "->t->",  "x()",
                                                     "var",  "c",     "exArgs", "*",  "flg",  "VAR?",   "CNT?",
                                                     "VAR=", "temp=", "re",     "#",  "list", "origins"};
  // An entry is set just where present is true, so test present before reading one. Of two equal
  // keys the first counts.
  JsonView::Node found[kKeys];
  bool present[kKeys] = {};
  for (size_t i = 0, n = json.Count(node); i < n; ++i) {
    std::string_view key = json.Key(node, i, scratch);
    for (int k = 0; k < kKeys; ++k)
      if (key == kNames[k]) {
        if (!present[k]) {
          present[k] = true;
          found[k] = json.Member(node, i);
        }
        break;
      }
  }
  auto str = [&](Key k) {
    if (json.Kind(found[k]) != JsonKind::String) Bad("'" + std::string(kNames[k]) + "' is not a string");
    std::string sc;
    return std::string(json.String(found[k], sc));
  };
  // A missing key is false, and so is a value that is neither a boolean nor an integer.
  auto flag = [&](Key k) {
    if (!present[k]) return false;
    JsonKind kind = json.Kind(found[k]);
    return (kind == JsonKind::Bool && json.Bool(found[k])) || (kind == JsonKind::Int && json.Int(found[k]) != 0);
  };
  auto integer = [&](Key k) {
    if (json.Kind(found[k]) != JsonKind::Int) Bad("'" + std::string(kNames[k]) + "' is not an integer");
    int64_t v = json.Int(found[k]);
    if (v < INT32_MIN || v > INT32_MAX) Bad("'" + std::string(kNames[k]) + "' is out of range");
    return static_cast<int>(v);
  };
  auto add = [this](auto owned) {
    auto* raw = owned.get();
    objects_.push_back(std::move(owned));
    return raw;
  };

  // From here on the order of the tests decides what an object with several of these keys becomes:
  // the first match wins.
  if (present[kTarget]) return value(Value::DivertTarget(str(kTarget)));
  if (present[kVarPtr]) return value(Value::VariablePointer(str(kVarPtr), present[kCi] ? integer(kCi) : -1));
  for (Key k : {kDivert, kFunc, kTunnel, kExtern}) {
    if (!present[k]) continue;
    auto d = std::make_unique<DivertObj>();
    d->target = str(k);
    d->pushesToStack = k == kFunc || k == kTunnel;
    // A plain divert and an external call also get Function here, but pushesToStack is false for
    // them.
    d->pushType = k == kTunnel ? PushPopType::Tunnel : PushPopType::Function;
    d->isExternal = k == kExtern;
    d->variableTarget = flag(kVar);
    d->conditional = flag(kCond);
    if (d->isExternal && present[kExArgs]) {
      d->externalArgs = integer(kExArgs);
      if (d->externalArgs < 0 || d->externalArgs > 1000) Bad("bad 'exArgs'");
    }
    return add(std::move(d));
  }
  if (present[kChoice]) {
    auto cp = std::make_unique<ChoicePointObj>();
    cp->pathOnChoice = str(kChoice);
    if (present[kFlg]) cp->flags = integer(kFlg);
    return add(std::move(cp));
  }
  if (present[kVarRef]) {
    auto r = std::make_unique<VarRefObj>();
    r->name = str(kVarRef);
    return add(std::move(r));
  }
  if (present[kCount]) {
    auto r = std::make_unique<ReadCountObj>();
    r->path = str(kCount);
    return add(std::move(r));
  }
  if (present[kVarAssign] || present[kTempAssign]) {
    auto a = std::make_unique<VarAssignObj>();
    a->isGlobal = present[kVarAssign];
    a->name = str(a->isGlobal ? kVarAssign : kTempAssign);
    // "re" marks assignment to an existing variable, so the flag is inverted: with "re" true this
    // is no new declaration, and without the key it is one.
    a->isNewDeclaration = !flag(kRe);
    return add(std::move(a));
  }
  if (present[kTag]) return value(Value::Tag(str(kTag)));
  if (present[kList]) {
    JsonView::Node items = found[kList];
    if (json.Kind(items) != JsonKind::Object) Bad("'list' is not an object");
    InkList list;
    // Points into this Story, so the list value must not outlive it.
    list.defs = &listDefs_;
    for (size_t i = 0, m = json.Count(items); i < m; ++i) {
      std::string full(json.Key(items, i, scratch));
      // Items must be written in full, as "colors.red". The lookup alone would not enforce that,
      // since listItemsByName_ holds short names too.
      auto it = listItemsByName_.find(full);
      if (full.find('.') == std::string::npos) Bad("list item '" + full + "' has no origin");
      if (it == listItemsByName_.end()) {
        if (listDefs_.Find(std::string_view(full).substr(0, full.find('.'))) < 0)
          Bad("list item '" + full + "' names an unknown list");
        Bad("unknown list item '" + full + "'");
      }
      // The item's value comes from its definition; the number beside the name in the JSON is not
      // read.
      list.Add(it->second);
    }
    if (present[kOrigins]) {
      JsonView::Node origins = found[kOrigins];
      if (json.Kind(origins) != JsonKind::Array) Bad("'origins' is not an array");
      for (size_t i = 0, m = json.Count(origins); i < m; ++i) {
        JsonView::Node o = json.Element(origins, i);
        if (json.Kind(o) != JsonKind::String) Bad("list origin is not a string");
        int def = listDefs_.Find(json.String(o, scratch));
        // An origin that names no known list is dropped, whereas an unknown item is an error.
        if (def >= 0) list.emptyOrigins.push_back(def);
      }
    }
    return value(Value::List(std::move(list)));
  }
  Bad("unknown object in the story content");
}

// A container gets its path when popped, before its children are pushed, so the parent's path is
// ready when a child needs it. The root has no parent and keeps its path as it is.
void Story::FinishContainer(Container* c) {
  // Canonical paths, the shuffle hash and visit-table slots, top-down without recursion
  // depth issues beyond the nesting the loader already limited.
  std::vector<Container*> stack{c};
  while (!stack.empty()) {
    Container* cur = stack.back();
    stack.pop_back();
    if (cur->parent) {
      // A name is preferred to the index: under "knot", an unnamed child at 0 becomes "knot.0" and
      // one named "stitch" becomes "knot.stitch".
      std::string comp = !cur->name.empty() ? cur->name : std::to_string(cur->index);
      cur->path = cur->parent->path.empty() ? comp : cur->parent->path + "." + comp;
    }
    cur->pathHash = Utf16Sum(cur->path);
    // Either of the two low bits earns a slot: 5 & 3 is 1, so flags of 5 count, while 4 & 3 is 0.
    // Slot numbers follow this walk, not the order in the JSON.
    if (cur->flags & 3) {
      cur->countIndex = static_cast<int>(countedContainers_.size());
      countedContainers_.push_back(cur);
      countedByPath_[cur->path] = cur->countIndex;
    }
    for (Obj* o : cur->content)
      if (o->kind == ObjKind::Container) stack.push_back(static_cast<Container*>(o));
    // Children with an index were already pushed from content; pushing them again would give a
    // counted one a second slot.
    for (auto& [k, child] : cur->named)
      if (child->index < 0) stack.push_back(child);
  }
}

}  // namespace platform::ink
