// The transfer against a stand-in peer on the loopback address: ports the system hands
// out keep parallel test runs apart, and short checks keep the tests quick. Waits are bounds, not
// assertions about time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>

#include "src/views/Adapters/QlnFileTransferer.h"
#include "tests/src/views/Adapters/BeamDocument/LoopbackPeer.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

constexpr int kCheckMs = 200;
constexpr int kWaitMs = testing::kSettleMs;

using Peer = testing::LoopbackPeer;

// A port nobody listens on, held for the test: a socket bound to it that does not listen
// refuses connections, and no other process (another test's listener, a connection's own
// end) can take the port meanwhile, as it could a port merely closed again.
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback port to hold";
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() {
    if (fd_ >= 0) close(fd_);
  }
  ClosedPort(ClosedPort const&) = delete;
  ClosedPort& operator=(ClosedPort const&) = delete;

  quint16 port() const { return port_; }
  // Starts listening on the held port and hands the socket to the peer.
  bool openFor(Peer& peer) {
    if (fd_ < 0 || listen(fd_, SOMAXCONN) != 0 || !peer.takeListeningSocket(fd_)) return false;
    fd_ = -1;
    return true;
  }

 private:
  int fd_ = -1;
  quint16 port_ = 0;
};

TEST(QlnFileTransfererTest, SendsExactlyTheUtf8BytesThenCloses) {
  Peer peer;
  ASSERT_TRUE(peer.listen());
  QlnFileTransferer transferer(nullptr, peer.port(), kCheckMs);
  QSignalSpy done(&transferer, &QlnFileTransferer::transferCompleted);
  const QByteArray bytes = "<?xml version=\"1.0\"?>\n<LN24VT note=\"B\xC3\xBChne\"/>\n";

  transferer.transferQlnFile(QString::fromUtf8(bytes));
  EXPECT_TRUE(transferer.isTransferInProgress());
  ASSERT_TRUE(done.wait(kWaitMs));

  EXPECT_EQ(done.at(0).at(0).toBool(), true);
  EXPECT_EQ(done.at(0).at(1).toString(), QString::number(bytes.size()));
  EXPECT_FALSE(transferer.isTransferInProgress());
  EXPECT_EQ(peer.receiveToEnd(kWaitMs), bytes);  // no byte order mark, header or terminator
}

TEST(QlnFileTransfererTest, EmptyDocumentOpensAndClosesAConnection) {
  Peer peer;
  ASSERT_TRUE(peer.listen());
  QlnFileTransferer transferer(nullptr, peer.port(), kCheckMs);
  QSignalSpy done(&transferer, &QlnFileTransferer::transferCompleted);

  transferer.transferQlnFile(QString());
  ASSERT_TRUE(done.wait(kWaitMs));

  EXPECT_EQ(done.at(0).at(0).toBool(), true);
  EXPECT_EQ(done.at(0).at(1).toString(), "0");
  EXPECT_EQ(peer.receiveToEnd(kWaitMs), QByteArray());
}

TEST(QlnFileTransfererTest, SecondSendWhileBusyIsDropped) {
  Peer peer;
  ASSERT_TRUE(peer.listen());
  QlnFileTransferer transferer(nullptr, peer.port(), kCheckMs);
  QSignalSpy done(&transferer, &QlnFileTransferer::transferCompleted);

  transferer.transferQlnFile("first");
  transferer.transferQlnFile("second");
  ASSERT_TRUE(done.wait(kWaitMs));
  EXPECT_EQ(peer.receiveToEnd(kWaitMs), QByteArray("first"));
  // Give a second transfer every chance to report, had one been started.
  QTest::qWait(4 * kCheckMs);
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(1).toString(), "5");
}

TEST(QlnFileTransfererTest, NoListenerFailsAfterTheChecksAndTheNextSendWorks) {
  ClosedPort closed;
  const quint16 port = closed.port();
  QlnFileTransferer transferer(nullptr, port, kCheckMs);
  QSignalSpy done(&transferer, &QlnFileTransferer::transferCompleted);

  transferer.transferQlnFile("lost");
  ASSERT_TRUE(done.wait(kWaitMs));
  EXPECT_EQ(done.at(0).at(0).toBool(), false);
  EXPECT_EQ(done.at(0).at(1).toString(), "connection was refused");
  EXPECT_FALSE(transferer.isTransferInProgress());

  Peer peer;
  ASSERT_TRUE(closed.openFor(peer));
  ASSERT_EQ(peer.port(), port);
  transferer.transferQlnFile("found");
  ASSERT_TRUE(done.wait(kWaitMs));
  EXPECT_EQ(done.at(1).at(0).toBool(), true);
  EXPECT_EQ(peer.receiveToEnd(kWaitMs), QByteArray("found"));
}

TEST(QlnFileTransfererTest, DestroyedWhileWaitingReportsNothing) {
  ClosedPort closed;
  auto transferer = std::make_unique<QlnFileTransferer>(nullptr, closed.port(), kCheckMs);
  int reports = 0;
  QObject::connect(transferer.get(), &QlnFileTransferer::transferCompleted, [&reports] { ++reports; });
  transferer->transferQlnFile("never");
  transferer.reset();
  QTest::qWait(4 * kCheckMs);
  EXPECT_EQ(reports, 0);
}

TEST(QlnFileTransfererTest, SocketErrorTexts) {
  const std::vector<std::pair<int, QString>> cases = {
      {0, "connection was refused"},
      {1, "remote host closed the connection"},
      {5, "socket did not receive data from the distant end in an expected time"},
      {9, "socket addresses is not available"},
      {11, "socket unable to finish requested operation"},
      {6, "unknown socket error encountered '6'"},
      {12, "unknown socket error encountered '12'"},
      {-1, "unknown socket error encountered '-1'"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(QlnFileTransferer::socketErrorText(code), text) << code;
}

}  // namespace
}  // namespace vornsys
