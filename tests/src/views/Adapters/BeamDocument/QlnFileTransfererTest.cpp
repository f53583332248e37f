// The transfer against a stand-in peer on the loopback address: an ephemeral port keeps
// parallel test runs apart, and short checks keep the tests quick. Waits are bounds, not
// assertions about time.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "src/views/Adapters/QlnFileTransferer.h"
#include "tests/src/views/Adapters/BeamDocument/LoopbackPeer.h"

namespace vornsys {
namespace {

constexpr int kCheckMs = 200;
constexpr int kWaitMs = 10000;

using Peer = testing::LoopbackPeer;

// A port nobody listens on: one the system handed out and that was closed again.
quint16 ClosedPort() {
  Peer peer;
  EXPECT_TRUE(peer.listen());
  const quint16 port = peer.port();
  peer.close();
  return port;
}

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
  const quint16 port = ClosedPort();
  QlnFileTransferer transferer(nullptr, port, kCheckMs);
  QSignalSpy done(&transferer, &QlnFileTransferer::transferCompleted);

  transferer.transferQlnFile("lost");
  ASSERT_TRUE(done.wait(kWaitMs));
  EXPECT_EQ(done.at(0).at(0).toBool(), false);
  EXPECT_EQ(done.at(0).at(1).toString(), "connection was refused");
  EXPECT_FALSE(transferer.isTransferInProgress());

  Peer peer;
  ASSERT_TRUE(peer.listen(port));
  transferer.transferQlnFile("found");
  ASSERT_TRUE(done.wait(kWaitMs));
  EXPECT_EQ(done.at(1).at(0).toBool(), true);
  EXPECT_EQ(peer.receiveToEnd(kWaitMs), QByteArray("found"));
}

TEST(QlnFileTransfererTest, DestroyedWhileWaitingReportsNothing) {
  auto transferer = std::make_unique<QlnFileTransferer>(nullptr, ClosedPort(), kCheckMs);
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
