#pragma once

#include <system_error>

namespace brenvoll::platform {

// One run per user at a time, shared by the window program and the
// command-line runner: a lock on a file of the user's own (in the runtime
// folder, or in the temporary folder named with the user id). The system
// releases it when its holder ends, however it ends.
class RunLock {
 public:
  RunLock() = default;
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock; true when this object now holds it. False when another
  // process holds it, or when the lock could not be taken at all; Error()
  // then tells why (it is empty when the lock is merely held elsewhere).
  bool TryAcquire();
  std::error_code Error() const { return error_; }

 private:
  int handle_ = -1;
  std::error_code error_;
};

}  // namespace brenvoll::platform
