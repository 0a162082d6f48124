#pragma once

namespace brenvoll::cli {

// SIGINT and SIGTERM ask the run to stop, as the window's cancel button does;
// a second SIGINT ends the program at once.
void InstallCancelSignals();
// True once SIGINT or SIGTERM has arrived.
bool CancelSignalled();

}  // namespace brenvoll::cli
