#include "platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/posix/posix_error.h"
#include "platform/posix/unique_fd.h"

namespace brenvoll::platform {

namespace {

std::error_code Error(int error) { return std::error_code(error, std::generic_category()); }

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The executable file that `name` stands for: `name` itself when it holds a
// "/", otherwise the first match in PATH. Empty entries of PATH are skipped, so
// the current folder is never searched unasked. Empty when there is none.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return IsExecutableFile(name) ? name : std::string();
  }
  const char* search = std::getenv("PATH");
  std::string_view dirs = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) {
      continue;
    }
    std::string candidate(dir);
    candidate += '/';
    candidate += name;
    if (IsExecutableFile(candidate)) {
      return candidate;
    }
  }
  return {};
}

// Sends `error` through the report pipe and ends the forked process.
[[noreturn]] void ReportAndExit(int report_fd, int error) {
  [[maybe_unused]] const ssize_t written = ::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

// Runs in the grandchild, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecProgram(const char* path, char* const* argv, int null_fd, int report_fd,
                              long max_fd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) {
    sigaction(sig, &default_action, nullptr);
  }
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
  }
  // No descriptor of ours (a lock file, a socket) may live on in the program.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < max_fd; ++fd) {
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  ::execve(path, argv, environ);
  ReportAndExit(report_fd, errno);
}

// Starts the program at `path` with `arguments`, detached: a middle process
// forks it into a session of its own and ends at once, so the program never
// becomes our child (no zombie) and no terminal signal of ours reaches it. A
// failed exec comes back through a close-on-exec pipe.
std::error_code StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  texts.push_back(path);
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  const long open_max = ::sysconf(_SC_OPEN_MAX);
  const long max_fd = open_max > 0 && open_max < 65536 ? open_max : 65536;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return LastError();
  }
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  UniqueFd null_fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));

  const pid_t middle = ::fork();
  if (middle < 0) {
    return LastError();
  }
  if (middle == 0) {
    ::setsid();
    const pid_t child = ::fork();
    if (child < 0) {
      ReportAndExit(write_end.get(), errno);
    }
    if (child == 0) {
      ExecProgram(path.c_str(), argv.data(), null_fd.get(), write_end.get(), max_fd);
    }
    ::_exit(0);
  }

  write_end.Reset();
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(read_end.get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    return LastError();
  }
  if (got == static_cast<ssize_t>(sizeof error)) {
    return Error(error);
  }
  return {};
}

// Hands `file` to the helper program `helper` (the opener or the spooler) as
// one absolute path, so that no name is ever taken for an option.
std::error_code HandTo(const char* helper, const std::string& file) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) {
    return ec;
  }
  const std::string program = FindProgram(helper);
  if (program.empty()) {
    return Error(ENOENT);
  }
  return StartDetached(program, {absolute.string()});
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      std::size_t end = i;
      while (end < text.size() && text[end] == '\\') {
        ++end;
      }
      const std::size_t count = end - i;
      in_argument = true;
      if (end < text.size() && text[end] == '"') {
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          ++end;
        }
      } else {
        current.append(count, '\\');
      }
      i = end;
    } else if (c == '"') {
      in_argument = true;
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) {
        arguments.push_back(std::move(current));
        current.clear();
        in_argument = false;
      }
      ++i;
    } else {
      current += c;
      in_argument = true;
      ++i;
    }
  }
  if (in_argument) {
    arguments.push_back(std::move(current));
  }
  return arguments;
}

std::error_code ExecuteShellVerb(WindowHandle /*owner*/, const std::string& verb,
                                 const std::string& file, const std::string& parameters) {
  if (verb != "open" && verb != "explore" && verb != "print") {
    return Error(EINVAL);
  }
  if (file.empty()) {
    return Error(ENOENT);
  }
  if (verb == "open") {
    const std::string program = FindProgram(file);
    if (!program.empty()) {
      return StartDetached(program, SplitCommandLine(parameters));
    }
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    return LastError();
  }
  if (verb == "explore" && !S_ISDIR(st.st_mode)) {
    return Error(ENOTDIR);
  }
  if (verb == "print" && S_ISDIR(st.st_mode)) {
    return Error(EISDIR);
  }
  return HandTo(verb == "print" ? "lp" : "xdg-open", file);
}

}  // namespace brenvoll::platform
