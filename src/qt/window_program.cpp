#include "qt/window_program.h"

#include <QApplication>
#include <QThread>
#include <QToolButton>
#include <cstdio>
#include <utility>

#include "platform/run_lock.h"
#include "qt/single_instance.h"

namespace brenvoll::qt {

WindowFront::WindowFront(std::vector<std::string> arguments, RunEnvironment environment)
    : controls_(window_), form_(controls_, std::move(arguments), std::move(environment)) {
  form_.FormCreate();
  QObject::connect(window_.speedButton1(), &QToolButton::clicked,
                   [this] { form_.SpeedButton1Click(); });
  // Closing the window while the run works asks the run to stop; the run then
  // saves its log and closes the window itself.
  QObject::connect(&window_, &MainWindow::closeAsked, [this] { form_.SpeedButton1Click(); });
  controls_.SetTimerHandler([this] { RunTimerTick(); });
}

WindowFront::~WindowFront() { form_.FormDestroy(); }

void WindowFront::Show() {
  window_.show();
  form_.FormShow();
}

void WindowFront::RunTimerTick() {
  window_.setHoldClose(true);
  form_.Timer1Timer();
  window_.setHoldClose(false);
}

namespace {

constexpr int kClaimAttempts = 20;
constexpr int kClaimRetryMs = 100;

enum class Claim { Ours, HandedOver, Busy, Failed };

// Either hands the arguments to a running instance, or takes the run lock for
// this one. An instance that is just starting holds the lock a moment before
// it listens, so a busy lock is retried for a short while.
Claim ClaimInstance(const QString& socket_path, const QStringList& arguments,
                    platform::RunLock& run_lock) {
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    if (HandOverToRunningInstance(socket_path, arguments)) return Claim::HandedOver;
    if (run_lock.TryAcquire()) return Claim::Ours;
    if (run_lock.Error()) return Claim::Failed;
    QThread::msleep(kClaimRetryMs);
  }
  return Claim::Busy;
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brenvoll"));
  // QApplication has taken out its own options; the rest are the program's.
  std::vector<std::string> arguments(argv + 1, argv + argc);

  const QString socket_path = InstanceSocketPath();
  platform::RunLock run_lock;
  switch (ClaimInstance(socket_path, QApplication::arguments().mid(1), run_lock)) {
    case Claim::Ours:
      break;
    case Claim::HandedOver:
      return 0;
    case Claim::Busy:
      std::fprintf(stderr, "brenvoll: another Brenvoll run is in progress; nothing was started\n");
      return 0;
    case Claim::Failed:
      std::fprintf(stderr, "brenvoll: cannot take the run lock: %s\n",
                   run_lock.Error().message().c_str());
      return 1;
  }

  InstanceServer server;
  if (!server.Listen(socket_path)) {
    std::fprintf(stderr, "brenvoll: later starts cannot reach this one (%s)\n",
                 qPrintable(socket_path));
  }
  WindowFront front(std::move(arguments));
  QObject::connect(&server, &InstanceServer::instanceStarted, &front.window(),
                   &MainWindow::bringToFront);
  front.Show();
  return QApplication::exec();
}

}  // namespace brenvoll::qt
