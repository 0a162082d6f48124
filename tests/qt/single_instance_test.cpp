/*
 * Tests handing a second start over to the instance that is already running. The first two tests
 * work inside this process: an InstanceServer listens on a socket path in a temporary folder and
 * HandOverToRunningInstance sends to it. The WindowProcesses fixture starts the built program as
 * separate processes, each with its own runtime folder, and reads their merged output for logged
 * lines. From those lines it checks whether the first instance came to the front, whether a power
 * word ran, and whether any log was saved.
 */
#include "qt/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "platform/run_lock.h"
#include "qt/main_window.h"
#include "testkit/mock_login_manager.h"
#include "testkit/temp_dir.h"

namespace brenvoll::qt {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;

TEST(SingleInstance, HandOverRestoresAndRaisesTheRunningWindow) {
  TempDir dir;
  const QString path = QString::fromStdString(dir / "instance");
  // Left behind by an instance that crashed: replaced.
  testkit::WriteFile(dir.path() / "instance", "stale");

  MainWindow window;
  InstanceServer server;
  ASSERT_TRUE(server.Listen(path));
  // instanceStarted is connected to bringToFront, so a hand-over that reaches the server restores
  // the minimised window.
  QObject::connect(&server, &InstanceServer::instanceStarted, &window, &MainWindow::bringToFront);
  window.show();
  window.setWindowState(Qt::WindowMinimized);

  // True means the running instance at the path was reached. The argument list only travels along
  // with the hand-over.
  EXPECT_TRUE(HandOverToRunningInstance(path, {QStringLiteral("SHUTDOWN")}));
  // Nothing happens until messages are processed.
  EXPECT_TRUE(window.isMinimized());
  // Polls for up to 5 seconds, letting the event loop run, until the server's signal has restored
  // the window.
  QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), 5000);
  EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstance, NoHandOverWithoutARunningInstance) {
  TempDir dir;
  // With no file at the path there is no one to hand over to, so the result is false.
  EXPECT_FALSE(HandOverToRunningInstance(QString::fromStdString(dir / "instance"), {}));
}

// The real program, started as separate processes. Each test copies it into
// its own folder and gives it its own runtime folder (run lock, socket).
class WindowProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    // BRENVOLL_WINDOW gives the path of the built program. Without it, the ASSERT fails every test
    // of this fixture in SetUp.
    const char* built = std::getenv("BRENVOLL_WINDOW");
    ASSERT_NE(built, nullptr) << "BRENVOLL_WINDOW names the built window program";
    program_ = dir_.path() / "brenvoll";
    // The program is copied into the test's own folder, so anything it saves beside itself lands
    // in dir_, which is where NoLogSaved looks.
    fs::copy_file(built, program_);
    runtime_ = dir_.path() / "run";
    fs::create_directory(runtime_);
    // The runtime folder gets owner-only permissions (owner_all alone).
    fs::permissions(runtime_, fs::perms::owner_all);
  }

  // Starts the program with `argument`; the system bus leads nowhere unless
  // `bus` names one.
  std::unique_ptr<QProcess> Start(const QString& argument, const std::string& bus = "") {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each child inherits this process's environment with four changes. It gets its own runtime
    // folder and the offscreen platform, so no display is needed. Info logging of
    // brenvoll.instance is turned on, so the "listening at" and come-to-front lines reach the
    // output. Its system bus address leads nowhere unless a mock bus is passed in.
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "brenvoll.instance.info=true");
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS",
                       QString::fromStdString(bus.empty() ? "unix:path=/nonexistent/brenvoll" : bus));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // Merged channels put what the program writes to stderr, which is where Qt logging goes, into
    // what readAll returns.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QString::fromStdString(program_.string()), {argument});
    // EXPECT is used rather than ASSERT because the helper returns a value; a process that failed
    // to start is still returned.
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
  }

  // Waits until the process has written `text`; everything it wrote so far
  // is kept in `output`.
  static bool WaitForOutput(QProcess& process, QByteArray& output, const char* text) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Reads in 100 ms slices for at most 15 seconds and appends each read to output. Text split
    // across two reads is still found, and everything read so far stays available for failure
    // messages.
    while (!output.contains(text) && elapsed.elapsed() < 15000) {
      process.waitForReadyRead(100);
      output += process.readAll();
    }
    return output.contains(text);
  }

  // Asks the process to end with SIGTERM and kills it if it has not ended within 10 seconds. It
  // then waits again, so the process is gone before the fixture's folder is removed.
  static void Stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) process.kill();
    process.waitForFinished(10000);
  }

  // Any entry in the test folder whose name starts with "Log-" counts as a saved log.
  bool NoLogSaved() const {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().starts_with("Log-")) return false;
    }
    return true;
  }

  TempDir dir_;
  fs::path program_;
  fs::path runtime_;
};

