#include "cli/cancel_signals.h"

#include <csignal>

namespace brenvoll::cli {

namespace {

volatile std::sig_atomic_t cancel_signalled = 0;

extern "C" void OnCancelSignal(int signal_number) {
  if (signal_number == SIGINT && cancel_signalled != 0) {
    // Asked twice: end now, with the status of a program ended by SIGINT.
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    return;
  }
  cancel_signalled = 1;
}

}  // namespace

void InstallCancelSignals() {
  struct sigaction action {};
  action.sa_handler = OnCancelSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume, so a copy in progress is not broken off.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool CancelSignalled() { return cancel_signalled != 0; }

}  // namespace brenvoll::cli
