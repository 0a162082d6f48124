#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace brenvoll::qt {

// Where the running instance listens for later starts: a local socket named
// after the program file and the user, in $XDG_RUNTIME_DIR (or in the
// system's temporary folder, with the user id in its name, when that is unset).
QString InstanceSocketPath();

// Hands `arguments` to the instance listening at `socket_path`; true when one
// was there and took them.
bool HandOverToRunningInstance(const QString& socket_path, const QStringList& arguments);

// The running instance's end of the hand-over. Each later start is reported
// through instanceStarted() when messages are next processed; the arguments
// it hands over are read and dropped.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(QObject* parent = nullptr);
  // Listens at `socket_path`, replacing a socket left behind by an instance
  // that ended without removing it. Call only while holding the run lock, so
  // that no live instance can be listening there.
  bool Listen(const QString& socket_path);

 signals:
  void instanceStarted();

 private:
  void AcceptPending();

  QLocalServer* server_;
};

}  // namespace brenvoll::qt
