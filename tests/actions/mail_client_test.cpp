/*
 * Tests for the shell-verb starter and the mail-client routines, run against small shell scripts
 * written to a temporary folder. Each script records its argument count and arguments in a file,
 * and the tests wait for that file because the started programs run detached. ScopedVariable and
 * ScopedCurrentFolder change PATH and the current folder for one test and restore them afterwards,
 * so recording scripts can stand in for xdg-open and lp. The cases check that parameters are split
 * like a quoted command line yet arrive literally, that shell characters in names are never run,
 * and that failed starts raise the system's error text.
 */
#include "actions/mail_client.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/eerror.h"
#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using Lines = std::vector<std::string>;

// Writes a shell script that only its owner may run.
void WriteScript(const std::string& path, const std::string& body) {
  testkit::WriteFile(path, "#!/bin/sh\n" + body);
  // owner_all gives the owner read, write and execute and clears all other permission bits.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Script lines that record the arguments in `out`: their count, then one a
// line. The file appears complete or not at all.
std::string RecordArguments(const std::string& out) {
  return "printf '%s\\n' \"$#\" \"$@\" > '" + out + ".part'\n/bin/mv '" + out + ".part' '" + out +
         "'\n";
}

// The started programs run on their own: wait for what they leave behind.
bool WaitForFile(const std::string& path) {
  // Polls every 20 ms for up to 20 seconds before giving up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

Lines Recorded(const std::string& path) {
  Lines lines;
  if (!WaitForFile(path)) {
    ADD_FAILURE() << "the program never wrote " << path;
    return lines;
  }
  std::string text = testkit::ReadFile(path);
  // Splits the record at each newline; the printf format ends every line with one, so no text
  // follows the last.
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Sets an environment variable for its lifetime and, on destruction, restores the earlier value or
// removes the variable if it had none. Only the caller's name pointer is kept, so the name must
// outlive the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* previous = std::getenv(name)) {
      previous_ = previous;
      had_ = true;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (had_) {
      ::setenv(name_, previous_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string previous_;
  bool had_ = false;
};

// Switches the process's current folder and switches back on destruction; relative names in a test
// resolve against it.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

class ShellVerbTest : public ::testing::Test {
 protected:
  testkit::TempDir dir_;
};

// With an empty file name, the parameter text is taken as the file to start. The script then runs
// with no arguments, so only the count 0 is recorded.
TEST_F(ShellVerbTest, EmptyFileStartsTheParameterTextAsTheFile) {
  const std::string script = dir_ / "run me.sh";
  WriteScript(script, RecordArguments(dir_ / "out"));
  EXPECT_TRUE(TryRunShellVerb(0, "", script, ShellVerb::Open));
  EXPECT_EQ(Recorded(dir_ / "out"), Lines{"0"});
  // The program was started detached: no child of ours is left to reap.
  const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
  // errno is read at once so later calls cannot change it. A result of -1 with ECHILD means this
  // process has no child at all.
  const int error = errno;
  EXPECT_EQ(reaped, -1);
  EXPECT_EQ(error, ECHILD);
}

TEST_F(ShellVerbTest, ParametersArriveAsSeparateLiteralArguments) {
  const std::string injected = dir_ / "injected";
  struct Case {
    std::string parameters;
    Lines arguments;
  };
  // The third case shows that backslash-quote gives a literal quote, an empty pair gives an empty
  // argument, and doubled quotes inside quotes give one quote. The fourth passes shell syntax that
  // must arrive word by word without being run, so the injected file must never appear.
  const Case cases[] = {
      {"", {}},
      {R"(a "b c"  d)", {"a", "b c", "d"}},
      {R"(x\"y "" "say ""hi""")", {R"(x"y)", "", R"(say "hi")"}},
      {"$HOME ;ls 'q r' $(touch " + injected + ") `touch " + injected + "`",
       {"$HOME", ";ls", "'q", "r'", "$(touch", injected + ")", "`touch", injected + "`"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const std::string script = dir_ / ("args" + std::to_string(++number));
    const std::string out = script + ".out";
    WriteScript(script, RecordArguments(out));
    // The expected record is the count first, then each argument.
    Lines expected{std::to_string(c.arguments.size())};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_NO_THROW(RunShellVerb(0, script, c.parameters, ShellVerb::Open));
    EXPECT_EQ(Recorded(out), expected);
  }
  EXPECT_FALSE(std::filesystem::exists(injected));
}

TEST_F(ShellVerbTest, ShellCharactersInTheProgramNameAreNeverInterpreted) {
  // Were a name given to a shell, these commands would run in this folder.
  const ScopedCurrentFolder here(dir_.path());
  // A program whose name really contains ';' must still start under that exact name, both as the
  // program and as the file with no program.
  const std::string literal = dir_ / "x;touch INJECTED";
  WriteScript(literal, "echo ran > '" + (dir_ / "ran") + "'\n");
  EXPECT_TRUE(TryRunShellVerb(0, literal, "", ShellVerb::Open));
  EXPECT_TRUE(WaitForFile(dir_ / "ran"));
  std::filesystem::remove(dir_ / "ran");
  EXPECT_TRUE(TryRunShellVerb(0, "", literal, ShellVerb::Open));
  EXPECT_TRUE(WaitForFile(dir_ / "ran"));

  // No file has any of these names, so each start must fail and none of the embedded touch
  // commands may run.
  for (const std::string name : {"$(touch pwned)", "`touch pwned`", "x;touch pwned",
                                 "x && touch pwned", "x | touch pwned"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TryRunShellVerb(0, name, "", ShellVerb::Open));
    EXPECT_FALSE(TryRunShellVerb(0, "", name, ShellVerb::Open));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "INJECTED"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
}

TEST_F(ShellVerbTest, FailedStartRaisesTheSystemMessage) {
  // Executable, but no program: only the exec itself can tell.
  testkit::WriteFile(dir_ / "garbage", "not a program\n");
  std::filesystem::permissions(dir_ / "garbage", std::filesystem::perms::owner_all);
  testkit::WriteFile(dir_ / "doc.txt", "text\n");
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    std::string file;
    ShellVerb verb;
    std::string message;
  };
  // Each case is tried both ways: RunShellVerb must raise EError carrying the system's error text,
  // and TryRunShellVerb must return false. Explore on a plain file and Print on a folder are
  // refused as well.
  const Case cases[] = {
      {"", ShellVerb::Open, "No such file or directory"},
      {dir_ / "missing", ShellVerb::Open, "No such file or directory"},
      {"brenvoll-no-such-program", ShellVerb::Open, "No such file or directory"},
      {dir_ / "garbage", ShellVerb::Open, "Exec format error"},
      {dir_ / "doc.txt", ShellVerb::Explore, "Not a directory"},
      {dir_ / "missing", ShellVerb::Print, "No such file or directory"},
      {dir_ / "folder", ShellVerb::Print, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      RunShellVerb(0, c.file, "", c.verb);
      ADD_FAILURE() << "no error raised";
    } catch (const EError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_FALSE(TryRunShellVerb(0, c.file, "", c.verb));
  }
}

TEST_F(ShellVerbTest, DocumentsFoldersAndPrintingGoToTheDesktopHelpers) {
  const std::string bin = dir_ / "bin";
  WriteScript(bin + "/xdg-open", RecordArguments(dir_ / "opened"));
  WriteScript(bin + "/lp", RecordArguments(dir_ / "printed"));
  WriteScript(bin + "/tool", RecordArguments(dir_ / "tool-ran"));
  testkit::WriteFile(dir_ / "doc.txt", "text\n");
  std::filesystem::create_directory(dir_ / "folder");
  // PATH holds only the recording scripts, so the helpers and "tool" are found there and nothing
  // else on the system is reached.
  const ScopedVariable path("PATH", bin);
  const ScopedCurrentFolder here(dir_.path());

  struct Case {
    std::string file;
    std::string parameters;
    ShellVerb verb;
    std::string record;
    Lines arguments;
  };
  // Open and Explore both go to xdg-open and Print goes to lp, each given the absolute path even
  // when the file was named relative to the current folder. A program found on PATH runs directly
  // with its parameters split.
  const Case cases[] = {
      {dir_ / "doc.txt", "", ShellVerb::Open, "opened", {"1", dir_ / "doc.txt"}},
      {"doc.txt", "", ShellVerb::Open, "opened", {"1", dir_ / "doc.txt"}},
      {dir_ / "folder", "", ShellVerb::Open, "opened", {"1", dir_ / "folder"}},
      {dir_ / "folder", "", ShellVerb::Explore, "opened", {"1", dir_ / "folder"}},
      {dir_ / "doc.txt", "", ShellVerb::Print, "printed", {"1", dir_ / "doc.txt"}},
      {"tool", R"(-a "b c")", ShellVerb::Open, "tool-ran", {"2", "-a", "b c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The record is removed first so that WaitForFile waits for this case's run and not an earlier
    // one.
    std::filesystem::remove(dir_ / c.record);
    EXPECT_TRUE(TryRunShellVerb(0, c.file, c.parameters, c.verb));
    EXPECT_EQ(Recorded(dir_ / c.record), c.arguments);
  }
}

TEST_F(ShellVerbTest, MailClientIsNeverFoundAndItsRestartFailsQuietly) {
  const std::string bin = dir_ / "bin";
  WriteScript(bin + "/xdg-open", RecordArguments(dir_ / "opened"));
  const ScopedVariable path("PATH", bin);

  // No mail client is found, so there is none to close and the result is false.
  EXPECT_FALSE(CloseMailClient());
  EXPECT_NO_THROW(RestartMailClient());
  // No registered path: nothing was handed to the opener.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "opened"));
}

}  // namespace
}  // namespace brenvoll
