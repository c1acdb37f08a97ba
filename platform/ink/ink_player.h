#pragma once
// The command-line story player behind `ink_player`: plays a compiled story on standard
// input and output, printing the transcript form that story authors read and that the
// conformance tests compare with the reference runtime's.
#include <iosfwd>
#include <string>
#include <vector>

namespace platform::ink {

struct InkPlayerOptions {
  struct Bind {
    std::string name;
    std::string kind;  // add, multiply, concat, first, none
    bool lookaheadSafe = false;
  };
  struct Set {
    std::string name;
    std::string json;
  };
  struct Save {
    std::string when;  // "prompt", "choice" or "end"
    int count = 0;
    std::string file;
  };

  long long seed = 0;
  bool fallbacks = false;
  std::vector<Bind> binds;
  std::vector<std::string> observe;
  std::vector<Set> sets;
  std::vector<std::string> vars;
  bool globalTags = false;
  std::vector<std::string> pathTags;
  std::string start;
  std::string loadState;
  std::vector<Save> saves;
  std::string story;
};

class InkPlayer {
 public:
  // Returns false with a message for a usage error.
  static bool ParseArgs(const std::vector<std::string>& args, InkPlayerOptions& options, std::string& error);
  static std::string Usage();
  // Plays the story; returns the exit status (0, or 1 after an exception from the runtime).
  static int Run(const InkPlayerOptions& options, std::istream& in, std::ostream& out);
};

}  // namespace platform::ink
