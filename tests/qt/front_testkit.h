#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_environment.h"
#include "qt/window_program.h"

namespace brenvoll::qt {

// The machine's environment, with the test's folder as the program's folder
// (job list, saved log) and United States formats.
RunEnvironment TestEnvironment(const std::filesystem::path& program_folder);

// Lets messages run until the window closes or `timeout_ms` passes; true when
// the window closed.
bool RunUntilClosed(WindowFront& front, int timeout_ms = 30000);

// The saved logs in `folder` ("Log-*.txt").
std::vector<std::filesystem::path> SavedLogs(const std::filesystem::path& folder);

// The on-screen log, one line each.
std::vector<std::string> WindowLog(WindowFront& front);

// True when a line of `lines` contains `text`.
bool AnyLineContains(const std::vector<std::string>& lines, const std::string& text);

}  // namespace brenvoll::qt
