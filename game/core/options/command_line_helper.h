#pragma once
// CommandLineHelper: the toggles and name=value parameters of the process's command line,
// read once on first use from the engine's argument list (program path first). Arguments are
// lower-cased; a toggle matches a whole argument (openvr, oculusvr, novr) and a parameter an
// argument beginning with its name and "=" (lang=...), whose value is the rest of the
// lower-cased argument. A later parameter replaces an earlier one; toggles stay on once seen.
// Other arguments are ignored. Only LANG is used, by the localisation's start-up language.

#include <optional>
#include <string>

namespace game {

class CommandLineHelper {
 public:
  enum class CommandLineToggleValues : int { OPENVR = 0, OCULUSVR = 1, NOVR = 2, COUNT = 3 };
  enum class CommandLineParameters : int { LANG = 0, COUNT = 1 };

  static bool GetValue(CommandLineToggleValues toggle);
  // The parameter's value; nothing when it did not appear.
  static std::optional<std::string> GetValue(CommandLineParameters parameter);

  // Forgets the parse, so that the next use reads the argument list again.
  static void ResetForTests();
};

}  // namespace game
