#pragma once

#include <chrono>
#include <functional>
#include <string>

// Called again and again while another process holds a folder's lock, each
// call letting a little time pass; returns whether to go on waiting.
using LockWait = std::function<bool()>;

// A LockWait that gives up once `limit` has passed since its first call.
LockWait WaitAtMost(std::chrono::milliseconds limit);

// Holds an exclusive lock on a folder for as long as it lives: saves of the
// files in it take turns, across processes. Without the lock (a folder that
// cannot be opened, a file system that refuses locks, a wait given up) a save
// goes on unguarded, as it would have without the lock.
class FolderLock {
public:
  // Without `wait`, waits as long as the lock is held elsewhere.
  explicit FolderLock(const std::string &folder, const LockWait &wait = {});
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;

  bool Held() const { return held_; }

private:
  int fd_;
  bool held_ = false;
};
