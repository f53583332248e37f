#include "testing/JsonStreamWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace vornsys {

void JsonStreamWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) text_.append(',');
  filled_.back() = true;
}

void JsonStreamWriter::open(char bracket) {
  separate();
  text_.append(bracket);
  filled_.push_back(false);
}

void JsonStreamWriter::close(char bracket) {
  text_.append(bracket);
  filled_.pop_back();
}

void JsonStreamWriter::beginObject() { open('{'); }
void JsonStreamWriter::endObject() { close('}'); }
void JsonStreamWriter::beginArray() { open('['); }
void JsonStreamWriter::endArray() { close(']'); }

void JsonStreamWriter::key(const char* name) {
  separate();
  text_.append('"').append(name).append("\":");
  afterKey_ = true;
}

void JsonStreamWriter::value(double number) {
  separate();
  if (!std::isfinite(number)) {
    text_.append("null");
    return;
  }
  // Qt's writer keeps a whole number that fits in 64 bits as an integer (1e15 is written
  // 1000000000000000, not 1e+15).
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::trunc(number) == number && number >= -kTwoTo63 && number < kTwoTo63) {
    text_.append(QByteArray::number(static_cast<qint64>(number)));
    return;
  }
  text_.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void JsonStreamWriter::value(QString const& text) {
  separate();
  // Texts are few (names and types); Qt's own writer escapes them, so they read back
  // exactly as a document written by it would.
  const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  text_.append(quoted.constData() + 1, quoted.size() - 2);
}

}  // namespace vornsys
