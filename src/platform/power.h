#pragma once

#include <memory>
#include <system_error>

namespace brenvoll::platform {

// The system's stand-by routine, once looked up. On POSIX it is a connection
// to the login manager (systemd-logind) on the system bus; on Windows the
// address of SetSuspendState in POWRPROF.dll.
class SuspendRoutine {
 public:
  ~SuspendRoutine();
  SuspendRoutine(const SuspendRoutine&) = delete;
  SuspendRoutine& operator=(const SuspendRoutine&) = delete;

  // False once the routine can no longer be reached (the bus connection broke);
  // it must then be looked up again.
  bool Reachable();
  // Asks the system for stand-by (hibernation when `hibernate`), without asking
  // the user anything; true when the system accepted the request. On POSIX
  // `force` and `wake_up_events_disabled` have no counterpart and are ignored.
  bool Call(bool hibernate, bool force, bool wake_up_events_disabled);

 private:
  struct State;
  explicit SuspendRoutine(std::unique_ptr<State> state);
  friend std::unique_ptr<SuspendRoutine> LoadSuspendRoutine();

  std::unique_ptr<State> state_;
};

// Looks up the stand-by routine; empty when the system does not offer it (on
// POSIX: when the system bus cannot be reached).
std::unique_ptr<SuspendRoutine> LoadSuspendRoutine();

// Hibernates the machine without asking the user. Empty when the system
// accepted the request; otherwise the system's error, whose value is a
// positive number the user can look up.
std::error_code HibernateSystem();

// Shuts the machine down and powers it off, without forcing programs to close
// and without asking the user. Errors as for HibernateSystem.
std::error_code PowerOffSystem();

}  // namespace brenvoll::platform
