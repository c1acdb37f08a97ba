#pragma once
// The parsed form of a compiled story: containers of runtime objects, and pointers into
// them. Built once by the loader and read-only while the story runs.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ink/ink_value.h"

namespace platform::ink {

struct Container;

enum class ObjKind : uint8_t { Container, Value, Control, Native, Divert, ChoicePoint, VarRef, ReadCount, VarAssign };

enum class Cmd : uint8_t {
  EvalStart,
  EvalOutput,
  EvalEnd,
  Duplicate,
  PopEvaluatedValue,
  PopFunction,
  PopTunnel,
  BeginString,
  EndString,
  NoOp,
  ChoiceCount,
  Turns,
  TurnsSince,
  ReadCount,
  Random,
  SeedRandom,
  VisitIndex,
  SequenceShuffleIndex,
  StartThread,
  Done,
  End,
  ListFromInt,
  ListRange,
  ListRandom,
  BeginTag,
  EndTag,
};

enum class PushPopType : uint8_t { Tunnel = 0, Function = 1, FunctionEvaluationFromGame = 2 };

struct Obj {
  explicit Obj(ObjKind k) : kind(k) {}
  virtual ~Obj() = default;
  ObjKind kind;
  Container* parent = nullptr;
  int index = -1;  // position in the parent's content, -1 for a named-only child
};

struct Pointer {
  Container* container = nullptr;
  int index = -1;
  bool IsNull() const { return container == nullptr; }
  Obj* Resolve() const;
  bool operator==(const Pointer& o) const { return container == o.container && index == o.index; }
  static Pointer StartOf(Container* c) { return Pointer{c, 0}; }
};

struct Container final : Obj {
  Container() : Obj(ObjKind::Container) {}
  std::string name;  // empty when unnamed
  std::vector<Obj*> content;
  std::vector<std::pair<std::string, Container*>> named;  // inline-named, then named-only children
  int flags = 0;
  int countIndex = -1;   // slot in the visit and turn tables, -1 when neither is kept
  std::string path;      // canonical path from the root
  int64_t pathHash = 0;  // sum of the path's UTF-16 code units (shuffle seeds)

  bool visitsCounted() const { return flags & 1; }
  bool turnsCounted() const { return flags & 2; }
  bool countAtStartOnly() const { return flags & 4; }
  // The first entry of a name, as a scan from the front finds it.
  Container* Named(std::string_view n) const {
    if (namedIndex) {
      auto it = namedIndex->find(n);
      return it == namedIndex->end() ? nullptr : named[it->second].second;
    }
    for (const auto& [k, c] : named)
      if (k == n) return c;
    return nullptr;
  }
  // Builds the hashed lookup of `named` once it is complete, for a container with more
  // names than a scan handles quickly; `named` must not change afterwards.
  void IndexNames() {
    namedIndex.reset();
    if (named.size() <= kScanLimit) return;
    namedIndex = std::make_unique<std::unordered_map<std::string_view, size_t>>();
    for (size_t i = 0; i < named.size(); ++i) namedIndex->emplace(named[i].first, i);
  }

  static constexpr size_t kScanLimit = 16;
  // Positions in `named` by name (views of the names there).
  std::unique_ptr<std::unordered_map<std::string_view, size_t>> namedIndex;
};

struct ValueObj final : Obj {
  ValueObj() : Obj(ObjKind::Value) {}
  Value value;
};

struct ControlObj final : Obj {
  ControlObj() : Obj(ObjKind::Control) {}
  Cmd cmd = Cmd::NoOp;
};

struct NativeObj final : Obj {
  NativeObj() : Obj(ObjKind::Native) {}
  NativeOp op = NativeOp::Add;
  int arity = 2;
};

struct DivertObj final : Obj {
  DivertObj() : Obj(ObjKind::Divert) {}
  std::string target;  // path, variable name or external function name
  bool variableTarget = false;
  bool pushesToStack = false;
  bool isExternal = false;
  bool conditional = false;
  PushPopType pushType = PushPopType::Tunnel;
  int externalArgs = 0;
  // Resolved on first use.
  bool resolved = false;
  Pointer targetPointer;
};

struct ChoicePointObj final : Obj {
  ChoicePointObj() : Obj(ObjKind::ChoicePoint) {}
  std::string pathOnChoice;
  int flags = 0;
  bool resolved = false;
  Container* target = nullptr;
  bool hasCondition() const { return flags & 1; }
  bool hasStartContent() const { return flags & 2; }
  bool hasChoiceOnlyContent() const { return flags & 4; }
  bool isInvisibleDefault() const { return flags & 8; }
  bool onceOnly() const { return flags & 16; }
};

struct VarRefObj final : Obj {
  VarRefObj() : Obj(ObjKind::VarRef) {}
  std::string name;
  int globalIndex = -2;  // the global this names, -1 for none; -2 until looked up
};

struct ReadCountObj final : Obj {
  ReadCountObj() : Obj(ObjKind::ReadCount) {}
  std::string path;
  bool resolved = false;
  Container* target = nullptr;
};

struct VarAssignObj final : Obj {
  VarAssignObj() : Obj(ObjKind::VarAssign) {}
  std::string name;
  bool isGlobal = false;
  bool isNewDeclaration = true;
  int globalIndex = -2;  // as for VarRefObj
};

inline Obj* Pointer::Resolve() const {
  if (index < 0) return static_cast<Obj*>(container);
  if (!container) return nullptr;
  if (container->content.empty()) return container;
  if (index >= static_cast<int>(container->content.size())) return nullptr;
  return container->content[static_cast<size_t>(index)];
}

// The canonical path of any object ("knot.0.3").
std::string PathOf(const Obj* obj);

struct PathSearch {
  Obj* obj = nullptr;
  bool approximate = false;
  Container* container() const {
    return obj && obj->kind == ObjKind::Container ? static_cast<Container*>(obj) : nullptr;
  }
};

// Resolves a path: absolute from the root, or relative (leading '.') from `from`.
// `stopBeforeLast` leaves the last component unresolved (for index-ending targets).
PathSearch ResolvePath(Container* root, const Obj* from, std::string_view path, bool stopBeforeLast = false);

}  // namespace platform::ink
