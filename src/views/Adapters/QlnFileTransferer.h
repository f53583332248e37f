#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include "src/views/Adapters/AdapterBase.h"

namespace vornsys {

// Hands one beam document at a time to the outside design program listening on the
// loopback address: one connection per document, the UTF-8 bytes with no framing, and
// closing the connection marks the end. Nothing is read from the peer.
class QlnFileTransferer : public AdapterBase {
  Q_OBJECT

 public:
  static constexpr quint16 kDefaultPort = 10003;
  static constexpr int kDefaultCheckIntervalMs = 1000;
  static constexpr int kConnectionChecks = 3;

  // port and checkIntervalMs stay at their defaults in the application; tests pass an
  // ephemeral port and short checks. The host is always 127.0.0.1.
  explicit QlnFileTransferer(QObject* parent = nullptr, quint16 port = kDefaultPort,
                             int checkIntervalMs = kDefaultCheckIntervalMs);
  ~QlnFileTransferer() override;

  // Starts sending text; ignored while a transfer is under way.
  void transferQlnFile(QString text);
  bool isTransferInProgress() const { return busy_; }

  // The fixed text for a socket error code.
  static QString socketErrorText(int code);

 signals:
  // Once per started transfer: on success the number of bytes sent, else the socket error.
  void transferCompleted(bool wasSuccessful, const QString& errorMessage);

 private slots:
  void doTransfer();

 private:
  // Writes the whole payload; the number of bytes the socket took, or -1 when it refused
  // a write before all of them were taken.
  qint64 writePayload();
  void complete(bool wasSuccessful, const QString& message);

  QTcpSocket socket_;
  QByteArray payload_;
  bool busy_ = false;
  int checksLeft_ = kConnectionChecks;
  quint16 port_;
  int checkIntervalMs_;
};

}  // namespace vornsys
