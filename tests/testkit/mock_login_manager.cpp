/*
 * Starts a private system bus with a logind mock on it, then talks to the mock only through short
 * Python scripts run as child processes. The constructor checks for dbus-daemon and the dbus and
 * dbusmock modules, writes a bus configuration into the temporary folder, and starts dbus-daemon
 * in a new process group, waiting until it prints its address. It then starts the mock in that
 * same group and polls until org.freedesktop.login1 has an owner. Only then does it point
 * DBUS_SYSTEM_BUS_ADDRESS at the bus; the destructor restores the variable before killing the
 * group.
 */
#include "testkit/mock_login_manager.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace brenvoll::testkit {

namespace {

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, which has dbusmock
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kAddressVariable = "DBUS_SYSTEM_BUS_ADDRESS";

// Every failure in this file goes through here, so each exception message starts with the class
// name.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("MockLoginManager: " + what);
}

// This process's environment with the system bus address replaced.
std::vector<std::string> EnvironmentWithBus(const std::string& address) {
  std::vector<std::string> env;
  const std::string prefix = std::string(kAddressVariable) + "=";
  // Any existing "DBUS_SYSTEM_BUS_ADDRESS=" entry is dropped and the new one appended, so a child
  // sees exactly one value even when the test already named another bus.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) {
      env.emplace_back(*entry);
    }
  }
  env.push_back(prefix + address);
  return env;
}

// The pointers point into `texts`, so that vector must outlive them and must not be resized; the
// trailing null marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Starts a program with its standard output on `out_fd` and its errors in
// `err_path`. group: -1 keeps ours, 0 makes a new one, else joins that one.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, pid_t group, int out_fd,
            const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null so no child waits on the test's terminal; errors are
  // appended to a file so that they can be read back into an exception message.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // With group 0 the child leads a new group whose id is its own pid; the mock later joins that
  // group by passing bus_pid_, so one signal in StopProcesses reaches both.
  if (group >= 0) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, group);
  }
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno, hence strerror(error) below.
  const int error = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    Fail("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

// Reads `fd` until end of file, or until `timeout` passes when one is given.
std::string ReadAll(int fd, std::chrono::milliseconds timeout = std::chrono::milliseconds(-1)) {
  std::string text;
  char buffer[4096];
  for (;;) {
    pollfd waiting{fd, POLLIN, 0};
    // The default timeout of -1 makes poll wait without limit, so only end of file or an error
    // ends the loop.
    const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    // Zero means the timeout passed; the text read so far is returned, possibly empty.
    if (ready <= 0) {
      return text;
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    // With a timeout, reading stops at the first newline: dbus-daemon keeps running with the pipe
    // open, so end of file would never come. A line split across reads keeps appending until its
    // newline arrives.
    if (timeout.count() >= 0 && text.find('\n') != std::string::npos) {
      return text;
    }
  }
}

// Retries when a signal interrupts waitpid; returns the raw status for WIFEXITED, or -1 when
// waiting fails.
int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return status;
}

// A trailing newline gives no empty last entry, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Polls every 50 ms for up to 30 seconds; a failing connection counts as "not yet". On timeout it
// exits with a message, which RunPython turns into an exception.
constexpr const char* kWaitForLoginManager = R"(
import sys, time, dbus
deadline = time.monotonic() + 30
while True:
    try:
        if dbus.bus.BusConnection(sys.argv[1]).name_has_owner('org.freedesktop.login1'):
            break
    except dbus.exceptions.DBusException:
        pass
    if time.monotonic() > deadline:
        sys.exit('org.freedesktop.login1 did not appear on the bus')
    time.sleep(0.05)
)";

// One line per recorded call: the method's name, then its arguments separated by spaces, with dbus
// booleans spelled true/false.
constexpr const char* kGetCalls = R"(
import sys, dbus
manager = dbus.bus.BusConnection(sys.argv[1]).get_object('org.freedesktop.login1', '/org/freedesktop/login1')
def text(value):
    if isinstance(value, dbus.Boolean):
        return 'true' if value else 'false'
    return str(value)
for _, method, args in manager.GetCalls(dbus_interface='org.freedesktop.DBus.Mock'):
    print(' '.join([str(method)] + [text(a) for a in args]))
)";

constexpr const char* kAddMethod = R"(
import sys, dbus
manager = dbus.bus.BusConnection(sys.argv[1]).get_object('org.freedesktop.login1', '/org/freedesktop/login1')
manager.AddMethod('org.freedesktop.login1.Manager', sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5],
                  dbus_interface='org.freedesktop.DBus.Mock')
)";

// Takes only unique names (starting with ':'); a connection that closes between ListNames and the
// pid lookup raises and is skipped.
constexpr const char* kConnectionsOf = R"(
import sys, dbus
driver = dbus.bus.BusConnection(sys.argv[1]).get_object('org.freedesktop.DBus', '/org/freedesktop/DBus')
for name in driver.ListNames(dbus_interface='org.freedesktop.DBus'):
    if not name.startswith(':'):
        continue
    try:
        pid = driver.GetConnectionUnixProcessID(name, dbus_interface='org.freedesktop.DBus')
    except dbus.exceptions.DBusException:
        continue
    if pid == int(sys.argv[2]):
        print(name)
)";

}  // namespace

