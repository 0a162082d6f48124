/*
 * Runs a private copy of the program with fork and execve, streaming its standard output line by
 * line and collecting standard error whole. The child then gets reaped for an exit status or a
 * signal. The constructor copies the binary named by BRENVOLL_CLI into the temp bin folder, so
 * files the program keeps beside itself stay inside the test's folder. Each run builds a fresh
 * environment from the runner's folders instead of inheriting the test's. MessageOf removes the
 * time stamp that comes before a log line's text.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace brenvoll::testing {

namespace {

// Only these variables reach the child, so nothing else from the test process leaks in. HOME
// points at the state folder, so anything written under home also stays in the temp folder.
std::vector<std::string> ChildEnvironment(const std::string& runtime, const std::string& state) {
  std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime, "XDG_STATE_HOME=" + state,
                                          "LANG=C.UTF-8", "HOME=" + state};
  // Never the machine's login manager: the private bus of a test, or nowhere.
  const char* bus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  environment.push_back(std::string("DBUS_SYSTEM_BUS_ADDRESS=") +
                        (bus != nullptr ? bus : "unix:path=/nonexistent/brenvoll-no-system-bus"));
  // PATH is passed through only when the parent has one.
  if (const char* path = std::getenv("PATH")) {
    environment.push_back(std::string("PATH=") + path);
  }
  return environment;
}

// Reads until end of file; a read error ends the loop the same way, and the text gathered so far
// is returned.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

CliRunner::CliRunner() {
  // Construction fails at once if the variable is missing, so every test using a runner needs it
  // set.
  const char* built = std::getenv("BRENVOLL_CLI");
  if (built == nullptr) {
    throw std::runtime_error("BRENVOLL_CLI is not set");
  }
  std::filesystem::create_directories(ProgramFolder());
  std::filesystem::create_directories(RuntimeFolder());
  std::filesystem::copy_file(built, ProgramFolder() + "/brenvoll-cli");
  // owner_all makes the copy executable; copy_file alone may not keep the execute bits.
  std::filesystem::permissions(ProgramFolder() + "/brenvoll-cli", std::filesystem::perms::owner_all);
}

CliResult CliRunner::Run(const std::vector<std::string>& arguments,
                         const std::function<void(const std::string&, pid_t)>& on_line) const {
  const std::string program = ProgramFolder() + "/brenvoll-cli";
  std::vector<std::string> environment = ChildEnvironment(RuntimeFolder(), temp_ / "state");
  // execve wants non-const char pointers. The strings stay alive until execve, which happens in
  // the child's copy of this memory.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // environment is a non-const local, so data() gives writable pointers without a cast.
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  int out[2];
  int err[2];
  // O_CLOEXEC closes all four original ends in the child at exec. Only the copies made by dup2 as
  // standard output and error survive.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  // In the child, _exit avoids running the test process's exit handlers. 127 signals that execve
  // itself failed.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::chdir(temp_.path().c_str());
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);

  CliResult result;
  // The parent's write ends are closed above, so this stream reaches end of file once the child
  // closes its output.
  std::FILE* output = ::fdopen(out[0], "r");
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length;
  // Lines are handed to on_line as they arrive, so a callback can act, for example by sending a
  // signal, while the child still runs.
  while ((length = ::getline(&line, &capacity, output)) > 0) {
    std::string text(line, static_cast<std::size_t>(length));
    // Only a final LF is stripped; a CR before it stays in the line, and a last line without LF is
    // kept whole.
    if (text.back() == '\n') {
      text.pop_back();
    }
    if (on_line) {
      on_line(text, pid);
    }
    result.lines.push_back(text);
  }
  std::free(line);
  std::fclose(output);
  // Standard error is read only after standard output has ended.
  result.errors = ReadAll(err[0]);
  ::close(err[0]);

  int status = 0;
  ::waitpid(pid, &status, 0);
  // For a signal, exit_status keeps its default of -1 and only signal is set.
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string MessageOf(const std::string& line) {
  // The text follows the five-character separator, so "12:00  -  Job Cancelled" gives "Job
  // Cancelled". A line with no separator is returned unchanged.
  const std::size_t at = line.find("  -  ");
  return at == std::string::npos ? line : line.substr(at + 5);
}

}  // namespace brenvoll::testing
