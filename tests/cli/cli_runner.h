#pragma once

// Runs a private copy of brenvoll-cli in a temporary folder of its own, with
// its own runtime and state folders, and collects what it prints.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace brenvoll::testing {

struct CliResult {
  int exit_status = -1;  // -1 when it was ended by a signal
  int signal = 0;
  std::vector<std::string> lines;  // standard output
  std::string errors;              // standard error
};

class CliRunner {
 public:
  CliRunner();

  const testkit::TempDir& Temp() const { return temp_; }
  // The folder of the program's copy, where its log and default job list go.
  std::string ProgramFolder() const { return temp_ / "bin"; }
  std::string RuntimeFolder() const { return temp_ / "run"; }

  // Runs the program; `on_line` sees each line of standard output as it comes,
  // with the program's process id.
  CliResult Run(const std::vector<std::string>& arguments,
                const std::function<void(const std::string& line, pid_t pid)>& on_line = {}) const;

 private:
  testkit::TempDir temp_;
};

// The message of a log line, without its time stamp.
std::string MessageOf(const std::string& line);

}  // namespace brenvoll::testing
