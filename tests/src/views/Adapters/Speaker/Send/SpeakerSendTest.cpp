// "Send to QLN" from the SPEAKERS / ANALYSIS page's adapter: the selected array's beam
// document reaches a listener on 127.0.0.1:10003 byte for byte; nothing selected warns;
// the debug switch keeps a copy in the application-data folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include "src/views/Adapters/BeamXmlGenerator.h"
#include "tests/src/views/Adapters/BeamDocument/LoopbackPeer.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"
#include "tests/src/views/WarningBoxCloser.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

// Every wait in these tests uses the shared settle time.
constexpr int kWaitMs = kSettleMs;

// Listens on the application's own port.
class Peer : public LoopbackPeer {
 public:
  // Listens on the transferer's default port, so the adapter's send reaches this peer.
  bool listen() { return LoopbackPeer::listen(QlnFileTransferer::kDefaultPort); }
  bool receiveToEnd() { return waitForEnd(kWaitMs); }
};

// Builds the expected bytes with the same generator the adapter sends from.
QString Document(ArrayPtr const& array) {
  QString text;
  BeamXmlGenerator().writeBeamDocument(text, array);
  return text;
}

QString DebugCopyPath() {
  // The debug copy's path: beamInfo.xml in the writable application-data folder.
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + "beamInfo.xml";
}

class SpeakerSend : public SpeakerFixture {
 protected:
  void SetUp() override {
    SpeakerFixture::SetUp();
    // Removes any copy left by an earlier test, so the existence checks below see only this test's
    // file.
    QFile::remove(DebugCopyPath());
  }
};

TEST_F(SpeakerSend, TheSmallestSelectedArraysDocumentArrivesByteForByte) {
  Peer peer;
  ASSERT_TRUE(peer.listen()) << "port 10003: " << peer.error().toStdString();
  ArrayPtr first = AddArray(Vec3(0, 0, 3), 2, 2);
  ArrayPtr second = AddArray(Vec3(6, 0, 3), 1, 1);
  ASSERT_TRUE(first && second);
  // The expected document is generated after this edit, so the edit must be part of what is sent.
  page_->SetBeamDoubleValue(first, PropertyFieldId::Beam_MainGain2, -4.5, false);
  Select({second, first});
  QSignalSpy done(page_, &SpeakerTabAdapter::qlnTransferCompleted);
  page_->handleSendToQLNClicked();
  ASSERT_TRUE(peer.receiveToEnd());
  // Of the two selected arrays, the one whose entity has the smaller id is expected, whatever the
  // selection order passed to Select.
  const ArrayPtr sent = Entity(first)->GetId() < Entity(second)->GetId() ? first : second;
  const QByteArray expected = Document(sent).toUtf8();
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(peer.received(), expected);
  EXPECT_EQ(peer.received().left(5), QByteArray("<?xml"));
  // The completion signal may arrive after the bytes, so it is awaited separately.
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done.count() > 0; }, kWaitMs));
  ASSERT_EQ(done.count(), 1);
  EXPECT_TRUE(done.front().at(0).toBool());
  // The signal's second argument is the byte count as text; for example, a 1500-byte document
  // reports "1500".
  EXPECT_EQ(done.front().at(1).toString(), QString::number(expected.size()));
  EXPECT_FALSE(QFile::exists(DebugCopyPath())) << "no copy without the debug switch";
}

TEST_F(SpeakerSend, NothingSelectedWarnsAndSendsNothing) {
  Peer peer;
  ASSERT_TRUE(peer.listen()) << "port 10003: " << peer.error().toStdString();
  AddArray();
  WarningBoxCloser closer;
  QSignalSpy done(page_, &SpeakerTabAdapter::qlnTransferCompleted);
  page_->handleSendToQLNClicked();
  // The closer records each shown box as its type and text joined by a bar.
  EXPECT_EQ(closer.shown, QStringList{"WARNING|No items were selected for the Quillon"});
  // A transfer, had one started, would report within its three checks.
  EXPECT_FALSE(done.wait(3500));
}

TEST_F(SpeakerSend, TheDebugSwitchKeepsACopyOfEachDocument) {
  Peer peer;
  ASSERT_TRUE(peer.listen()) << "port 10003: " << peer.error().toStdString();
  ArrayPtr array = AddArray(Vec3(0, 0, 2), 3, 1);
  ASSERT_TRUE(array);
  Select({array});
  page_->setDebugMode(true);
  QSignalSpy done(page_, &SpeakerTabAdapter::qlnTransferCompleted);
  page_->handleSendToQLNClicked();
  QFile copy(DebugCopyPath());
  // The copy already exists when the click handler returns, before the peer has finished
  // receiving.
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << DebugCopyPath().toStdString();
  // The copy is the document followed by one trailing newline.
  EXPECT_EQ(QString::fromUtf8(copy.readAll()), Document(array) + "\n");
  ASSERT_TRUE(peer.receiveToEnd());
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done.count() > 0; }, kWaitMs));
  EXPECT_TRUE(done.front().at(0).toBool());
}

// A copy that cannot be written whole (a full disk; a file-size limit here) leaves the
// previous copy as it was, with nothing beside it; the document is still sent.
TEST_F(SpeakerSend, ACopyFailingPartWayKeepsThePreviousCopyWhole) {
  Peer peer;
  ASSERT_TRUE(peer.listen()) << "port 10003: " << peer.error().toStdString();
  ArrayPtr array = AddArray(Vec3(0, 0, 2), 3, 2);
  ASSERT_TRUE(array);
  const QByteArray before = "<?xml version=\"1.0\"?>\n<LN24VT/>\n";
  {
    QFile previous(DebugCopyPath());
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly)) << DebugCopyPath().toStdString();
    ASSERT_EQ(previous.write(before), before.size());
  }
  const QByteArray document = Document(array).toUtf8();
  page_->setDebugMode(true);
  Select({array});
  QSignalSpy done(page_, &SpeakerTabAdapter::qlnTransferCompleted);
  {
    // The limit is half the document's size and lasts only for this scope, so only the copy made
    // during the click is affected.
    FileSizeLimit limit(document.size() / 2);
    ASSERT_TRUE(limit.set());
    page_->handleSendToQLNClicked();
  }
  QFile copy(DebugCopyPath());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_TRUE(copy.readAll() == before) << "the previous copy changed";
  const QDir folder = QFileInfo(DebugCopyPath()).dir();
  // Hidden and system entries are listed too, so any leftover file beside the copy would appear in
  // the result.
  EXPECT_EQ(folder.entryList({"*beamInfo*"}, QDir::AllEntries | QDir::Hidden | QDir::System).join('|').toStdString(),
            "beamInfo.xml");
  ASSERT_TRUE(peer.receiveToEnd());
  // The full document still reaches the peer even though the copy failed.
  EXPECT_EQ(peer.received(), document);
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done.count() > 0; }, kWaitMs));
  EXPECT_TRUE(done.front().at(0).toBool());
}

}  // namespace
}  // namespace vornsys::testing
