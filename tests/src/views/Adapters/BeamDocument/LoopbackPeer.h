#pragma once
// A stand-in for the outside design program: accepts connections on the loopback address
// and keeps every byte of the first one until the sender closes it. Event driven, since
// the sender runs on the test's own thread and needs the event loop.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace vornsys::testing {

class LoopbackPeer {
 public:
  LoopbackPeer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      if (socket_ || !socket) return;
      socket_.reset(socket);
      QObject::connect(socket, &QTcpSocket::readyRead, [this] { received_ += socket_->readAll(); });
      QObject::connect(socket, &QTcpSocket::disconnected, [this] {
        received_ += socket_->readAll();
        ended_ = true;
      });
      if (socket->state() == QAbstractSocket::UnconnectedState) ended_ = true;
    });
  }
  // The socket must not call back into a half-destroyed peer.
  ~LoopbackPeer() {
    if (socket_) QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
  }
  LoopbackPeer(LoopbackPeer const&) = delete;
  LoopbackPeer& operator=(LoopbackPeer const&) = delete;

  // Port 0 lets the system choose, which keeps parallel runs apart.
  bool listen(quint16 port = 0) { return server_.listen(QHostAddress::LocalHost, port); }
  // Takes over a socket that already listens (the server closes it in the end).
  bool takeListeningSocket(qintptr descriptor) { return server_.setSocketDescriptor(descriptor); }
  quint16 port() const { return server_.serverPort(); }
  QString error() const { return server_.errorString(); }
  void close() { server_.close(); }

  bool waitForEnd(int waitMs) {
    return QTest::qWaitFor([this] { return ended_; }, waitMs);
  }
  QByteArray const& received() const { return received_; }
  // The bytes of the first connection once its stream has ended, or a text saying it did not.
  QByteArray receiveToEnd(int waitMs) { return waitForEnd(waitMs) ? received_ : QByteArray("stream did not end"); }

 private:
  QTcpServer server_;
  std::unique_ptr<QTcpSocket> socket_;
  QByteArray received_;
  bool ended_ = false;
};

}  // namespace vornsys::testing
