/*
 * Keeps one QDomDocument in Impl. Loading from a file or a string parses into it; on failure the
 * parser's message, line and column are logged, and the Create functions return an empty pointer.
 * Store serializes the document with a fixed indent through FileReplacer and turns a failure into
 * one log line and an optional reason. NestsDeeperThan needs only a path: it runs a separate SAX
 * pass that counts depth before any document is built.
 */
#include "src/Utility/HierarchicalFile.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/FileReplacer.h"
#include "src/Utility/HierarchicalFileElementImpl.h"

namespace vornsys {
namespace {

constexpr int kIndent = 4;

void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
// Counts the open elements as the parser reports them and stops it past the limit.
class ElementDepthCounter : public QXmlDefaultHandler {
 public:
  explicit ElementDepthCounter(int levels) : levels_(levels) {}

  bool deeper() const { return deeper_; }

  bool startElement(QString const&, QString const&, QString const&, QXmlAttributes const&) override {
    // The element being opened is counted. With levels 2, a root makes depth 1, its child 2 and a
    // grandchild 3; that sets deeper_ and returns false, and a false answer makes the reader abort
    // the parse.
    deeper_ = ++depth_ > levels_;
    return !deeper_;
  }

  bool endElement(QString const&, QString const&, QString const&) override {
    --depth_;
    return true;
  }

 private:
  const int levels_;
  int depth_ = 0;
  // Once set it stays set, because the parse stops at that element; a parse error before the limit
  // leaves it false.
  bool deeper_ = false;
};
QT_WARNING_POP

}  // namespace

class HierarchicalFile::Impl {
 public:
  bool Load(QString const& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      LogError(QStringLiteral("Unable to open %1 for reading").arg(path));
      return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    // On failure the parser's message and position go into one log line, and CreateFromFile then
    // drops the object.
    if (!document_.setContent(&file, false, &message, &line, &column)) {
      LogError(QStringLiteral("Unable to parse %1 - %2 - line %3, col %4").arg(path, message).arg(line).arg(column));
      return false;
    }
    return true;
  }

  bool FromString(QString const& text) {
    QString message;
    int line = 0;
    int column = 0;
    if (!document_.setContent(text, false, &message, &line, &column)) {
      LogError(QStringLiteral("Unable to parse XML - %1 - line %2, col %3").arg(message).arg(line).arg(column));
      return false;
    }
    return true;
  }

  bool Store(QString const& path, QString* reason) const {
    // The true argument asks FileReplacer for text mode, so line ends follow the platform where it
    // has such a mode.
    const FileReplacer::Result result = FileReplacer::Write(path, document_.toByteArray(kIndent), true);
    if (result.written()) return true;
    const QString line = result.outcome == FileReplacer::Outcome::OpenFailed
                             ? QStringLiteral("Unable to open %1 for writing - %2")
                             : QStringLiteral("Error writing to %1 - %2");
    LogError(line.arg(path, result.reason));
    // The reason is written only on failure; on success it is left untouched.
    if (reason) *reason = result.reason;
    return false;
  }

  QString ToString() const { return document_.toString(kIndent); }

  std::shared_ptr<HierarchicalFileElement> GetTopLevelElement() const {
    // In an empty document, documentElement is a null element, so the caller still gets a handle,
    // one that wraps null.
    return std::make_shared<HierarchicalFileElement>(document_.documentElement());
  }

  // Appends to the document node itself, so in an empty document the element becomes the root.
  void SetTopLevelElement(HierarchicalFileElement const& element) { document_.appendChild(element.impl_->element_); }

  std::shared_ptr<HierarchicalFileElement> CreateElement(QString const& name) {
    const QDomElement element = document_.createElement(name);
    // A null element from createElement gives an empty pointer, not a handle on null.
    if (element.isNull()) return {};
    return std::make_shared<HierarchicalFileElement>(element);
  }

 private:
  QDomDocument document_;
};

HierarchicalFile::HierarchicalFile() : impl_(std::make_unique<Impl>()) {}

HierarchicalFile::~HierarchicalFile() = default;

std::shared_ptr<HierarchicalFile> HierarchicalFile::CreateFromFile(QString const& path) {
  auto file = std::make_shared<HierarchicalFile>();
  if (!file->impl_->Load(path)) return {};
  return file;
}

std::shared_ptr<HierarchicalFile> HierarchicalFile::CreateFromString(QString const& text) {
  auto file = std::make_shared<HierarchicalFile>();
  if (!file->impl_->FromString(text)) return {};
  return file;
}

bool HierarchicalFile::NestsDeeperThan(QString const& path, int levels) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  // The document is built from this parser (Qt 5's simple reader; the stream reader stops
  // at damage such as a reference to a control character, which the builder reads past).
  // It is deprecated, so its warnings are silenced here only.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QXmlInputSource source(&file);
  QXmlSimpleReader reader;
  // As the document builder sets it up for a document without namespace processing.
  reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
  reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
  reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
  // One counter serves as every handler; its inherited defaults accept the other callbacks, and
  // only element starts and ends change its state.
  ElementDepthCounter counter(levels);
  reader.setContentHandler(&counter);
  reader.setErrorHandler(&counter);
  reader.setLexicalHandler(&counter);
  reader.setDeclHandler(&counter);
  reader.setDTDHandler(&counter);
  // The parse result is not used, since only whether the limit was passed matters; a parse that
  // fails early therefore answers false.
  reader.parse(&source);
  QT_WARNING_POP
  return counter.deeper();
}

bool HierarchicalFile::Store(QString const& path, QString* reason) const { return impl_->Store(path, reason); }

QString HierarchicalFile::ToString() const { return impl_->ToString(); }

std::shared_ptr<HierarchicalFileElement> HierarchicalFile::GetTopLevelElement() const {
  return impl_->GetTopLevelElement();
}

std::shared_ptr<HierarchicalFileElement> HierarchicalFile::CreateChildElement(QString const& name) {
  auto element = impl_->CreateElement(name);
  if (element) impl_->SetTopLevelElement(*element);
  return element;
}

}  // namespace vornsys