// Fragments of the instance's info log lines. kListening appears once it serves the socket, and
// kToFront when a hand-over reaches it.
constexpr char kListening[] = "listening at";
constexpr char kToFront[] = "asks this instance to come to the front";

// A stand-by that cannot reach the login manager fails silently and leaves
// the first instance idle, its window open.
TEST_F(WindowProcesses, SecondStartOnlyBringsTheFirstToTheFront) {
  auto first = Start("standby");
  QByteArray first_output;
  // The test waits until the first instance listens, so the second start is sure to find it.
  ASSERT_TRUE(WaitForOutput(*first, first_output, kListening)) << first_output.toStdString();

  testkit::MockLoginManager login_manager;
  // The second start gets a mock login manager, so a power-off performed by that start would be
  // recorded. None may be recorded: it only hands over and exits with 0.
  auto second = Start("SHUTDOWN", login_manager.BusAddress());
  ASSERT_TRUE(second->waitForFinished(15000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0) << second->readAll().toStdString();
  EXPECT_TRUE(login_manager.Calls().empty());

  // The first instance logs the hand-over and keeps running. No run took place, so no log may be
  // saved.
  EXPECT_TRUE(WaitForOutput(*first, first_output, kToFront)) << first_output.toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_TRUE(NoLogSaved());
  Stop(*first);
}

TEST_F(WindowProcesses, StartAfterACrashedInstanceWorks) {
  auto crashed = Start("standby");
  QByteArray output;
  ASSERT_TRUE(WaitForOutput(*crashed, output, kListening)) << output.toStdString();
  // Killing the process with SIGKILL leaves its socket file behind, and the next start must get
  // past that file.
  crashed->kill();
  ASSERT_TRUE(crashed->waitForFinished(10000));
  ASSERT_TRUE(fs::exists(runtime_ / "brenvoll.instance"));  // left behind

  auto next = Start("standby");
  QByteArray next_output;
  ASSERT_TRUE(WaitForOutput(*next, next_output, kListening)) << next_output.toStdString();
  // A third start must find `next` as the running instance and hand over to it.
  auto later = Start("standby");
  ASSERT_TRUE(later->waitForFinished(15000));
  EXPECT_EQ(later->exitCode(), 0);
  EXPECT_TRUE(WaitForOutput(*next, next_output, kToFront)) << next_output.toStdString();
  Stop(*next);
}

// While the other front performs a run, a window start performs nothing.
TEST_F(WindowProcesses, StartWhileAnotherRunHoldsTheLockDoesNothing) {
  // One job from src to dst; if the window start performed it, dst would appear.
  testkit::WriteFile(dir_.path() / "src" / "a.txt", "a");
  testkit::WriteFile(dir_.path() / "JobList.ini",
                     "[Docs]\nCopy_From_Folder=" + (dir_ / "src") + "\nCopy_To_Folder=" +
                         (dir_ / "dst") + "\n");

  // The lock is taken in this process but under the child's runtime folder. XDG_RUNTIME_DIR is
  // therefore switched only around TryAcquire, then restored, or removed if it was unset before.
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previous ? previous : "";
  setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  platform::RunLock other_front;
  const bool held = other_front.TryAcquire();
  if (previous) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  ASSERT_TRUE(held) << other_front.Error().message();

  auto start = Start(QString::fromStdString(dir_ / "JobList.ini"));
  ASSERT_TRUE(start->waitForFinished(15000));
  EXPECT_EQ(start->exitCode(), 0);
  // The start must exit with 0 without ever listening, without copying anything and without saving
  // a log.
  EXPECT_FALSE(start->readAll().contains(kListening));
  EXPECT_FALSE(fs::exists(dir_.path() / "dst"));
  EXPECT_TRUE(NoLogSaved());
}

}  // namespace
}  // namespace brenvoll::qt
