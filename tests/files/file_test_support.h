#pragma once

#include <string>
#include <vector>

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDirectory {
public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory &) = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;

  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  std::vector<std::string> Entries() const;

private:
  std::string path_;
};

// The names in a directory, sorted.
std::vector<std::string> EntriesOf(const std::string &directory);
void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);
