#include "accessibility_registry.h"

#include <dlfcn.h>
#include <glib.h>

#include <cstdint>
#include <utility>

namespace {

// The bridge talks to the registry through libatspi's connection to the
// accessibility bus, with libdbus. The program links neither: it uses them
// as the bridge loaded them, and without the bridge they are not there.
struct Bus {
  using Connection = void;
  using Message = void;
  using Pending = void;
  using Notify = void (*)(Pending *, void *);
  Connection *(*accessibilityBus)();
  Message *(*newMethodCall)(const char *, const char *, const char *, const char *);
  std::uint32_t (*sendWithReply)(Connection *, Message *, Pending **, int);
  std::uint32_t (*setNotify)(Pending *, Notify, void *, void (*)(void *));
  void (*unrefMessage)(Message *);
  void (*unrefPending)(Pending *);
};

template <class Function>
bool Bind(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const Bus *LoadedBus() {
  static const Bus *const bus = [] () -> const Bus * {
    static Bus found;
    void *atspi = dlopen("libatspi.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void *dbus = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (!atspi || !dbus) return nullptr;
    bool bound = Bind(atspi, "atspi_get_a11y_bus", found.accessibilityBus) &&
                 Bind(dbus, "dbus_message_new_method_call", found.newMethodCall) &&
                 Bind(dbus, "dbus_connection_send_with_reply", found.sendWithReply) &&
                 Bind(dbus, "dbus_pending_call_set_notify", found.setNotify) &&
                 Bind(dbus, "dbus_message_unref", found.unrefMessage) &&
                 Bind(dbus, "dbus_pending_call_unref", found.unrefPending);
    return bound ? &found : nullptr;
  }();
  return bus;
}

// The registry answers in order, and the connection, which the bridge
// shares, hands the answers over in order: once the registry answered a
// question asked after the bridge's, the bridge has its answer. The bridge
// may ask again once it has its first answer: two rounds are waited for.
constexpr int kRounds = 2;
// A registry that does not answer at all leaves the program as it was.
constexpr int kPatienceMs = 3000;

}  // namespace

struct AccessibilityRegistryWait::Call {
  std::function<void()> then;
  int roundsLeft = kRounds;
  bool asking = false;  // a question is on its way
  bool gone = false;    // the wait is gone
  guint idle = 0;

  bool Ask();
  void Done();
  static void Answered(void *pending, void *self);
  static gboolean Idle(gpointer self);
};

bool AccessibilityRegistryWait::Call::Ask() {
  const Bus *bus = LoadedBus();
  Bus::Connection *connection = bus ? bus->accessibilityBus() : nullptr;
  if (!connection) return false;
  Bus::Message *ping = bus->newMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                          "org.freedesktop.DBus.Peer", "Ping");
  if (!ping) return false;
  Bus::Pending *pending = nullptr;
  bool sent = bus->sendWithReply(connection, ping, &pending, kPatienceMs) && pending;
  bus->unrefMessage(ping);
  if (!sent) return false;
  asking = bus->setNotify(pending, &Call::Answered, this, nullptr);
  bus->unrefPending(pending);
  return asking;
}

void AccessibilityRegistryWait::Call::Answered(void *, void *data) {
  auto *self = static_cast<Call *>(data);
  self->asking = false;
  if (self->gone) {
    delete self;
    return;
  }
  if (--self->roundsLeft > 0 && self->Ask()) return;
  self->Done();
}

gboolean AccessibilityRegistryWait::Call::Idle(gpointer data) {
  auto *self = static_cast<Call *>(data);
  self->idle = 0;
  self->Done();
  return G_SOURCE_REMOVE;
}

void AccessibilityRegistryWait::Call::Done() {
  if (std::function<void()> run = std::exchange(then, nullptr)) run();
}

AccessibilityRegistryWait::AccessibilityRegistryWait(std::function<void()> then) : call_(new Call{std::move(then)}) {
  if (!call_->Ask()) call_->idle = g_idle_add(&Call::Idle, call_);
}

// A question on its way keeps its call until it is answered.
AccessibilityRegistryWait::~AccessibilityRegistryWait() {
  if (call_->idle) g_source_remove(call_->idle);
  if (call_->asking)
    call_->gone = true;
  else
    delete call_;
}