MockLoginManager::MockLoginManager() {
  if (::access(kDbusDaemon, X_OK) != 0) {
    Fail(std::string(kDbusDaemon) +
         " is missing: install the dbus-daemon package (scripts/install-deps does)");
  }
  try {
    // Importing both modules here separates a missing python3-dbusmock from later failures;
    // address_ is still empty, and this script ignores it.
    RunPython("import dbus, dbusmock", {});
  } catch (const std::runtime_error& error) {
    Fail(std::string("python3-dbusmock is missing for ") + kPython +
         " (scripts/install-deps installs it): " + error.what());
  }

  // address_ must be set before the configuration is written, since its listen element embeds it;
  // the socket lives in this object's own folder.
  const std::string socket = dir_ / "bus";
  address_ = "unix:path=" + socket;
  WriteFile(dir_ / "bus.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>system</type>\n"
            "  <listen>" + address_ + "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow user=\"*\"/>\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");

  // Anything thrown after a process has started lands in the outer catch, which kills and reaps
  // what was started before rethrowing.
  try {
    // The daemon prints its address once it listens.
    int fds[2];
    // O_CLOEXEC keeps the read end out of the daemon; the dup2 in Spawn gives it the write end as
    // standard output without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      Fail(std::string("pipe: ") + std::strerror(errno));
    }
    const std::vector<std::string> env = EnvironmentWithBus(address_);
    try {
      bus_pid_ = Spawn({kDbusDaemon, "--config-file=" + (dir_ / "bus.conf"), "--nofork",
                        "--print-address"},
                       env, 0, fds[1], dir_ / "bus.log");
    } catch (...) {
      ::close(fds[0]);
      ::close(fds[1]);
      throw;
    }
    ::close(fds[1]);
    // The parent's write end is closed first, so a daemon that dies early gives end of file at
    // once instead of holding the read for the full 20 seconds.
    const std::string printed = ReadAll(fds[0], std::chrono::seconds(20));
    ::close(fds[0]);
    // Success is judged only by the printed text containing "unix:"; otherwise the daemon's log
    // explains the failure.
    if (printed.find("unix:") == std::string::npos) {
      Fail("dbus-daemon did not start: " + ReadFile(dir_ / "bus.log"));
    }

    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Joining bus_pid_'s group lets the single group kill reach the mock; its output is discarded
    // and its errors go to mock.log.
    mock_pid_ = Spawn({kPython, "-m", "dbusmock", "--system", "--template", "logind"}, env,
                      bus_pid_, null_fd, dir_ / "mock.log");
    ::close(null_fd);
    try {
      // Spawn returns once the mock process exists, before it has claimed its name, so this waits
      // for the name.
      RunPython(kWaitForLoginManager, {});
    } catch (const std::runtime_error& error) {
      Fail(std::string(error.what()) + "\nmock output: " + ReadFile(dir_ / "mock.log"));
    }
  } catch (...) {
    StopProcesses();
    throw;
  }

  // The variable changes only after both processes are up, so a constructor that throws leaves the
  // environment as it was.
  if (const char* previous = std::getenv(kAddressVariable)) {
    had_previous_address_ = true;
    previous_address_ = previous;
  }
  ::setenv(kAddressVariable, address_.c_str(), 1);
}

MockLoginManager::~MockLoginManager() {
  if (had_previous_address_) {
    ::setenv(kAddressVariable, previous_address_.c_str(), 1);
  } else {
    ::unsetenv(kAddressVariable);
  }
  StopProcesses();
}

// SIGKILL to the negative pid hits the whole group, then both children are reaped; resetting the
// pids to -1 makes a second call do nothing.
void MockLoginManager::StopProcesses() {
  if (bus_pid_ > 0) {
    ::kill(-bus_pid_, SIGKILL);
  }
  for (pid_t* pid : {&mock_pid_, &bus_pid_}) {
    if (*pid > 0) {
      Wait(*pid);
      *pid = -1;
    }
  }
}

std::string MockLoginManager::RunPython(const std::string& script,
                                        const std::vector<std::string>& args) const {
  // With -c, arguments after the script become sys.argv[1:], so the bus address is sys.argv[1] and
  // `args` follow from sys.argv[2].
  std::vector<std::string> argv{kPython, "-c", script, address_};
  argv.insert(argv.end(), args.begin(), args.end());
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    Fail(std::string("pipe: ") + std::strerror(errno));
  }
  // The error file is opened for appending, so it is unlinked first to hold only this run's
  // errors.
  const std::string err_path = dir_ / "python.err";
  ::unlink(err_path.c_str());
  pid_t pid = -1;
  try {
    pid = Spawn(argv, EnvironmentWithBus(address_), -1, fds[1], err_path);
  } catch (...) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw;
  }
  ::close(fds[1]);
  // Output is read to end of file before waiting, so a script that writes more than the pipe holds
  // cannot block on a full pipe.
  const std::string out = ReadAll(fds[0]);
  ::close(fds[0]);
  const int status = Wait(pid);
  // A nonzero exit or death by a signal both throw, carrying the script's standard error.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("python failed: " + ReadFile(err_path));
  }
  return out;
}

std::vector<std::string> MockLoginManager::Calls() const { return Lines(RunPython(kGetCalls, {})); }

void MockLoginManager::AddMethod(const std::string& method, const std::string& in_signature,
                                 const std::string& out_signature, const std::string& code) {
  // The four arguments land in sys.argv[2] to sys.argv[5], in the order Mock.AddMethod takes them.
  RunPython(kAddMethod, {method, in_signature, out_signature, code});
}

void MockLoginManager::RefuseMethod(const std::string& method, const std::string& in_signature) {
  // The code runs inside the mock, so each call gets an AccessDenied error; "b" as the default
  // in-signature fits methods taking one boolean, such as Suspend.
  AddMethod(method, in_signature, "",
            "raise dbus.exceptions.DBusException('refused', "
            "name='org.freedesktop.DBus.Error.AccessDenied')");
}

std::vector<std::string> MockLoginManager::ConnectionsOf(pid_t pid) const {
  return Lines(RunPython(kConnectionsOf, {std::to_string(pid)}));
}

}  // namespace brenvoll::testkit
