#pragma once
// A fresh, empty folder that is removed with everything in it when the object goes away.
// Tests use it as the persistent-data folder so that they never touch the user's files.

#include <string>

namespace engine {

class TempFolder {
 public:
  // Made under $TMPDIR (or /tmp), named after the prefix.
  explicit TempFolder(const std::string& prefix = "aerie");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // path + "/" + name
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace engine
