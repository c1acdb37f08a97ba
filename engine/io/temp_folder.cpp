/*
 * Makes a uniquely named folder when the object is built and, when it is destroyed, restores owner
 * permissions and then deletes the tree, ignoring errors.
 */
#include "engine/io/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace engine {

TempFolder::TempFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data()))
    throw std::runtime_error("Could not create a temporary folder " + pattern + ": " + std::strerror(errno));
  path_ = buffer.data();
}

TempFolder::~TempFolder() {
  // Failures go into ec, since an exception leaving a destructor would end the program.
  std::error_code ec;
  // Tests may have taken permissions away; give them back so that everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    // The next increment opens this directory, so its permissions must be back first.
    if (it->is_directory(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace engine
