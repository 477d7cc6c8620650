#pragma once

#include <functional>

// GTK's accessibility bridge tells a screen reader nothing until the
// accessibility registry has answered what the bridge asked it when the
// program started: until then it does not know who listens, and drops what
// it should tell. A registry kept busy, as on a busy machine, answers after
// the window is up and has the focus.
//
// Runs `then` from the event loop once the registry has answered the
// bridge, or soon when no bridge is loaded; never once the wait is gone.
class AccessibilityRegistryWait {
public:
  explicit AccessibilityRegistryWait(std::function<void()> then);
  ~AccessibilityRegistryWait();
  AccessibilityRegistryWait(const AccessibilityRegistryWait &) = delete;
  AccessibilityRegistryWait &operator=(const AccessibilityRegistryWait &) = delete;

  struct Call;

private:
  Call *call_;
};
