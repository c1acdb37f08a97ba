#pragma once
// File names handed to the engine are joined onto one of its folders here. A name that would
// leave the folder (absolute, a drive, a ".." step, a NUL byte) is refused with a logged error,
// so that no outside value (a command-line language, a content field) can reach another file.

#include <string>
#include <string_view>

namespace engine {

class Path {
 public:
  // Whether name is a relative path that stays inside whatever folder it is joined to.
  // Sub-folders ("bundles/en-us") are fine.
  static bool StaysInside(std::string_view name);
  // folder + "/" + name, or "" (and a logged error) when the name is refused. File
  // operations refuse "" in turn, so a refused name never touches the disk.
  static std::string Combine(std::string_view folder, std::string_view name);
  // The folder part of a path ("." for a bare name) and the last part.
  static std::string GetDirectoryName(std::string_view path);
  static std::string GetFileName(std::string_view path);
};

}  // namespace engine
