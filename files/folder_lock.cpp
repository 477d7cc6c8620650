/*
 * Holds an exclusive flock on a folder's descriptor until the destructor closes it. An empty
 * LockWait blocks; otherwise failed non-blocking tries repeat while the wait returns true, and
 * WaitAtMost's wait sleeps between tries until its deadline.
 */
#include "folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

// Short enough that a waiting window repaints smoothly.
constexpr std::chrono::milliseconds kLockPoll{10};

int Lock(int fd, int how) {
  int result;
  // Retries when a signal interrupts flock (EINTR).
  while ((result = ::flock(fd, how)) != 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace

LockWait WaitAtMost(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  return [limit, end = Clock::time_point()]() mutable {
    // The deadline starts at the first call, not at creation.
    if (end == Clock::time_point()) end = Clock::now() + limit;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(kLockPoll);
    return true;
  };
}

FolderLock::FolderLock(const std::string &folder, const LockWait &wait)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  if (!wait) {
    held_ = Lock(fd_, LOCK_EX) == 0;
    return;
  }
  // Stops on success, on any error but EWOULDBLOCK, or when wait gives up.
  while (!(held_ = Lock(fd_, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && wait()) {
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}
