#include "src/Utility/HierarchicalFile.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/HierarchicalFileElementImpl.h"

namespace vornsys {
namespace {

constexpr int kIndent = 4;

void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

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

  bool Store(QString const& path) const {
    // Compare with the encoded length: a text with non-ASCII characters has more bytes
    // than characters.
    const QByteArray bytes = document_.toByteArray(kIndent);
    if (!QFileInfo(path).exists() || QFileInfo(path).isFile()) return StoreReplacing(path, bytes);
    return StoreInPlace(path, bytes);
  }

  // The new content goes to a temporary file beside the target, which replaces the
  // target only once it is complete: a failed save never destroys the previous file.
  static bool StoreReplacing(QString const& path, QByteArray const& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
      LogError(QStringLiteral("Unable to open %1 for writing").arg(path));
      return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
      file.cancelWriting();
      LogError(QStringLiteral("Error writing to %1").arg(path));
      return false;
    }
    return true;
  }

  // Devices and other special files cannot be replaced; they are written directly.
  static bool StoreInPlace(QString const& path, QByteArray const& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
      LogError(QStringLiteral("Unable to open %1 for writing").arg(path));
      return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
      LogError(QStringLiteral("Error writing to %1").arg(path));
      return false;
    }
    file.close();
    return true;
  }

  QString ToString() const { return document_.toString(kIndent); }

  std::shared_ptr<HierarchicalFileElement> GetTopLevelElement() const {
    return std::make_shared<HierarchicalFileElement>(document_.documentElement());
  }

  void SetTopLevelElement(HierarchicalFileElement const& element) { document_.appendChild(element.impl_->element_); }

  std::shared_ptr<HierarchicalFileElement> CreateElement(QString const& name) {
    const QDomElement element = document_.createElement(name);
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
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader reader(&file);
  // As the document builder reads it: prefixes are names, not namespaces to resolve.
  reader.setNamespaceProcessing(false);
  int depth = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (++depth > levels) return true;
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  return false;
}

bool HierarchicalFile::Store(QString const& path) const { return impl_->Store(path); }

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
