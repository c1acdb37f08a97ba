/*
 * Judges names by their text alone, without looking at the disk, and joins or splits paths;
 * Combine asks StaysInside before it joins anything.
 */
#include "engine/io/path.h"

#include "engine/log/log.h"

namespace engine {

bool Path::StaysInside(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.front() == '/' || name.front() == '\\') return false;
  // "C:save.sav" has no leading slash, so a letter followed by a colon needs its own check.
  if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return false;
  // Backslashes count as separators too: content written on another system may use them.
  size_t start = 0;
  // Parts are compared whole: "a..b/..c" gives "a..b" and "..c" and passes, while "bundles/.."
  // ends in ".." and is refused.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string Path::Combine(std::string_view folder, std::string_view name) {
  if (!StaysInside(name)) {
    // The logged name stops before a NUL byte; without one, npos keeps it whole.
    Debug::LogErrorFormat("Refused the file name \"{}\": it must be a relative name inside the folder \"{}\"",
                          std::string(name.substr(0, name.find('\0'))), folder);
    return {};
  }
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string Path::GetDirectoryName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string Path::GetFileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace engine
