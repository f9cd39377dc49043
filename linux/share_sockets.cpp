// The radio-sharing port on Qt's sockets: listening, accepting, reading and writing as the event loop
// announces it, and a client that leaves told to the core once.
#include "linux/share_sockets.h"

#include <QByteArray>
#include <QTimer>
#include <array>

namespace tavilo {
namespace {

// What a client's socket reads at most for the core at one time: the rest waits in the system, so a
// client that floods holds the window no longer than this takes.
constexpr qint64 kReadBuffer = 64 * 1024;
// A client ended by the program gets this long to take what was queued for it.
constexpr int kLingerMs = 1000;

ShareAddress shareAddress(const QHostAddress& address, quint16 port) {
  return {address.toString().toStdString(), port, address.protocol() == QAbstractSocket::IPv6Protocol};
}

std::string addressText(const QHostAddress& address, quint16 port) { return shareAddressText(shareAddress(address, port)); }

}  // namespace

std::optional<ShareListenFailure> ShareSocketsQt::listen(std::uint16_t port) {
  stopListening();
  const std::array<QHostAddress, 2> loopbacks = {QHostAddress(QHostAddress::LocalHost),
                                                 QHostAddress(QHostAddress::LocalHostIPv6)};
  for (const QHostAddress& address : loopbacks) {
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(address, port)) {
      const auto error = server->serverError();
      const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
      // A computer without IPv6 has no ::1: 127.0.0.1 alone is this computer then.
      if (v6 && (error == QAbstractSocket::UnsupportedSocketOperationError ||
                 error == QAbstractSocket::SocketAddressNotAvailableError)) {
        continue;
      }
      ShareListenFailure failure{shareAddress(address, port), ShareListenFailure::Cause::other, {}};
      if (error == QAbstractSocket::AddressInUseError) {
        failure.cause = ShareListenFailure::Cause::inUse;
      } else if (error == QAbstractSocket::SocketAccessError) {
        failure.cause = ShareListenFailure::Cause::denied;
      } else {
        failure.systemWords = server->errorString().toStdString();
      }
      stopListening();
      return failure;
    }
    QTcpServer* raw = server.get();
    QObject::connect(raw, &QTcpServer::newConnection, raw, [this, raw] { accept(*raw); });
    servers_.push_back(std::move(server));
  }
  return std::nullopt;
}

ShareSocketsQt::~ShareSocketsQt() {
  // After the event loop: nothing would run a deleteLater any more.
  for (auto& server : servers_) server->disconnect();
  while (!clients_.empty()) delete release(clients_.begin()->first);
}

void ShareSocketsQt::stopListening() {
  // The clients before the servers: a server deletes the sockets it accepted along with itself, and a
  // connected socket that is deleted still signals its end, which would reach the core from inside its
  // destructor. Released first, each is cut off with nothing connected to it.
  while (!clients_.empty()) release(clients_.begin()->first)->abort();
  for (auto& server : servers_) {
    server->disconnect();
    server->close();
  }
  // With them go the clients just cut off and those still taking their last bytes after close().
  servers_.clear();
}

void ShareSocketsQt::accept(QTcpServer& server) {
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    const ShareClientId id = ++lastClient_;
    socket->setReadBufferSize(kReadBuffer);
    clients_[id] = socket;
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, id, socket] {
      // Whatever has come, in the buffer's pieces; the core may end the client in between.
      while (clients_.contains(id) && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(kReadBuffer);
        if (events_ != nullptr) events_->clientBytes(id, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
      }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, id] {
      if (QTcpSocket* gone = release(id)) {
        gone->deleteLater();
        if (events_ != nullptr) events_->clientClosed(id);
      }
    });
    if (events_ != nullptr) events_->clientConnected(id, addressText(socket->peerAddress(), socket->peerPort()));
  }
}

QTcpSocket* ShareSocketsQt::release(ShareClientId client) {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return nullptr;
  QTcpSocket* socket = it->second;
  clients_.erase(it);
  socket->disconnect();
  return socket;
}

std::size_t ShareSocketsQt::send(ShareClientId client, std::string_view bytes) {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return 0;
  QTcpSocket* socket = it->second;
  socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  return static_cast<std::size_t>(socket->bytesToWrite());
}

void ShareSocketsQt::close(ShareClientId client) {
  QTcpSocket* socket = release(client);
  if (socket == nullptr) return;
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromHost();
  if (socket->state() == QAbstractSocket::UnconnectedState) {
    socket->deleteLater();
    return;
  }
  // One that does not take its last bytes is cut off.
  QTimer::singleShot(kLingerMs, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
}

}  // namespace tavilo
