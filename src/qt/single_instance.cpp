/*
 * Keeps one window per user: InstanceSocketPath names a per-user local socket, and a later start
 * uses HandOverToRunningInstance to connect and send its arguments as a serialised QStringList.
 * The running instance's InstanceServer accepts each connection, drains and drops whatever
 * arrives, frees the socket on disconnect, and emits instanceStarted once per connection.
 */
#include "qt/single_instance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace brenvoll::qt {

namespace {
// Off unless asked for, e.g. QT_LOGGING_RULES="brenvoll.instance.info=true".
Q_LOGGING_CATEGORY(lcInstance, "brenvoll.instance", QtWarningMsg)

constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 2000;
}  // namespace

QString InstanceSocketPath() {
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // For example, a program file "app" with the runtime variable unset and user id 1000 gives
  // "<temp>/app-1000.instance".
  if (!runtime.isEmpty()) return QDir(runtime).filePath(program + QStringLiteral(".instance"));
  return QDir(QDir::tempPath())
      .filePath(program + QLatin1Char('-') + QString::number(getuid()) +
                QStringLiteral(".instance"));
}

bool HandOverToRunningInstance(const QString& socket_path, const QStringList& arguments) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  // If no instance answers within a second, the result is false and the caller moves on to the run
  // lock.
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  QByteArray message;
  QDataStream stream(&message, QIODevice::WriteOnly);
  stream << arguments;
  socket.write(message);
  // All bytes may already have left before the wait begins, in which case the wait fails, so an
  // empty write buffer also counts as written.
  const bool written = socket.waitForBytesWritten(kWriteTimeoutMs) || socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  return written;
}

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  // The socket is restricted to the user who created it.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::AcceptPending);
}

bool InstanceServer::Listen(const QString& socket_path) {
  QLocalServer::removeServer(socket_path);
  if (!server_->listen(socket_path)) return false;
  qCInfo(lcInstance, "listening at %s", qPrintable(socket_path));
  return true;
}

void InstanceServer::AcceptPending() {
  // Each accepted socket's data is read and discarded, and the socket deletes itself when the peer
  // disconnects; a socket that is already disconnected on arrival is deleted at once, yet the
  // start is still reported.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() != QLocalSocket::ConnectedState) socket->deleteLater();
    qCInfo(lcInstance, "a later start asks this instance to come to the front");
    emit instanceStarted();
  }
}

}  // namespace brenvoll::qt
