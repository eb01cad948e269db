// A scratch project folder for a test: screen.uir copied in, empty dati/ and ports/, and the
// platform told to use it as the program's folder. Removed again at the end.
#pragma once

#include <string>

namespace testing_support {

class ProjectDir {
 public:
  ProjectDir();
  ~ProjectDir();
  ProjectDir(const ProjectDir&) = delete;
  ProjectDir& operator=(const ProjectDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Makes COMn name `device` through the ports/ folder.
  void linkPort(int n, const std::string& device) const;

 private:
  std::string path_;
};

}  // namespace testing_support
