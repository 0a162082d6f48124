// A run killed in the middle of a copy, and a run started while another one
// works, through the command-line program.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_runner.h"
#include "faults/tree_check.h"

namespace brenvoll::faults {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::CliRunner;
using testkit::ReadFile;
using testkit::WriteFile;

// Starts the program's copy in `cli` without waiting for it, with the same
// private folders as CliRunner::Run and its output thrown away.
pid_t Start(const CliRunner& cli) {
  const std::string program = cli.ProgramFolder() + "/brenvoll-cli";
  const std::string runtime = "XDG_RUNTIME_DIR=" + cli.RuntimeFolder();
  const std::string state = "XDG_STATE_HOME=" + (cli.Temp() / "state");
  const std::string home = "HOME=" + (cli.Temp() / "state");
  const std::string bus = "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/brenvoll-no-system-bus";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    char* envp[] = {const_cast<char*>(runtime.c_str()), const_cast<char*>(state.c_str()),
                    const_cast<char*>(home.c_str()),    const_cast<char*>(bus.c_str()),
                    const_cast<char*>("LANG=C.UTF-8"),  nullptr};
    ::execve(program.c_str(), argv, envp);
    ::_exit(127);
  }
  return pid;
}

// True when process `pid` holds a file open in `folder`: the copy's
// temporary file, unnamed or not.
bool WritesInto(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = ::opendir(fds.c_str());
  if (listing == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    char target[4096];
    const ssize_t length = ::readlinkat(::dirfd(listing), entry->d_name, target, sizeof target - 1);
    if (length > 0 &&
        std::string(target, static_cast<std::size_t>(length)).rfind(folder + "/", 0) == 0) {
      found = true;
    }
  }
  ::closedir(listing);
  return found;
}

void WriteLargeFile(const std::string& path, std::size_t mebibytes, char seed) {
  std::ofstream file(path, std::ios::binary);
  std::string chunk(1 << 20, seed);
  for (std::size_t i = 0; i < mebibytes; ++i) {
    chunk[i % chunk.size()] = static_cast<char>(i);
    file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
}

TEST(InterruptedRunTest, AKilledCopyLeavesTheOldDestinationAndNoLock) {
  CliRunner cli;
  const std::string source = cli.Temp() / "source";
  const std::string backup = cli.Temp() / "backup";
  fs::create_directories(source);
  WriteFile(backup + "/big.bin", "the earlier copy");
  WriteFile(cli.ProgramFolder() + "/JobList.ini", "[Big]\nCopy_From_Folder=" + source +
                                                      "\nCopy_To_Folder=" + backup +
                                                      "\nCreate_New_Folder=FALSE\n");
  // Large enough that the copy is seen under way; larger once more when not.
  bool caught = false;
  for (std::size_t mebibytes = 256; !caught && mebibytes <= 1024; mebibytes *= 4) {
    WriteLargeFile(source + "/big.bin", mebibytes, 'x');
    const pid_t run = Start(cli);
    int status = 0;
    while (!caught && ::waitpid(run, &status, WNOHANG) == 0) {
      caught = WritesInto(run, backup) && ::kill(run, SIGSTOP) == 0;
    }
    if (!caught) {
      // Done before it was seen: start again from the earlier copy.
      WriteFile(backup + "/big.bin", "the earlier copy");
      continue;
    }
    // Stopped in the middle of the copy: it holds the run lock.
    const CliResult second = cli.Run({});
    EXPECT_EQ(second.exit_status, 3);
    EXPECT_EQ(ReadFile(backup + "/big.bin"), "the earlier copy");

    ASSERT_EQ(::kill(run, SIGKILL), 0);
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(backup + "/big.bin"), "the earlier copy");
  }
  if (!caught) {
    GTEST_SKIP() << "every copy ended before it could be seen";
  }

  // The lock died with its holder; the next run copies the file whole.
  const CliResult next = cli.Run({});
  EXPECT_EQ(next.exit_status, 0) << next.errors;
  EXPECT_EQ(fs::file_size(backup + "/big.bin"), fs::file_size(source + "/big.bin"));
  EXPECT_TRUE(ReadFile(backup + "/big.bin") == ReadFile(source + "/big.bin"));
  EXPECT_EQ(StrayTemporaryFiles(backup), std::vector<std::string>{});
}

}  // namespace
}  // namespace brenvoll::faults
