#include "src/views/Adapters/QlnFileTransferer.h"

#include <QHostAddress>
#include <QTimer>
#include <map>

namespace vornsys {

namespace {

const std::map<int, QString>& ErrorTexts() {
  static const std::map<int, QString> texts = {
      {QAbstractSocket::ConnectionRefusedError, QStringLiteral("connection was refused")},
      {QAbstractSocket::RemoteHostClosedError, QStringLiteral("remote host closed the connection")},
      {QAbstractSocket::HostNotFoundError, QStringLiteral("specified host was not found")},
      {QAbstractSocket::SocketAccessError, QStringLiteral("socket encountered an access error")},
      {QAbstractSocket::SocketResourceError, QStringLiteral("socket unable to obtain necessary resources")},
      {QAbstractSocket::SocketTimeoutError,
       QStringLiteral("socket did not receive data from the distant end in an expected time")},
      {QAbstractSocket::NetworkError, QStringLiteral("socket encountered a general network failure")},
      {QAbstractSocket::AddressInUseError, QStringLiteral("socket address is already in use")},
      {QAbstractSocket::SocketAddressNotAvailableError, QStringLiteral("socket addresses is not available")},
      {QAbstractSocket::UnsupportedSocketOperationError, QStringLiteral("unsupported socket operation requested")},
      {QAbstractSocket::UnfinishedSocketOperationError,
       QStringLiteral("socket unable to finish requested operation")},
  };
  return texts;
}

}  // namespace

QlnFileTransferer::QlnFileTransferer(QObject* parent, quint16 port, int checkIntervalMs)
    : AdapterBase(parent), port_(port), checkIntervalMs_(checkIntervalMs) {
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, false);
}

QlnFileTransferer::~QlnFileTransferer() {
  socket_.disconnectFromHost();
  payload_.clear();
}

QString QlnFileTransferer::socketErrorText(int code) {
  const auto& texts = ErrorTexts();
  const auto found = texts.find(code);
  if (found != texts.end()) return found->second;
  return QStringLiteral("unknown socket error encountered '%1'").arg(code);
}

void QlnFileTransferer::transferQlnFile(QString text) {
  if (busy_) return;
  busy_ = true;
  // Only the loopback address: the document goes to a program on this machine.
  socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port_, QIODevice::ReadWrite);
  QTimer::singleShot(checkIntervalMs_, this, &QlnFileTransferer::doTransfer);
  payload_ = text.toUtf8();
}

qint64 QlnFileTransferer::writePayload() {
  const qint64 total = payload_.size();
  qint64 sent = 0;
  do {
    const qint64 written = socket_.write(payload_.constData() + sent, total - sent);
    if (written < 0) return -1;
    sent += written;
  } while (sent < total);
  return sent;
}

void QlnFileTransferer::doTransfer() {
  if (socket_.state() == QAbstractSocket::ConnectedState) {
    const qint64 sent = writePayload();
    if (sent < 0) {
      // The document did not go out whole: the peer would take a cut text for a complete
      // one, so drop the connection rather than close it cleanly, and report the failure.
      const QString text = socketErrorText(socket_.error());
      socket_.abort();
      complete(false, text);
      return;
    }
    // Lets the socket deliver what it buffered before it closes.
    socket_.disconnectFromHost();
    complete(true, QString::number(sent));
    return;
  }
  if (--checksLeft_ > 0) {
    QTimer::singleShot(checkIntervalMs_, this, &QlnFileTransferer::doTransfer);
    return;
  }
  const QString text = socketErrorText(socket_.error());
  // Nothing was sent, so there is nothing to deliver: end a connection attempt still
  // under way at once, so that it cannot complete later and hold the socket.
  socket_.abort();
  complete(false, text);
}

void QlnFileTransferer::complete(bool wasSuccessful, const QString& message) {
  checksLeft_ = kConnectionChecks;
  payload_.clear();
  emit transferCompleted(wasSuccessful, message);
  busy_ = false;
}

}  // namespace vornsys
