#pragma once

#include <string>

// Holds an exclusive lock on a folder for as long as it lives: saves of the
// files in it take turns, across processes. Without the lock (a folder that
// cannot be opened, a file system that refuses locks) a save goes on
// unguarded, as it would have without the lock.
class FolderLock {
public:
  explicit FolderLock(const std::string &folder);
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;

  bool Held() const { return held_; }

private:
  int fd_;
  bool held_ = false;
};
