#include "platform/power.h"

#include <systemd/sd-bus.h>

#include <cerrno>

namespace brenvoll::platform {

namespace {

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;

// A failure of sd-bus (a negative errno) as a positive system error.
std::error_code BusError(int result) {
  return std::error_code(result < 0 ? -result : EIO, std::generic_category());
}

// Connects to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set).
std::error_code OpenSystemBus(BusPtr& bus) {
  sd_bus* raw = nullptr;
  const int result = sd_bus_open_system(&raw);
  if (result < 0) {
    return BusError(result);
  }
  bus.reset(raw);
  return {};
}

// Calls one of the login manager's power methods, non-interactive.
std::error_code CallLoginManager(sd_bus* bus, const char* method) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int result = sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", method, &error, &reply,
                                        "b", 0);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return result < 0 ? BusError(result) : std::error_code();
}

std::error_code ConnectAndCall(const char* method) {
  BusPtr bus;
  if (const std::error_code ec = OpenSystemBus(bus)) {
    return ec;
  }
  return CallLoginManager(bus.get(), method);
}

}  // namespace

struct SuspendRoutine::State {
  BusPtr bus;
};

SuspendRoutine::SuspendRoutine(std::unique_ptr<State> state) : state_(std::move(state)) {}

SuspendRoutine::~SuspendRoutine() = default;

bool SuspendRoutine::Reachable() {
  // A broken connection shows only once its pending input is read.
  while (sd_bus_process(state_->bus.get(), nullptr) > 0) {
  }
  return sd_bus_is_open(state_->bus.get()) > 0;
}

bool SuspendRoutine::Call(bool hibernate, bool /*force*/, bool /*wake_up_events_disabled*/) {
  return !CallLoginManager(state_->bus.get(), hibernate ? "Hibernate" : "Suspend");
}

std::unique_ptr<SuspendRoutine> LoadSuspendRoutine() {
  auto state = std::make_unique<SuspendRoutine::State>();
  if (OpenSystemBus(state->bus)) {
    return nullptr;
  }
  return std::unique_ptr<SuspendRoutine>(new SuspendRoutine(std::move(state)));
}

std::error_code HibernateSystem() { return ConnectAndCall("Hibernate"); }

std::error_code PowerOffSystem() { return ConnectAndCall("PowerOff"); }

}  // namespace brenvoll::platform
